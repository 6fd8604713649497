// Writes the seed corpus of the EXIF reader's fuzz target into the folder given: JPEG files in
// the layouts the reader tells apart, in both byte orders, and TIFF structures.
// Usage: exif_seed_writer <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "JpegFixture.h"

namespace {

using namespace tavik::testing;

void write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A directory tree with everything the walk follows: sub-directories, GPS, a maker note, a
// pointer back to the first directory, and a date text at the very end.
Bytes busyTiff(bool bigEndian) {
  TiffBuilder b(bigEndian);
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  const int gps = b.addDirectory();
  const int interop = b.addDirectory();
  b.ascii(ifd0, 0x010F, "Maker").ascii(ifd0, 0x0110, "Model");
  b.add(ifd0, {0x0100, 3, 1, b.u16(16)}).add(ifd0, {0x0101, 4, 1, b.u32(16)});
  b.ascii(ifd0, 0x0132, "2005:07:15 14:03:09").pointer(ifd0, 0x8769, exif);
  b.pointer(ifd0, 0x8825, gps);
  b.add(exif, {0x9000, 7, 4, bytesOf("0230")});
  b.ascii(exif, 0x9003, "2004:01:02 03:04:05").ascii(exif, 0x9004, "2003:06:07 08:09:10");
  b.add(exif, {0x927C, 7, 12, bytesOf("MAKERNOTE...")}).pointer(exif, 0xA005, interop);
  b.add(exif, {0xA002, 5, 1, [&] {
                 Bytes r = b.u32(32);
                 const Bytes d = b.u32(2);
                 r.insert(r.end(), d.begin(), d.end());
                 return r;
               }()});
  b.pointer(exif, 0x8769, ifd0);
  b.add(gps, {0x0001, 2, 2, bytesOf("N")});
  b.ascii(interop, 0x0001, "R98");
  TiffBuilder::Entry atEnd{0x0132, 2, 20, {}};
  atEnd.pointsToTail = true;
  b.add(interop, atEnd).tail(bytesOf("2006:06:06 06:06:06"));
  return b.build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  ExifSpec motorola;
  motorola.bigEndian = true;
  write(folder, "exif-intel.jpg", exifJpeg());
  write(folder, "exif-motorola-app0.jpg", exifJpeg(motorola, true));
  write(folder, "xmp-before-exif.jpg",
        jpegFile({app0Jfif(), xmpApp1(), exifApp1(exifTiff(motorola)), app13Iptc(),
                  comment("comment")}));
  write(folder, "busy-intel.jpg", jpegFile({exifApp1(busyTiff(false)), app2()}));
  write(folder, "busy-motorola.jpg", jpegFile({exifApp1(busyTiff(true))}));
  write(folder, "busy-motorola.tif", busyTiff(true));
  write(folder, "plain-intel.tif", exifTiff());
  return 0;
}
