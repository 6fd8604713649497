// Byte patches applied to bytes in memory, as FileSystem::patchFile applies them to a file: each
// compared with what it expects first.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::media {

// Applies the patches that fall inside `bytes`, which lie at file offset `offset`, after
// checking the bytes each expects; false when one does not find them.
bool applyPatches(const std::vector<platform::BytePatch>& patches, std::uint64_t offset,
                  std::vector<std::uint8_t>& bytes);

}  // namespace tavik::media
