// Maker notes: the ten maker tables, the choice of a table by the camera make, and the walk of a
// maker note's private directory into tag-list entries.
//
// The directory walk runs the maker-note step when it meets the MakerNote tag (0x927C), after it
// has recorded the maker note's raw bytes and position, and only when it keeps a tag list
// (BuildMode List and All): it fills a MakerNoteSource from what the directory object knows and
// calls ReadMakerNote with the EXIF section's bytes, the section's byte order, the user's decimal
// separator, its kept entries and its walk budget. An error text in the outcome becomes the
// reader's error text (a successful read replaces it later, as any error text). The maker note
// is read from the spans given, so the directory object's own reader and byte order are never
// touched and need no restoring, and a failure inside the maker note never ends the directory
// that holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/tags/TagEntry.h"
#include "media/tags/TagTables.h"
#include "media/tags/ValueText.h"
#include "media/tiff/WalkBudget.h"

namespace tavik::media {

enum class MakerTableId : std::uint8_t {
  kNikonA,
  kNikonB,
  kOlympus,
  kCasioA,
  kCasioB,
  kFujifilm,
  kCanon,
  kSeiko,
  kSanyo,
  kMinolta,
};

// The rows of a maker table in table order. Every row has a description (its name unless the
// table gives one); a description of "Skip" in any letter case makes the walk pass over the tag.
std::span<const TagRow> MakerTableRows(MakerTableId table);

// Where a maker note's directory and values lie. Positions count from 0.
struct MakerNoteLayout {
  MakerTableId table = MakerTableId::kNikonA;
  std::int64_t directoryOffset = 0;  // position of the entry count in the maker note
  std::int64_t valueBase = 0;  // an entry's value offset X is position X + valueBase of the note
  // Values outside the note: position X + outerBase of the section; unless a layout says
  // otherwise, offset X names the section's X-th byte.
  std::int64_t outerBase = -1;
  bool intelOrder = false;  // read in Intel order whatever the section's byte order
};

// What the directory object knows when it meets a maker note.
struct MakerNoteSource {
  std::string_view makeText;                // the decoded Make text
  std::string_view modelText;               // the decoded Model text
  std::string_view versionText;             // the raw ExifVersion bytes (at most 6), or empty
  bool fromTiff = false;                    // the directories come from a TIFF file
  std::span<const std::uint8_t> noteBytes;  // the raw bytes of the MakerNote tag
  std::uint64_t notePos = 0;  // position of those bytes in the EXIF section, counted from 0
};

// The table and layout for the make's first five letters (any letter case); nullopt for a make
// that has no table.
std::optional<MakerNoteLayout> ChooseMakerTable(const MakerNoteSource& source);

// Walks the maker note's directory with the layout's table (through walkIfd, checking each
// entry as it is reached) and appends an entry (origin 1) for every tag the table names, except
// the table's first row and rows to skip. Values are read in `context`'s byte order unless the
// layout says Intel. Reads only inside `noteBytes` and `exifSection`: a directory or entry that
// does not lie inside the maker note ends the walk, keeping the entries appended before; so do a
// value the table's formatter refuses and a spent `budget` (each entry and each kept value's
// bytes are taken from it). Returns "Error Detected = " and the reason in those cases, otherwise
// an empty text.
std::string WalkMakerNote(std::span<const std::uint8_t> noteBytes,
                          std::span<const std::uint8_t> exifSection, const MakerNoteLayout& layout,
                          const ValueContext& context, std::vector<TTagEntry>& kept,
                          WalkBudget& budget);

struct MakerNoteOutcome {
  bool recognised = false;  // the make has a table, and the maker note was walked
  std::string errorText;    // non-empty when the walk ended early
};

// The maker-note step: ChooseMakerTable, then WalkMakerNote.
MakerNoteOutcome ReadMakerNote(const MakerNoteSource& source,
                               std::span<const std::uint8_t> exifSection,
                               const ValueContext& context, std::vector<TTagEntry>& kept,
                               WalkBudget& budget);

// Formatters of the maker tables.
// Four rationals as "18.0-70.0(mm)  F3.5-F4.5".
ValueStatus formatLens(std::string_view text, char decimalSeparator, std::string& out);
// Characters 2 to 6 of a quoted text, "MODE1" to "MODE3" named by their colour space.
ValueStatus formatColorMode(std::string_view text, char decimalSeparator, std::string& out);
// The rendered text unchanged (the rows that name it keep their values as rendered).
ValueStatus keepRenderedText(std::string_view text, char decimalSeparator, std::string& out);

}  // namespace tavik::media
