#include "media/xmp/XmpPacket.h"

#include <algorithm>
#include <array>

#include "bytes/ByteReader.h"
#include "media/jpeg/JpegMarkers.h"

namespace tavik::media {
namespace {

constexpr std::array<std::uint8_t, 29> kXmpIdentifier = {
    'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 'a', 'd', 'o', 'b', 'e',
    '.', 'c', 'o', 'm', '/', 'x', 'a', 'p', '/', '1', '.', '0', '/', 0};

// Markers that stand alone, without a length.
bool standsAlone(std::uint8_t marker) {
  return marker == jpeg::kTem || marker == jpeg::kSoi ||
         (marker >= jpeg::kRst0 && marker <= jpeg::kRst7);
}

}  // namespace

XmpPacketPlace locateJpegXmp(std::span<const std::uint8_t> head) {
  bytes::ByteReader reader(head, bytes::ByteOrder::Big);
  if (!reader.holds(0, 2) || reader.u8(0) != jpeg::kPrefix || reader.u8(1) != jpeg::kSoi) {
    return {XmpLocateStatus::NotJpeg, 0, 0};
  }
  std::uint64_t pos = 2;
  for (int section = 0; section < kMaxJpegXmpSections; ++section) {
    if (!reader.holds(pos, 1)) return {XmpLocateStatus::Cut, 0, 0};
    if (reader.u8(pos) != jpeg::kPrefix) return {XmpLocateStatus::Malformed, 0, 0};
    // Fill bytes may stand before a marker.
    while (reader.holds(pos, 1) && reader.u8(pos) == jpeg::kPrefix) ++pos;
    if (!reader.holds(pos, 1)) return {XmpLocateStatus::Cut, 0, 0};
    const std::uint8_t marker = reader.u8(pos++);
    if (marker == jpeg::kSos || marker == jpeg::kEoi) return {XmpLocateStatus::NoPacket, 0, 0};
    if (standsAlone(marker)) continue;
    if (!reader.holds(pos, 2)) return {XmpLocateStatus::Cut, 0, 0};
    const std::uint16_t length = reader.u16(pos);
    if (length < 2) return {XmpLocateStatus::Malformed, 0, 0};
    if (marker == jpeg::kApp1 && length - 2u >= kXmpIdentifier.size()) {
      const std::uint64_t payload = pos + 2;
      const auto id = reader.upTo(payload, kXmpIdentifier.size());
      if (!std::ranges::equal(id, std::span(kXmpIdentifier).first(id.size()))) {
        pos += length;
        continue;
      }
      if (!reader.holds(pos, length)) return {XmpLocateStatus::Cut, 0, 0};
      return {XmpLocateStatus::Found, payload + kXmpIdentifier.size(),
              length - 2u - kXmpIdentifier.size()};
    }
    pos += length;
  }
  return {XmpLocateStatus::Malformed, 0, 0};
}

}  // namespace tavik::media
