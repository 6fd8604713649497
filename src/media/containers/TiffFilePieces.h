// The pieces of a TIFF file (or of a raw file built on one) that its directory walk reads: the
// table of every directory the walk reaches from the first one through the directory pointers
// (SubIFDs, ExifOffset, GPSInfo, InteroperabilityOffset), and every value longer than an entry
// holds that the walk takes, wherever in the file they lie. The directory walk
// (TImageInfo::WalkStructure) then finds them there.
//
// Only these are read, never the image data between them: a directory not read yet is read with a
// window of kTiffWindowBytes, which usually holds its values too; values close together are read
// as one run. So a file of many megabytes costs about what a small one does.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "bytes/ByteReader.h"
#include "platform/FileSystem.h"

namespace tavik::media {

// A run of the file's bytes as read.
struct FilePiece {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;

  std::uint64_t end() const { return offset + bytes.size(); }
};

// Whether the walk takes the value of an entry with `tag` in a directory of `dirType`
// (kMainDirectory, kGpsDirectory): values it passes over are not read.
using TakesValue = std::function<bool(std::uint16_t tag, int dirType)>;

// The pieces of the TIFF file `file` of `fileSize` bytes, in byte order `order`, whose first
// directory lies at `firstDirectory`: sorted by offset, apart from each other (neither
// overlapping nor adjoining). Offsets are taken as signed 32-bit numbers, as the walk takes them.
// At most kMaxExifStructureBytes are read, the runs of the smallest values first: a value that
// does not fit any more is left out, and the walk finds it missing. A value that runs past the
// end of the file is read up to the end. A directory nested deeper than kMaxDirectoryDepth, or an
// entry beyond kMaxDirectoryEntries in all, is not looked at. A failing read leaves out what it
// was to read. When no directory can be read, the header alone is the one piece.
std::vector<FilePiece> readTiffFilePieces(platform::InputFile& file, std::uint64_t fileSize,
                                          bytes::ByteOrder order, std::uint32_t firstDirectory,
                                          const TakesValue& takesValue);

}  // namespace tavik::media
