#include "media/tiff/IfdWalk.h"

#include "media/tiff/Tags.h"

namespace tavik::media {
namespace {

constexpr std::uint64_t kFormatAt = 2;
constexpr std::uint64_t kCountAt = 4;
constexpr std::uint64_t kValueAt = 8;

}  // namespace

std::optional<IfdTable> openIfdTable(bytes::ByteReader& in, const IfdPlace& place) {
  const std::optional<std::uint64_t> at = rebase(place.tableOffset, place.tableBase);
  if (!at || !in.holds(*at, kIfdCountBytes)) return std::nullopt;
  const IfdTable table{*at, in.u16(*at)};
  if (place.check == TableCheck::WholeTable &&
      !in.holds(*at + kIfdCountBytes, kIfdEntryBytes * table.count)) {
    return std::nullopt;
  }
  return table;
}

std::optional<IfdEntry> readIfdEntry(bytes::ByteReader& in, const IfdTable& table,
                                     std::uint16_t index, std::int64_t valueBase) {
  IfdEntry entry;
  entry.at = table.at + kIfdCountBytes + kIfdEntryBytes * index;
  if (!in.holds(entry.at, kIfdEntryBytes)) return std::nullopt;
  entry.tag = in.u16(entry.at);
  entry.format = in.u16(entry.at + kFormatAt);
  entry.count = in.u32(entry.at + kCountAt);
  entry.size =
      static_cast<std::uint64_t>(entryBytesPerComponent(entry.tag, entry.format)) * entry.count;
  if (entry.size <= kInlineValueBytes) {
    entry.valueAt = entry.at + kValueAt;
  } else {
    entry.valueOffset = static_cast<std::int32_t>(in.u32(entry.at + kValueAt));
    entry.valueAt = rebase(entry.valueOffset, valueBase);
  }
  return entry;
}

}  // namespace tavik::media
