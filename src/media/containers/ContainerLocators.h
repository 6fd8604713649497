// The locators of the EXIF data in each kind of container, for a file whose kind detectContainer
// has told. Each reads only the headers on its way and the few bytes it checks, never the image
// data, and ends with a status instead of reading outside the file, looping or reading on without
// bound. locateExif (ExifLocator.h) chooses among them.
#pragma once

#include "media/containers/ContainerFile.h"
#include "media/containers/ContainerKind.h"
#include "media/containers/ContainerLocation.h"

namespace tavik::media {

// HEIC, HEIF, AVIF: the top-level `meta` box, its item information (the first item of type
// `Exif`) and item location (one extent, or several that adjoin; in the file or in `idat`). The
// item begins with the big-endian offset of the TIFF header from the end of those four bytes;
// "Exif\0\0" before the header is stepped over. The XMP item is placed the same way.
ExifLocation locateInHeif(ContainerFile& file, ContainerKind kind);

// CR3: the TIFF structures in `moov`, Canon's `uuid` box, `CMT1` to `CMT4`, one block each.
ExifLocation locateInCr3(ContainerFile& file);

// WebP: the first `EXIF` chunk of a RIFF file; "Exif\0\0" before the TIFF header is stepped
// over. The walk goes on for the first `XMP ` chunk.
ExifLocation locateInWebP(ContainerFile& file);

// PNG: every `eXIf` chunk and every text chunk with a raw EXIF profile, in chunk order. Their CRC
// is checked; a chunk whose CRC does not match is marked NotWritable. The first uncompressed
// `iTXt` chunk with the XMP keyword is read whole for its CRC too.
ExifLocation locateInPng(ContainerFile& file);

// TIFF, ORF, RW2: the file is the TIFF structure, from offset 0 to its end.
ExifLocation locateTiffFile(ContainerFile& file, ContainerKind kind);

// RAF: the JPEG preview whose offset and length the header holds (32-bit big-endian at 84 and
// 88); ScanAsJpeg with that range.
ExifLocation locateRafPreview(ContainerFile& file);

}  // namespace tavik::media
