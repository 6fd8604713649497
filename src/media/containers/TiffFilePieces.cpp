#include "media/containers/TiffFilePieces.h"

#include <algorithm>
#include <optional>
#include <set>

#include "media/containers/ContainerLimits.h"
#include "media/tags/TagTables.h"
#include "media/tiff/IfdWalk.h"
#include "media/tiff/Tags.h"
#include "media/tiff/TiffHeader.h"
#include "media/tiff/WalkBudget.h"

namespace tavik::media {
namespace {

// Values whose runs lie closer than this are read as one run: one read costs more than a few
// kilobytes more of it.
constexpr std::uint64_t kJoinGapBytes = 4u << 10;

struct Range {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  std::uint64_t end() const { return offset + length; }
};

// The pieces read so far: sorted, apart from each other, kMaxExifStructureBytes at most.
class Pieces {
 public:
  Pieces(platform::InputFile& file, std::uint64_t size) : m_file(file), m_size(size) {}

  // Makes `count` bytes from `offset` readable, as far as they lie in the file; when anything
  // must be read, `ahead` bytes from `offset` are read if the budget allows. True when all
  // `count` bytes are readable now.
  bool load(std::uint64_t offset, std::uint64_t count, std::uint64_t ahead) {
    if (offset >= m_size) return false;
    const std::uint64_t wanted = std::min(count, m_size - offset);
    if (holding(offset, wanted) == nullptr) {
      const std::uint64_t withAhead = std::min(std::max(wanted, ahead), m_size - offset);
      if (!read({offset, withAhead}) && (withAhead == wanted || !read({offset, wanted}))) {
        return false;
      }
    }
    return wanted == count;
  }

  const FilePiece* holding(std::uint64_t offset, std::uint64_t count) const {
    for (const FilePiece& piece : m_pieces) {
      if (offset >= piece.offset && bytes::fits(piece.bytes.size(), offset - piece.offset, count)) {
        return &piece;
      }
    }
    return nullptr;
  }

  bool empty() const { return m_pieces.empty(); }
  std::vector<FilePiece> take() { return std::move(m_pieces); }

 private:
  // Reads `range` (which lies in the file) and joins it with the pieces it overlaps or adjoins.
  bool read(Range range) {
    const auto first =
        std::ranges::find_if(m_pieces, [&](const FilePiece& p) { return p.end() >= range.offset; });
    const auto last = std::find_if(first, m_pieces.end(),
                                   [&](const FilePiece& p) { return p.offset > range.end(); });
    Range joined = range;
    std::uint64_t held = 0;
    for (auto it = first; it != last; ++it) {
      joined.offset = std::min(joined.offset, it->offset);
      held += it->bytes.size();
    }
    if (first != last) {
      joined.length = std::max(range.end(), std::prev(last)->end()) - joined.offset;
    }
    const std::uint64_t missing = joined.length - held;
    if (missing > kMaxExifStructureBytes - m_loaded) return false;

    FilePiece piece{joined.offset, std::vector<std::uint8_t>(joined.length)};
    std::uint64_t at = joined.offset;
    const auto fill = [&](std::uint64_t to) {
      if (at >= to) return true;
      std::vector<std::uint8_t> bytes;
      if (!m_file.read(at, static_cast<std::size_t>(to - at), bytes) || bytes.size() != to - at) {
        return false;
      }
      std::ranges::copy(bytes,
                        piece.bytes.begin() + static_cast<std::ptrdiff_t>(at - joined.offset));
      at = to;
      return true;
    };
    for (auto it = first; it != last; ++it) {
      if (!fill(it->offset)) return false;
      std::ranges::copy(
          it->bytes, piece.bytes.begin() + static_cast<std::ptrdiff_t>(it->offset - joined.offset));
      at = it->end();
    }
    if (!fill(joined.end())) return false;
    m_loaded += missing;
    const auto place = m_pieces.erase(first, last);
    m_pieces.insert(place, std::move(piece));
    return true;
  }

  platform::InputFile& m_file;
  std::uint64_t m_size;
  std::uint64_t m_loaded = 0;
  std::vector<FilePiece> m_pieces;
};

// Follows the directories as the walk does and gathers the values it will take.
class Planner {
 public:
  Planner(Pieces& pieces, bytes::ByteOrder order, const TakesValue& takesValue)
      : m_pieces(pieces), m_order(order), m_takesValue(takesValue) {}

  void directory(std::int64_t offset, int dirType, int depth) {
    if (offset < 0 || depth > kMaxDirectoryDepth || !m_visited.insert(offset).second) return;
    const auto at = static_cast<std::uint64_t>(offset);
    if (!m_pieces.load(at, kIfdCountBytes, kTiffWindowBytes)) return;
    const FilePiece* head = m_pieces.holding(at, kIfdCountBytes);
    const std::uint16_t count = bytes::ByteReader(head->bytes, m_order).u16(at - head->offset);
    // With its link to the next directory when the file holds it; the walk needs the entries.
    static_cast<void>(m_pieces.load(at, kIfdCountBytes + kIfdEntryBytes * count + kIfdLinkBytes,
                                    kTiffWindowBytes));

    // The directories named, with their kind; of pointer values too long for their entry, where
    // the first offset lies.
    std::vector<std::pair<std::int64_t, int>> subDirectories;
    std::vector<std::pair<std::uint64_t, int>> offsetArrays;
    {
      const FilePiece* piece = m_pieces.holding(at, kIfdCountBytes + kIfdEntryBytes * count);
      if (piece == nullptr) return;
      bytes::ByteReader in(piece->bytes, m_order);
      const auto base = -static_cast<std::int64_t>(piece->offset);
      const std::optional<IfdTable> table =
          openIfdTable(in, IfdPlace{offset, base, base, TableCheck::WholeTable});
      if (!table) return;
      const int entries = std::min<int>(table->count, m_entriesLeft);
      m_entriesLeft -= entries;
      for (int i = 0; i < entries; ++i) {
        const std::optional<IfdEntry> entry =
            readIfdEntry(in, *table, static_cast<std::uint16_t>(i), base);
        if (!entry || entry->size == 0) continue;
        const bool inEntry = entry->size <= kInlineValueBytes;
        if (!inEntry && entry->valueOffset >= 0 && m_takesValue(entry->tag, dirType)) {
          m_values.push_back({static_cast<std::uint64_t>(entry->valueOffset), entry->size});
        }
        if (!isDirectoryPointer(entry->tag)) continue;
        // Only the first offset of a pointer's value is followed, as the walk does.
        const int kind = entry->tag == kTagGpsInfo ? kGpsDirectory : kMainDirectory;
        if (inEntry) {
          subDirectories.emplace_back(static_cast<std::int32_t>(in.u32(*entry->valueAt)), kind);
        } else if (entry->valueOffset >= 0) {
          offsetArrays.emplace_back(static_cast<std::uint64_t>(entry->valueOffset), kind);
        }
      }
    }
    for (const auto& [value, kind] : offsetArrays) {
      if (!m_pieces.load(value, sizeof(std::uint32_t), 0)) continue;
      const FilePiece* piece = m_pieces.holding(value, sizeof(std::uint32_t));
      subDirectories.emplace_back(
          static_cast<std::int32_t>(
              bytes::ByteReader(piece->bytes, m_order).u32(value - piece->offset)),
          kind);
    }
    for (const auto& [sub, kind] : subDirectories) directory(sub, kind, depth + 1);
  }

  // Reads the values gathered: runs close together as one, the shortest runs first, so that
  // large values cannot crowd out the dates; where a run does not fit the budget, each of its
  // values alone, the smallest first.
  void values() {
    std::ranges::sort(m_values, {}, &Range::offset);
    struct Run {
      Range range;
      std::size_t first = 0;
      std::size_t last = 0;  // one behind
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
      if (!runs.empty() && m_values[i].offset <= runs.back().range.end() + kJoinGapBytes) {
        Range& range = runs.back().range;
        range.length = std::max(range.end(), m_values[i].end()) - range.offset;
        runs.back().last = i + 1;
      } else {
        runs.push_back({m_values[i], i, i + 1});
      }
    }
    std::ranges::stable_sort(runs, {}, [](const Run& run) { return run.range.length; });
    for (const Run& run : runs) {
      if (m_pieces.load(run.range.offset, run.range.length, 0)) continue;
      std::vector<Range> alone(m_values.begin() + static_cast<std::ptrdiff_t>(run.first),
                               m_values.begin() + static_cast<std::ptrdiff_t>(run.last));
      std::ranges::sort(alone, {}, &Range::length);
      for (const Range& value : alone) {
        static_cast<void>(m_pieces.load(value.offset, value.length, 0));
      }
    }
  }

 private:
  Pieces& m_pieces;
  bytes::ByteOrder m_order;
  const TakesValue& m_takesValue;
  std::set<std::int64_t> m_visited;
  int m_entriesLeft = kMaxDirectoryEntries;
  std::vector<Range> m_values;
};

}  // namespace

std::vector<FilePiece> readTiffFilePieces(platform::InputFile& file, std::uint64_t fileSize,
                                          bytes::ByteOrder order, std::uint32_t firstDirectory,
                                          const TakesValue& takesValue) {
  Pieces pieces(file, fileSize);
  Planner planner(pieces, order, takesValue);
  planner.directory(static_cast<std::int32_t>(firstDirectory), kMainDirectory, 0);
  planner.values();
  // A file whose directories cannot be read still has its structure.
  if (pieces.empty()) static_cast<void>(pieces.load(0, kTiffHeaderBytes, 0));
  return pieces.take();
}

}  // namespace tavik::media
