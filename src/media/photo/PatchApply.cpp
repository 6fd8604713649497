#include "media/photo/PatchApply.h"

#include <algorithm>

#include "bytes/ByteReader.h"

namespace tavik::media {

bool applyPatches(const std::vector<platform::BytePatch>& patches, std::uint64_t offset,
                  std::vector<std::uint8_t>& bytes) {
  for (const platform::BytePatch& patch : patches) {
    if (patch.offset < offset ||
        !bytes::fits(bytes.size(), patch.offset - offset, patch.replacement.size())) {
      continue;
    }
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(patch.offset - offset);
    if (!std::equal(patch.expected.begin(), patch.expected.end(), at)) return false;
    std::ranges::copy(patch.replacement, at);
  }
  return true;
}

}  // namespace tavik::media
