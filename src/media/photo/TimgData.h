// TimgData: the metadata of one photo file read into memory, and the write of patched EXIF date
// texts.
//
// The container is told from the file's first bytes, never from its name. A JPEG file's sections
// before the first scan are read (never its image data), at most kMaxSections of them; so are
// those of the JPEG preview of a RAF file. In every other container (TIFF and the raw files built
// on it, HEIF/HEIC/AVIF, CR3, WebP, PNG) the container layer (ExifLocator.h) finds the TIFF
// structures, and only they are read: of a TIFF file the pieces that hold its directories and
// their values, wherever they lie (TiffFilePieces.h). Together they make the EXIF data, a buffer
// of segments, one per structure or piece, each structure walked with its own byte order. Files
// are read and written only through the platform file system.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/MediaResult.h"
#include "media/containers/ContainerLocation.h"
#include "media/jpeg/ExifAddition.h"
#include "media/photo/TImageInfo.h"
#include "media/xmp/XmpDates.h"
#include "platform/FileSystem.h"

namespace tavik::media {

inline constexpr int kMaxSections = 20;
// The largest file whose content is read whole to be written anew (a PNG whose EXIF data lies in
// a compressed text chunk).
inline constexpr std::uint64_t kMaxRewrittenFileBytes = 512u << 20;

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

// A part of the EXIF data that came from one place of the file: a JPEG's EXIF section, a TIFF
// structure of another container, or a piece of a TIFF file.
struct ExifSegment {
  std::uint64_t start = 0;  // position of its first byte in the EXIF data
  std::uint64_t length = 0;
  std::uint64_t tiffStart = 0;  // position from which on its bytes are TIFF data
  // File offset of its first byte; none for bytes decoded from a PNG text chunk.
  std::optional<std::uint64_t> fileOffset;
  WriteMode writeMode = WriteMode::InPlace;
  std::optional<std::size_t> block;  // the TiffBlock of the location it came from
};

// Where the file's XMP packet lies: in the file itself, and for a PNG inside which chunk (whose
// CRC a change must follow).
struct XmpPlace {
  std::uint64_t fileOffset = 0;
  std::uint64_t length = 0;
  std::optional<PngChunkRef> pngChunk;
};

class TimgData {
 public:
  // `decimalSeparator` is the user's: value texts write numbers with a fraction with it.
  TimgData(platform::FileSystem& fs, BuildMode buildMode, char decimalSeparator = '.');
  ~TimgData();
  TimgData(const TimgData&) = delete;
  TimgData& operator=(const TimgData&) = delete;

  // Reads the metadata of the file; true when some was found. Missing and unreadable files, files
  // of no photo container and containers without EXIF data give false; so does a file whose
  // first directory holds a value that cannot be decoded (see TImageInfo::WalkDirectory);
  // HasExifSection stays true then. errorText tells the outcome, outcome() why a read failed.
  bool ReadImageFile(const std::string& path);
  // The same for the file at `path` that the caller has opened as `file`, of `size` bytes, and
  // told to be a photo in `container` (classifyMedia).
  bool readOpened(const std::string& path, std::shared_ptr<platform::InputFile> file,
                  std::uint64_t size, ContainerKind container);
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

  // The same for every container: the patched date texts, those of the XMP packet included, are
  // written in place (with the new CRC of a PNG chunk; in a PNG text chunk stored uncompressed,
  // as its hex digits where they lie), and only where they lie in a compressed PNG text chunk is
  // the file written anew through FileSystem::replaceFile, whose report says what it could not
  // keep. False, with the file as it was, when anything fails, a chunk's CRC did not match when
  // read, or a JPEG's header does not decode.
  bool SaveImageWithExif(const std::string& path, platform::FileSystem::ReplaceReport& report);

  // The XMP packet's date properties (read from the file when first asked); empty without a
  // packet.
  const std::vector<XmpDateProperty>& xmpDates();
  // Puts `change` (a new date, or a shift) into every XMP property that mirrors `kind`, in its own
  // shape and length, for SaveImageWithExif to write with the date texts. Returns the properties
  // left as they were (a shape that cannot show the date at its length, a text that is no date,
  // every one of a packet in a PNG chunk whose CRC did not match when read).
  std::vector<XmpDateProperty> PatchXmpDates(XmpDateKind kind, const XmpDateChange& change);
  const std::optional<XmpPlace>& xmpPlace() const { return m_xmpPlace; }

  // For a JPEG file: writes the file anew with the patched date texts and the dates of `add`
  // added where its EXIF data lacks them (or in a new EXIF section where it has none), through
  // FileSystem::replaceFile, whose report says what the file system did not keep. Every other
  // section, the image data included, is copied byte for byte. False, with the file as it was,
  // for any other container, a section that cannot take the dates, or a result whose JPEG
  // header does not decode.
  bool SaveJpegWithAddedDates(const std::string& path, const DatesToAdd& add,
                              platform::FileSystem::ReplaceReport& report);

  // The container the file's first bytes named.
  ContainerKind container() const { return m_container; }
  // Why the last read or save failed; ok after one that succeeded.
  const MediaResult& outcome() const { return m_outcome; }
  const std::vector<ExifSegment>& segments() const { return m_segments; }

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
  // Whether `count` bytes from position `pos` lie in the TIFF data of one segment.
  bool inTiffData(std::uint64_t pos, std::uint64_t count) const;
  // Keeps SaveJpegWithExif from writing anything of this file.
  void refuseSave() { m_saveRefused = true; }

 private:
  friend class TImageInfo;
  enum class ReadResult { Found, NotFound, CannotOpen };

  ReadResult scanJpeg(std::shared_ptr<platform::InputFile> file, std::uint64_t offset);
  ReadResult readContainer(std::uint64_t size);
  // Records why a read or save fails: `problem`, the file system's last failure, or a file that
  // no longer holds what was read. Always false.
  bool fail(MediaProblem problem);
  bool failInFileSystem();
  bool failChanged();
  // The new CRCs of the PNG chunks the patches change; nullopt when a chunk cannot be read.
  std::optional<std::vector<platform::BytePatch>> crcPatches(
      const std::vector<platform::BytePatch>& patches);
  // The patches that write the changed bytes of segment `index`, decoded from an uncompressed
  // PNG text chunk, into the chunk's hex digits; nullopt when the chunk cannot be read or no
  // longer holds the profile read.
  std::optional<std::vector<platform::BytePatch>> profileDigitPatches(std::size_t index);
  // Writes the file anew with the in-place patches applied and each PNG text chunk of the
  // segments `encoded` encoded anew from their patched bytes.
  bool rewriteWithChunks(const std::string& path, const std::vector<platform::BytePatch>& patches,
                         const std::vector<std::size_t>& encoded,
                         platform::FileSystem::ReplaceReport& report);
  ReadResult metadataResult() const;
  // These three return false when the walk of the first directory failed, which fails the read.
  bool takeApp1Section();
  bool takeExifSection(int number);
  bool runExifHeaderStep(std::span<const std::uint8_t> section);
  tSection& slot(int number) { return m_sectionTable.at(static_cast<std::size_t>(number - 1)); }

  void setErrorText(std::string_view text) { m_errorText = text; }
  // Replaces bytes of the EXIF section from position `pos` in memory and remembers them for
  // SaveJpegWithExif. False, with nothing changed, when they do not lie wholly inside the section.
  bool patchExifBytes(std::uint64_t pos, std::span<const std::uint8_t> bytes);
  // The patches of the segments that lie in the file; `encoded` receives the segments whose
  // patched bytes must be encoded into their PNG chunk anew.
  std::vector<platform::BytePatch> plannedPatches(
      std::vector<std::size_t>* encoded = nullptr) const;
  const ExifSegment* segmentAt(std::uint64_t pos) const;
  // Up to `count` bytes of the EXIF data from position `pos`, cut at the end of the segment that
  // holds it; none when no segment does.
  std::span<const std::uint8_t> bytesAt(std::uint64_t pos, std::uint64_t count) const;
  // The patches of the XMP packet's changed date texts.
  std::vector<platform::BytePatch> xmpPatches() const;
  // There is a packet, and it may be written: not in a PNG chunk whose CRC did not match.
  bool xmpWritable() const;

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
  bool m_saveRefused = false;
  // The XMP packet: where it lies, its bytes as read and as patched, its date properties.
  std::optional<XmpPlace> m_xmpPlace;
  std::shared_ptr<platform::InputFile> m_file;  // the file read, open until the next read
  std::vector<std::uint8_t> m_xmpAsRead;
  std::vector<std::uint8_t> m_xmp;
  std::vector<XmpDateProperty> m_xmpDates;
  bool m_xmpRead = false;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> m_xmpPatched;  // packet offsets
  ContainerKind m_container = ContainerKind::Unknown;
  MediaResult m_outcome;
  std::uint64_t m_jpegOffset = 0;  // of the JPEG stream scanned (a RAF file's preview)
  std::optional<ExifLocation> m_location;
  std::vector<ExifSegment> m_segments;
};

}  // namespace tavik::media
