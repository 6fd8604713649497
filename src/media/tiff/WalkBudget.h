// The bounds on the work one file can cause, shared by the directory walk and the maker-note walk
// of one EXIF section. Real files stay far below them; crafted ones (entry counts of 65535,
// values that claim the whole section, one maker note named many times) end their walk early
// instead of costing time or memory out of proportion to the file.
#pragma once

#include <cstdint>

namespace tavik::media {

// Directory and maker-note entries of all directories together.
inline constexpr int kMaxDirectoryEntries = 4096;
// Value bytes of all entries together; each kept entry holds a copy of its value.
inline constexpr std::uint64_t kMaxValueBytes = 8u << 20;
// Sub-directories inside sub-directories.
inline constexpr int kMaxDirectoryDepth = 16;

class WalkBudget {
 public:
  // Takes one entry; false, with nothing taken, when the entries are spent.
  bool takeEntry() {
    if (m_entriesLeft == 0) return false;
    --m_entriesLeft;
    return true;
  }
  // Takes `bytes` value bytes; false, with nothing taken, when fewer are left.
  bool takeValueBytes(std::uint64_t bytes) {
    if (bytes > m_valueBytesLeft) return false;
    m_valueBytesLeft -= bytes;
    return true;
  }

 private:
  int m_entriesLeft = kMaxDirectoryEntries;
  std::uint64_t m_valueBytesLeft = kMaxValueBytes;
};

}  // namespace tavik::media
