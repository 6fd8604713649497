#include "media/video/QuickTimeXmp.h"

#include <algorithm>

namespace tavik::media {

std::vector<QuickTimeXmp> readQuickTimeXmp(platform::InputFile& file, const QuickTimeDates& dates) {
  std::vector<QuickTimeXmp> packets;
  for (const QuickTimeXmpPacket& packet : dates.xmpPackets) {
    QuickTimeXmp read{packet, {}};
    std::vector<std::uint8_t> bytes;
    if (file.read(packet.offset, static_cast<std::size_t>(packet.length), bytes) &&
        bytes.size() == packet.length) {
      read.dates = findXmpDates(bytes).properties;
    }
    packets.push_back(std::move(read));
  }
  return packets;
}

std::vector<platform::BytePatch> planQuickTimeXmp(const std::vector<QuickTimeXmp>& packets,
                                                  std::initializer_list<XmpDateKind> kinds,
                                                  const XmpDateChange& change,
                                                  std::vector<XmpDateProperty>& left) {
  std::vector<platform::BytePatch> patches;
  for (const QuickTimeXmp& xmp : packets) {
    for (const XmpDateProperty& property : xmp.dates) {
      if (std::find(kinds.begin(), kinds.end(), property.kind) == kinds.end()) continue;
      const std::optional<std::string> text = changeXmpDate(property, change);
      if (!text) {
        left.push_back(property);
        continue;
      }
      if (*text == property.text) continue;
      patches.push_back({xmp.packet.offset + property.offset,
                         {property.text.begin(), property.text.end()},
                         {text->begin(), text->end()}});
    }
  }
  return patches;
}

}  // namespace tavik::media
