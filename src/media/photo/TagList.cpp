#include "media/photo/TagList.h"

#include "media/photo/TImageInfo.h"

namespace tavik::media {

std::vector<TagListEntry> ReadTagList(platform::FileSystem& fs, const std::string& path,
                                      char decimalSeparator) {
  TimgData reader(fs, BuildMode::All, decimalSeparator);
  return reader.ReadImageFile(path) ? tagListOf(reader) : std::vector<TagListEntry>{};
}

std::vector<TagListEntry> tagListOf(TimgData& reader) {
  if (reader.exifInfo() == nullptr) return {};
  const std::vector<TTagEntry>& kept = reader.exifInfo()->tagList();
  const std::vector<XmpDateProperty>& xmp = reader.xmpDates();
  std::vector<TagListEntry> list;
  list.reserve(kept.size() + xmp.size());
  for (const TTagEntry& entry : kept) {
    list.push_back({entry.tagNumber, std::string(entry.tagName), entry.description, entry.valueText,
                    entry.byteCount,
                    entry.origin == 1 ? TagOrigin::MakerNote : TagOrigin::Directory});
  }
  for (const XmpDateProperty& property : xmp) {
    list.push_back({std::nullopt, property.name, {}, property.text, 0, TagOrigin::Xmp});
  }
  return list;
}

}  // namespace tavik::media
