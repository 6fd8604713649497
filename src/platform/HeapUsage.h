// The program's heap figure: bytes in use plus the allocator's overhead.
#pragma once

#include <cstdint>

namespace tavik::platform {

std::uint64_t heapBytesInUse();

}  // namespace tavik::platform
