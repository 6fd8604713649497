#include "media/photo/TagList.h"

#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"

namespace tavik::media {

std::vector<TagListEntry> ReadTagList(platform::FileSystem& fs, const std::string& path,
                                      char decimalSeparator) {
  TimgData reader(fs, BuildMode::All, decimalSeparator);
  if (!reader.ReadImageFile(path) || reader.exifInfo() == nullptr) return {};
  const std::vector<TTagEntry>& kept = reader.exifInfo()->tagList();
  std::vector<TagListEntry> list;
  list.reserve(kept.size());
  for (const TTagEntry& entry : kept) {
    list.push_back(
        {entry.tagNumber, entry.tagName, entry.description, entry.valueText, entry.origin == 1});
  }
  return list;
}

}  // namespace tavik::media
