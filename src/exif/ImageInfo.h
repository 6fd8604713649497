// TImageInfo: the directories of one EXIF section (or of a TIFF file's header) as walked,
// with the decoded entries and the positions of the three date texts, and the date getters and
// patches.
//
// Positions count the bytes of the owner's EXIF section from 1 (0 or below: missing). A TIFF
// offset X in a walk with base B denotes position X + B. Every read is bounds-checked: an entry
// table that does not fit ends its directory, a value outside the section reads as no bytes,
// and a directory is never walked twice.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exif/EndianReader.h"
#include "exif/TagEntry.h"
#include "exif/TagTables.h"
#include "exif/ValueText.h"
#include "exif/WalkBudget.h"

namespace tavik::exif {

class TimgData;

// Sub-directories inside sub-directories; real files stay far below it.
inline constexpr int kMaxDirectoryDepth = 16;

// One directory entry as the walk meets it.
struct RawEntry {
  std::uint16_t tag = 0;
  std::uint16_t format = 0;
  std::int64_t valuePos = 0;          // position of the value in the EXIF section
  std::span<const std::uint8_t> raw;  // the value's bytes, cut at the end of the section
  int dirType = kMainDirectory;       // kMainDirectory or kGpsDirectory: the table to look it up in
};

class TImageInfo : public tEndInd {
 public:
  TImageInfo(TimgData& owner, int buildMode);
  TImageInfo(const TImageInfo&) = delete;
  TImageInfo& operator=(const TImageInfo&) = delete;

  // Walks the directory whose entry count is at `start` and, depth first, the sub-directories
  // and the maker note its entries name. A directory whose entry table does not fit the buffer
  // sets the owner's error text to "Illegally sized directory" and ends without looking at any
  // entry. With decoding on (build modes 2, 4 and 255), false when a value of this directory
  // could not be decoded (a flash, shutter-speed or wide-text value its formatter refuses): the
  // walk of this directory ended there, keeping what it had recorded. A sub-directory or maker
  // note that fails ends alone; this directory goes on after it.
  [[nodiscard]] bool WalkDirectory(std::int64_t start, std::int64_t base, int dirType);

  // After the first directory's walk: appends a FocalLengthin35mmFilm entry computed from the
  // kept entries when the file has none (build modes 4 and 255).
  void AddFocalLength35();

  // Appends the entry unless its tag number is 0. Returns the index of the last entry.
  int AddTag(TTagEntry&& entry);
  // Index of the first entry whose name equals `name` ignoring letter case, or -1.
  int FindTag(std::string_view name) const;
  // The decoded text of that entry; empty when there is none.
  std::string TagText(std::string_view name) const;

  // The kept entries in walk order; maker-note entries have origin 1.
  const std::vector<TTagEntry>& tagList() const { return m_tagList; }
  int tagCount() const { return static_cast<int>(m_tagList.size()); }

  // Date-time values of the three date texts (days from 1899-12-30, the time as the
  // fraction); 0 when the tag is absent or its text is no valid date and time.
  double FetchDateTime() const;
  double FetchDateTimeOriginal() const;
  double FetchDateTimeDigitized() const;

  // Write the value's date text over the 19 characters of every copy of the tag in the owner's
  // copy of the section; nothing reaches the file before the owner's SaveJpegWithExif. True
  // when written, and when the file has no such tag (then nothing happens). False, with
  // nothing changed, when the value has no date text (outside years 1 to 9999) or a copy's
  // value is too short to take 19 characters or runs past the end of the section. When a copy's
  // text would land outside the TIFF data or on a directory or another entry's value (a crafted
  // file), the owner refuses to save anything at all, so the file stays exactly as it is.
  bool PatchDateTime(double value);
  bool PatchDateTimeOriginal(double value);
  bool PatchDateTimeDigitized(double value);

  TimgData& owner;
  int buildMode;
  std::string versionText;  // raw bytes of ExifVersion, at most 6
  std::string makeText;     // decoded Make text, at most 32 characters; empty without decoding
  std::string modelText;    // decoded Model text, at most 40 characters; empty without decoding
  int pixelHeight = 0;
  int pixelWidth = 0;
  std::vector<std::uint8_t> makerNoteBytes;
  std::int64_t makerNotePos = 0;
  bool fromTiff = false;
  std::int64_t dateTimePos = 0;
  std::int64_t originalPos = 0;
  std::int64_t digitizedPos = 0;
  // The byte counts the date tags declare for their values: a patch stays inside them.
  std::uint64_t dateTimeSize = 0;
  std::uint64_t originalSize = 0;
  std::uint64_t digitizedSize = 0;

  // Every value of a date tag the walk met (a tag may stand in more than one directory); a
  // patch changes them all, so no reader sees the old date.
  struct DateCopy {
    std::int64_t pos = 0;
    std::uint64_t size = 0;
  };
  std::vector<DateCopy> dateTimeCopies;
  std::vector<DateCopy> originalCopies;
  std::vector<DateCopy> digitizedCopies;

 private:
  bool decodes() const;  // build modes 2, 4 and 255: entries are looked up and given a text
  bool keeps() const;    // build modes 4 and 255: decoded entries are kept in the tag list
  ValueContext valueContext() const;
  // Interprets the maker note (makerNoteBytes, makerNotePos) into maker-note entries. Reads only
  // the maker note and the section; buffer and byte order stay as they are.
  void makerNoteStep();

  void applyTagEffect(const RawEntry& entry, std::uint64_t size, std::string_view text,
                      std::int64_t base);
  void walkSubDirectory(std::int64_t valuePos, std::int64_t base, int dirType);
  double fetchDate(std::int64_t pos) const;
  bool patchDate(const std::vector<DateCopy>& copies, double value);
  // A date text of 19 bytes at `pos` may be written: it lies inside the TIFF data and overlaps
  // no directory and no value of another entry the walk has seen.
  bool patchable(const DateCopy& copy) const;

  // The position ranges (first, last) the walk found taken: entry tables with their counts and
  // next-directory links, and each value longer than four bytes.
  struct Region {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool table = false;
  };
  std::vector<Region> m_regions;

  std::vector<TTagEntry> m_tagList;
  std::set<std::pair<std::int64_t, std::int64_t>> m_visited;  // (base, start) of each directory
  int m_depth = 0;
  WalkBudget m_budget;
};

}  // namespace tavik::exif
