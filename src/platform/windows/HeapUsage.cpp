#include "platform/HeapUsage.h"

#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

namespace tavik::platform {

std::uint64_t heapBytesInUse() {
  // The process's private committed bytes: its heaps, with the allocator's overhead.
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(),
                              reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof counters)) {
    return 0;
  }
  return counters.PrivateUsage;
}

}  // namespace tavik::platform
