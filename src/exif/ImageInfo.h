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

namespace tavik::exif {

class TimgData;

// Directory types: the tag table an entry of the directory belongs to.
inline constexpr int kDirMain = 1;  // main, EXIF, interoperability or sub-image directory
inline constexpr int kDirGps = 2;

// Bounds on the work one file can cause. Real files stay far below them.
inline constexpr int kMaxDirectoryDepth = 16;      // sub-directories inside sub-directories
inline constexpr int kMaxDirectoryEntries = 4096;  // entries of all directories together
// Value bytes of all entries together; each kept entry holds a copy of its value.
inline constexpr std::uint64_t kMaxValueBytes = 8u << 20;

// One directory entry as the walk meets it.
struct RawEntry {
  std::uint16_t tag = 0;
  std::uint16_t format = 0;
  std::int64_t valuePos = 0;          // position of the value in the EXIF section
  std::span<const std::uint8_t> raw;  // the value's bytes, cut at the end of the section
  int dirType = kDirMain;
};

class TImageInfo : public tEndInd {
 public:
  TImageInfo(TimgData& owner, int buildMode);
  TImageInfo(const TImageInfo&) = delete;
  TImageInfo& operator=(const TImageInfo&) = delete;

  // Walks the directory whose entry count is at `start` and, depth first, the sub-directories
  // its pointer tags name. A directory whose entry table does not fit the buffer sets the
  // owner's error text to "Illegally sized directory" and ends without looking at any entry.
  void WalkDirectory(std::int64_t start, std::int64_t base, int dirType);

  // Appends the entry unless its tag number is 0. Returns the index of the last entry.
  int AddTag(TTagEntry entry);
  // Index of the first entry whose name equals `name` ignoring letter case, or -1.
  int FindTag(std::string_view name) const;
  // The decoded text of that entry; empty when there is none.
  std::string TagText(std::string_view name) const;

  const std::vector<TTagEntry>& tagList() const { return m_tagList; }
  int tagCount() const { return static_cast<int>(m_tagList.size()); }

  // Date-time values of the three date texts (days from 1899-12-30, the time as the
  // fraction); 0 when the tag is absent or its text is no valid date and time.
  double FetchDateTime() const;
  double FetchDateTimeOriginal() const;
  double FetchDateTimeDigitized() const;

  // Write the value's date text over the tag's 19 characters in the owner's copy of the
  // section; nothing reaches the file before the owner's SaveJpegWithExif. True when written,
  // and when the file has no such tag (then nothing happens). False, with nothing changed,
  // when the value has no date text (outside years 1 to 9999) or the tag's value is too short
  // to take 19 characters or runs past the end of the section.
  bool PatchDateTime(double value);
  bool PatchDateTimeOriginal(double value);
  bool PatchDateTimeDigitized(double value);

  TimgData& owner;
  int buildMode;
  std::string versionText;  // raw bytes of ExifVersion, at most 6
  std::string makeText;     // at most 32 characters
  std::string modelText;    // at most 40 characters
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

 private:
  // Turns an entry into its kept record: the place where the tag tables and value texts come
  // in. It must not fail the walk.
  TTagEntry decodeEntry(const RawEntry& entry) const;
  // Interprets the maker note (makerNoteBytes, makerNotePos); leaves buffer and byte order as
  // it found them.
  void makerNoteStep();

  void applyTagEffect(const RawEntry& entry, std::uint64_t size, const std::string& text,
                      std::int64_t base);
  void walkSubDirectory(std::int64_t valuePos, std::int64_t base, int dirType);
  double fetchDate(std::int64_t pos) const;
  bool patchDate(std::int64_t pos, std::uint64_t size, double value);

  std::vector<TTagEntry> m_tagList;
  std::set<std::pair<std::int64_t, std::int64_t>> m_visited;  // (base, start) of each directory
  int m_depth = 0;
  int m_entriesLeft = kMaxDirectoryEntries;
  std::uint64_t m_valueBytesLeft = kMaxValueBytes;
};

}  // namespace tavik::exif
