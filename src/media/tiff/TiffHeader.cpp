#include "media/tiff/TiffHeader.h"

#include <algorithm>

namespace tavik::media {
namespace {

constexpr std::uint16_t kStandardMagic = 42;
constexpr std::uint16_t kOlympusMagicRo = 0x4F52;  // "RO" in Intel order, "OR" in Motorola order
constexpr std::uint16_t kOlympusMagicRs = 0x5352;  // "RS" in Intel order
constexpr std::uint16_t kPanasonicMagic = 0x55;

}  // namespace

bool hasExifPrefix(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kExifPrefix.size() &&
         std::ranges::equal(bytes.first(kExifPrefix.size()), kExifPrefix);
}

std::optional<TiffHeader> readTiffHeader(std::span<const std::uint8_t> bytes) {
  bytes::ByteReader r(bytes);
  const std::uint16_t mark = r.u16(0);
  TiffHeader header;
  if (mark == 0x4949) {
    header.order = bytes::ByteOrder::Little;
  } else if (mark == 0x4D4D) {
    header.order = bytes::ByteOrder::Big;
  } else {
    return std::nullopt;
  }
  r.setOrder(header.order);
  const std::uint16_t magic = r.u16(2);
  header.firstDirectoryOffset = r.u32(4);
  if (r.failed()) return std::nullopt;
  const bool intel = header.order == bytes::ByteOrder::Little;
  if (magic == kStandardMagic) {
    header.magic = TiffMagic::Standard;
  } else if (magic == kOlympusMagicRo || (intel && magic == kOlympusMagicRs)) {
    header.magic = TiffMagic::Olympus;
  } else if (intel && magic == kPanasonicMagic) {
    header.magic = TiffMagic::Panasonic;
  } else {
    return std::nullopt;
  }
  return header;
}

}  // namespace tavik::media
