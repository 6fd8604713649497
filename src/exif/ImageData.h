// TimgData: the metadata sections of one image file read into memory, and the in-place write
// of patched EXIF date texts.
//
// A JPEG file's sections before the first scan are read (never its image data), at most
// kMaxSections of them; of a TIFF file, at most kTiffReadBytes from offset 8. Files are read
// and written only through the platform file system.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exif/ImageInfo.h"
#include "platform/FileSystem.h"

namespace tavik::exif {

inline constexpr int kMaxSections = 20;
inline constexpr std::size_t kTiffReadBytes = 256'000;

// The error texts a read leaves.
inline constexpr std::string_view kTextNotExif = "Not an EXIF file";
inline constexpr std::string_view kTextNone = "<none>";
inline constexpr std::string_view kTextIllegalConstruction = "Illegal Exif construction";
inline constexpr std::string_view kTextIncorrectHeader = "Incorrect Exif header";
inline constexpr std::string_view kTextInvalidAlignment = "Invalid Exif alignment marker";
inline constexpr std::string_view kTextIllegalDirectory = "Illegally sized directory";

// One section of a JPEG file as it follows its marker.
struct tSection {
  std::vector<std::uint8_t> bytes;  // the two length bytes, then the payload (shorter when the
                                    // file ended early)
  int marker = 0;                   // the byte after 0xFF, e.g. 0xE1
  int length = 0;                   // the length field, which counts its own two bytes
  std::uint64_t fileOffset = 0;     // file offset of bytes[0]
};

class TimgData {
 public:
  // `decimalSeparator` is the user's: value texts write numbers with a fraction with it.
  TimgData(platform::FileSystem& fs, BuildMode buildMode, char decimalSeparator = '.');
  ~TimgData();
  TimgData(const TimgData&) = delete;
  TimgData& operator=(const TimgData&) = delete;

  // Reads the metadata of the file; true when some was found. By extension (any letter case):
  // ".jpg", ".jpeg", ".jpe" are scanned as JPEG, ".tif", ".tiff", ".nef" read as TIFF; other
  // names, missing files and unreadable files give false. So does a file whose first directory
  // holds a value that cannot be decoded (see TImageInfo::WalkDirectory); HasExifSection stays
  // true then. errorText tells the outcome.
  bool ReadImageFile(const std::string& path);
  // An EXIF section was found (also when its header then proved invalid).
  bool HasExifSection() const { return m_exifSection != 0; }
  // An EXIF, comment or IPTC section was found.
  bool HasMetadata() const;
  // Forgets the file read: section references, path, error text and directory object.
  void Reset();

  // Writes the date texts the patches changed into the file in place, nothing else. The file
  // must be the one read (`path` equal to sourcePath, scanned as JPEG, its header decoding
  // with libjpeg) and still hold the bytes read where the texts go. False, with the file left
  // exactly as it was, when any of that fails or the file cannot be written (read-only, in
  // use); the file system puts the file's modified and access times back after the write.
  bool SaveJpegWithExif(const std::string& path);

  BuildMode buildMode() const { return m_buildMode; }
  char decimalSeparator() const { return m_decimalSeparator; }
  int sectionCount() const { return m_sectionCount; }
  // A filled slot, numbered from 1 to sectionCount.
  const tSection& section(int slot) const {
    return m_sectionTable.at(static_cast<std::size_t>(slot - 1));
  }
  // Slot numbers of the sections found; 0 for none.
  int exifSection() const { return m_exifSection; }
  int commentSection() const { return m_commentSection; }
  int app0Section() const { return m_app0Section; }
  const std::string& sourcePath() const { return m_sourcePath; }
  const std::string& errorText() const { return m_errorText; }
  // The directory object of the EXIF section; null without one.
  TImageInfo* exifInfo() const { return m_exifInfo.get(); }
  // The bytes of the EXIF section, patches included; empty without one.
  std::span<const std::uint8_t> exifBytes() const;
  // Position of the TIFF header's first byte in the EXIF section, counted from 0 (0 also for a
  // TIFF file, whose bytes are read from its first directory on).
  std::uint64_t tiffStart() const { return m_tiffStart; }
  // Keeps SaveJpegWithExif from writing anything of this file.
  void refuseSave() { m_saveRefused = true; }

 private:
  friend class TImageInfo;
  enum class ReadResult { Found, NotFound, CannotOpen };

  ReadResult scanJpeg(const std::string& path);
  ReadResult readTiff(const std::string& path);
  ReadResult metadataResult() const;
  // These three return false when the walk of the first directory failed, which fails the read.
  bool takeApp1Section();
  bool takeExifSection(int slot);
  bool runExifHeaderStep(std::span<const std::uint8_t> section);
  tSection& slot(int number) { return m_sectionTable.at(static_cast<std::size_t>(number - 1)); }

  void setErrorText(std::string_view text) { m_errorText = text; }
  // Replaces bytes of the EXIF section from position `pos` in memory and remembers them for
  // SaveJpegWithExif. False, with nothing changed, when they do not lie wholly inside the section.
  bool patchExifBytes(std::uint64_t pos, std::span<const std::uint8_t> bytes);
  std::vector<platform::BytePatch> plannedPatches() const;

  platform::FileSystem& m_fs;
  BuildMode m_buildMode;
  char m_decimalSeparator;
  std::array<tSection, kMaxSections> m_sectionTable;
  int m_sectionCount = 0;
  int m_exifSection = 0;
  int m_iptcSection = 0;
  int m_commentSection = 0;
  int m_app0Section = 0;
  std::string m_sourcePath;
  std::string m_errorText;
  std::unique_ptr<TImageInfo> m_exifInfo;
  bool m_fromJpeg = false;
  // The EXIF section as read, kept from the first patch on, and the position ranges patched
  // (first and last position of each).
  std::vector<std::uint8_t> m_exifAsRead;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_patched;
  std::uint64_t m_tiffStart = 0;
  bool m_saveRefused = false;
};

}  // namespace tavik::exif
