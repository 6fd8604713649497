// Writes the starting corpus of the container fuzz target into the folder given: the EXIF data
// of the fixtures in every container and layout the layer reads, in both byte orders.
// Usage: container_seed_writer <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ContainerFixture.h"
#include "JpegFixture.h"

namespace {

using namespace tavik::testing;

// Binary mode with truncation replaces an existing seed by exactly these bytes.
void write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Exits with 2 unless exactly one folder is given. The folder and its parents are created if
// missing.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // The same EXIF fixture is built in both byte orders, so each container gets Intel and Motorola
  // seeds.
  ExifSpec motorolaLayout;
  motorolaLayout.bigEndian = true;
  const Bytes intel = exifTiff();
  const Bytes motorola = exifTiff(motorolaLayout);

  // The layouts combine variants: idat storage with iloc v2 and infe v3; items behind the image
  // with 64-bit fields and the prefix at offset 0; split items, two copies, the AVIF brand and a
  // 64-bit meta size.
  HeifLayout idat;
  idat.construction = 1;
  idat.ilocVersion = 2;
  idat.infeVersion = 3;
  HeifLayout behind;
  behind.exifBehindImage = true;
  behind.fieldSize = 8;
  behind.itemHeader = ExifItemHeader::PrefixAtOffset0;
  HeifLayout adjoining;
  adjoining.extents = ItemExtents::TwoAdjoining;
  adjoining.exifItems = 2;
  adjoining.brand = "avif";
  adjoining.metaLargeSize = true;
  write(folder, "heic-mdat-intel.heic", heifFile(intel).bytes);
  write(folder, "heic-idat-motorola.heic", heifFile(motorola, idat).bytes);
  write(folder, "heic-behind-image-intel.heic", heifFile(intel, behind).bytes);
  write(folder, "avif-two-extents-motorola.avif", heifFile(motorola, adjoining).bytes);
  // CMT1 and CMT2 are big-endian, CMT3 and CMT4 little-endian.
  write(folder, "cr3-motorola.cr3", cr3File({motorola, motorola, intel, intel}));
  write(folder, "webp-intel.webp", webpFile(intel));
  write(folder, "webp-prefixed-motorola.webp", webpFile(motorola, WebPExif::Prefixed));
  write(folder, "png-exif-chunk-intel.png", pngFile({pngChunk("eXIf", intel)}));
  write(folder, "png-text-profiles-motorola.png",
        pngFile({rawProfileChunk(RawChunk::Text, motorola),
                 rawProfileChunk(RawChunk::CompressedText, motorola)}));
  write(folder, "png-itxt-profiles-intel.png",
        pngFile({rawProfileChunk(RawChunk::InternationalText, intel),
                 rawProfileChunk(RawChunk::CompressedInternationalText, intel)}));
  write(folder, "orf-intel.orf", withMark(intel, "IIRO"));
  // The length 4 keeps the NUL that ends the RW2 mark.
  write(folder, "rw2-intel.rw2", withMark(intel, std::string("IIU\0", 4)));
  write(folder, "raf.raf", rafFile(exifJpeg()));
  return 0;
}
