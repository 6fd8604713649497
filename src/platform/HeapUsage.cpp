#include "platform/HeapUsage.h"

#include <malloc.h>

namespace tavik::platform {

std::uint64_t heapBytesInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  // Allocated bytes of the main heap and of mmapped blocks; the free bytes held inside the
  // heap are the allocator's overhead the figure includes.
  return info.uordblks + info.hblkhd + info.fordblks;
}

}  // namespace tavik::platform
