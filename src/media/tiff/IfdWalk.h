// The walk over one TIFF directory (IFD): an unsigned 16-bit entry count, then 12-byte entries of
// tag, format, unsigned 32-bit component count and either the value itself (four bytes or fewer)
// or the offset of the value. The EXIF directories and the maker notes both walk through
// walkIfd, so that they read entries, check bounds and spend the walk budget alike; what an
// entry means is the caller's.
//
// Indices count the walked bytes from 0. A stored offset X names index X + base, where the base
// says at which index offset 0 lies; an index below 0 is no position at all.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "bytes/ByteReader.h"
#include "media/tiff/WalkBudget.h"

namespace tavik::media {

inline constexpr std::uint64_t kIfdCountBytes = 2;
inline constexpr std::uint64_t kIfdEntryBytes = 12;
// The offset of the next directory, right behind the entry table.
inline constexpr std::uint64_t kIfdLinkBytes = 4;
// Values of up to this many bytes lie in the entry itself.
inline constexpr std::uint64_t kInlineValueBytes = 4;

// The index that offset `offset` names when offset 0 lies at index `base`; nullopt when it lies
// below index 0.
constexpr std::optional<std::uint64_t> rebase(std::int64_t offset, std::int64_t base) {
  if (base > 0 ? offset > INT64_MAX - base : offset < INT64_MIN - base) return std::nullopt;
  const std::int64_t index = offset + base;
  if (index < 0) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

enum class WalkOutcome : std::uint8_t {
  Walked,           // every entry was visited
  AlreadyWalked,    // the directory was walked before; nothing was read
  Malformed,        // the entry count, or with TableCheck::WholeTable the table, lies outside the
                    // bytes; no entry was visited
  Truncated,        // an entry lies outside the bytes (TableCheck::EachEntry); the entries before
                    // it were visited
  EntriesSpent,     // the budget's entries ran out
  ValueBytesSpent,  // the budget's value bytes ran out
  ValueRefused,     // the visitor refused an entry's value
};

enum class TableCheck : std::uint8_t {
  WholeTable,  // a table that does not fit the bytes is refused before its first entry
  EachEntry,   // each entry is checked when the walk reaches it
};

// Where a directory's entry count lies and from where its value offsets count.
struct IfdPlace {
  std::int64_t tableOffset = 0;  // the entry count lies at index tableOffset + tableBase
  std::int64_t tableBase = 0;
  std::int64_t valueBase = 0;  // a value offset X names index X + valueBase
  TableCheck check = TableCheck::WholeTable;
};

// The directories walked, as (table base, table offset), so that none is walked twice.
using VisitedDirectories = std::set<std::pair<std::int64_t, std::int64_t>>;

// A directory's entry table that lies inside the bytes (with TableCheck::EachEntry, its count).
struct IfdTable {
  std::uint64_t at = 0;  // index of the entry count
  std::uint16_t count = 0;
  // Index of the last byte of the table with its count and its link to the next directory.
  std::uint64_t last() const {
    return at + kIfdCountBytes + kIfdEntryBytes * count + kIfdLinkBytes - 1;
  }
};

struct IfdEntry {
  std::uint64_t at = 0;  // index of the entry's first byte
  std::uint16_t tag = 0;
  std::uint16_t format = 0;
  std::uint32_t count = 0;  // components
  // Value bytes: count times the component size of the format (entryBytesPerComponent).
  std::uint64_t size = 0;
  // The value's stored offset, taken as a signed number; 0 for a value inside the entry.
  std::int32_t valueOffset = 0;
  // Index of the value: in the entry for kInlineValueBytes or fewer, else valueOffset + the
  // value base; nullopt when that lies below index 0.
  std::optional<std::uint64_t> valueAt;
};

// The entry table of `place` when its count (and with TableCheck::WholeTable its entries) lie
// inside `in`.
std::optional<IfdTable> openIfdTable(bytes::ByteReader& in, const IfdPlace& place);
// Entry `index` of `table`; nullopt when it does not lie wholly inside `in`.
std::optional<IfdEntry> readIfdEntry(bytes::ByteReader& in, const IfdTable& table,
                                     std::uint16_t index, std::int64_t valueBase);

// Walks the directory at `place` in `in`. With `visited`, a directory already in it is not
// walked again and this one is added. Each entry takes one entry from `budget`, and each value
// taken its bytes. The visitor is told:
//   void table(const IfdTable&)  once the table is known to be readable, before any entry;
//   std::optional<std::span<const std::uint8_t>> value(const IfdEntry&)  the value bytes to take,
//       or nullopt to pass over the entry (no value bytes are spent on it);
//   bool take(const IfdEntry&, std::span<const std::uint8_t>)  false refuses the value and ends
//       the walk.
template <typename Visitor>
WalkOutcome walkIfd(bytes::ByteReader& in, const IfdPlace& place, WalkBudget& budget,
                    VisitedDirectories* visited, Visitor& visitor) {
  if (visited != nullptr && !visited->emplace(place.tableBase, place.tableOffset).second) {
    return WalkOutcome::AlreadyWalked;
  }
  const std::optional<IfdTable> table = openIfdTable(in, place);
  if (!table) return WalkOutcome::Malformed;
  visitor.table(*table);
  for (unsigned i = 0; i < table->count; ++i) {
    if (!budget.takeEntry()) return WalkOutcome::EntriesSpent;
    const std::optional<IfdEntry> entry =
        readIfdEntry(in, *table, static_cast<std::uint16_t>(i), place.valueBase);
    if (!entry) return WalkOutcome::Truncated;
    const std::optional<std::span<const std::uint8_t>> value = visitor.value(*entry);
    if (!value) continue;
    if (!budget.takeValueBytes(value->size())) return WalkOutcome::ValueBytesSpent;
    if (!visitor.take(*entry, *value)) return WalkOutcome::ValueRefused;
  }
  return WalkOutcome::Walked;
}

}  // namespace tavik::media
