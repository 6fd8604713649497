/*
 * Builds test container files byte by byte around a given TIFF structure. These are ISO boxes for
 * HEIF/AVIF and CR3, RIFF chunks for WebP, PNG chunks with zlib CRCs and compressed text, and a
 * RAF header. Helpers in the anonymous namespace write big- and little-endian integers and the
 * HEIF `infe`/`iloc` boxes; the public builders join pieces with concat. heifFile lays its file
 * out twice, because the `iloc` offsets depend on the size of `meta`, which contains `iloc`. It
 * reports where the TIFF and XMP bytes ended up, so tests can compare those offsets with what the
 * reader finds.
 */
#include "ContainerFixture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace tavik::testing {
namespace {

void put(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void put(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Writes the low `width` bytes of `value`, most significant first. For example, be(0x0102, 4)
// gives 00 00 01 02; bytes above `width` are dropped.
Bytes be(std::uint64_t value, int width) {
  Bytes out;
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

// Least significant byte first, as RIFF sizes are stored: 0x10 gives 10 00 00 00.
Bytes le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// A 4-byte big-endian offset field, the optional "Exif\0\0" prefix, then the TIFF.
// statedTiffOffset changes only the number written into the field, not where the TIFF actually
// lies.
Bytes exifItemData(const Bytes& tiff, const HeifLayout& layout) {
  const Bytes prefix = {'E', 'x', 'i', 'f', 0, 0};
  Bytes out;
  switch (layout.itemHeader) {
    case ExifItemHeader::OffsetPastPrefix:
      put(out, be(layout.statedTiffOffset.value_or(6), 4));
      put(out, prefix);
      break;
    case ExifItemHeader::NoPrefix:
      put(out, be(layout.statedTiffOffset.value_or(0), 4));
      break;
    case ExifItemHeader::PrefixAtOffset0:
      put(out, be(layout.statedTiffOffset.value_or(0), 4));
      put(out, prefix);
      break;
  }
  put(out, tiff);
  return out;
}

// Where the TIFF header lies in the item's data.
std::size_t tiffInItem(const HeifLayout& layout) {
  // 4 skips the offset field; 10 skips the field plus the 6-byte prefix. This holds whatever
  // offset was stated.
  return layout.itemHeader == ExifItemHeader::NoPrefix ? 4 : 10;
}

struct Extent {
  std::uint64_t offset;
  std::uint64_t length;
};

// `construction` is written only for iloc version 1 and above; the image item always uses 0.
struct IlocEntry {
  std::uint32_t id;
  std::uint8_t construction;
  std::vector<Extent> extents;
};

Bytes infe(std::uint32_t id, const std::string& type, std::uint8_t version,
           const std::optional<std::string>& contentType = std::nullopt) {
  // The item ID takes 2 bytes below infe version 3 and 4 bytes from version 3 on. The content type
  // is written only when given, which happens only for the `mime` item.
  Bytes payload = be(id, version >= 3 ? 4 : 2);
  put(payload, be(0, 2));  // protection index
  put(payload, type);
  payload.push_back(0);  // empty name
  if (contentType) {
    put(payload, *contentType);
    payload.push_back(0);
  }
  return fullBox("infe", version, payload);
}

Bytes iloc(const HeifLayout& layout, const std::vector<IlocEntry>& entries) {
  // From iloc version 2 on, the item count and the item IDs take 4 bytes instead of 2.
  const int idSize = layout.ilocVersion >= 2 ? 4 : 2;
  Bytes payload;
  // The offset-size and length-size nibbles are both fieldSize, e.g. 4 gives 0x44. The next byte
  // sets the base-offset and index sizes to zero.
  payload.push_back(static_cast<std::uint8_t>(layout.fieldSize << 4 | layout.fieldSize));
  payload.push_back(0);  // no base offset, no extent index
  put(payload, be(entries.size(), idSize));
  for (const IlocEntry& e : entries) {
    put(payload, be(e.id, idSize));
    if (layout.ilocVersion >= 1) put(payload, be(e.construction, 2));
    put(payload, be(layout.dataReferenceIndex, 2));
    put(payload, be(e.extents.size(), 2));
    for (const Extent& x : e.extents) {
      put(payload, be(x.offset, layout.fieldSize));
      put(payload, be(x.length, layout.fieldSize));
    }
  }
  return fullBox("iloc", layout.ilocVersion, payload);
}

// The extents of an item of `length` bytes at `offset`, as the layout cuts it.
std::vector<Extent> cut(std::uint64_t offset, std::uint64_t length, const HeifLayout& layout,
                        std::uint64_t gap) {
  std::vector<Extent> extents;
  if (layout.extents == ItemExtents::One) {
    extents.push_back({offset, length});
  } else {
    const std::uint64_t half = length / 2;
    extents.push_back({offset, half});
    extents.push_back({offset + half + gap, length - half});
  }
  extents.back().length = static_cast<std::uint64_t>(
      static_cast<std::int64_t>(extents.back().length) + layout.extentLengthDelta);
  return extents;
}

}  // namespace

Bytes concat(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& p : parts) put(out, p);
  return out;
}

// A short box's size counts its 8-byte header plus the payload. A large box stores 1 in the size
// field, then the type, then a 64-bit size that counts a 16-byte header.
Bytes box(const std::string& type, const Bytes& payload, BoxSize size) {
  Bytes out;
  if (size == BoxSize::Large) {
    put(out, be(1, 4));
    put(out, type);
    put(out, be(payload.size() + 16, 8));
  } else {
    put(out, be(payload.size() + 8, 4));
    put(out, type);
  }
  put(out, payload);
  return out;
}

// The version byte and three zero flag bytes come in front of the payload.
Bytes fullBox(const std::string& type, std::uint8_t version, const Bytes& payload) {
  Bytes body = {version, 0, 0, 0};
  put(body, payload);
  return box(type, body);
}

Bytes uuidBox(const Bytes& id, const Bytes& payload) {
  Bytes body = id;
  put(body, payload);
  return box("uuid", body);
}

// The minor version is 0. Brands are copied as given, so callers pass four characters each, as in
// "crx ".
Bytes ftyp(const std::string& major, const std::vector<std::string>& compatible) {
  Bytes payload;
  put(payload, major);
  put(payload, be(0, 4));
  for (const std::string& c : compatible) put(payload, c);
  return box("ftyp", payload);
}

BuiltFile heifFile(const Bytes& tiff, const HeifLayout& layout) {
  const Bytes item = exifItemData(tiff, layout);
  const Bytes image(layout.mdatBytes, 0xA5);
  // Filler appears between the halves only for TwoApart. TwoAdjoining also splits the item, but
  // with a gap of 0.
  const std::uint64_t gap = layout.extents == ItemExtents::TwoApart ? 8 : 0;
  const Bytes ftypBox = ftyp(layout.brand, {"mif1", layout.brand, "miaf"});

  // The exif items' data, one after the other, each followed by `gap` filler bytes.
  Bytes itemData;
  std::vector<std::uint64_t> itemStarts;
  // Each item's start within itemData is recorded. A split item is cut at its middle with `gap`
  // bytes of 0xEE between the halves, matching the extents that cut() will state.
  for (int i = 0; i < layout.exifItems; ++i) {
    itemStarts.push_back(itemData.size());
    if (layout.extents == ItemExtents::One) {
      put(itemData, item);
    } else {
      const std::size_t half = item.size() / 2;
      itemData.insert(itemData.end(), item.begin(), item.begin() + static_cast<long>(half));
      itemData.insert(itemData.end(), gap, 0xEE);
      itemData.insert(itemData.end(), item.begin() + static_cast<long>(half), item.end());
    }
  }
  const bool inIdat = layout.construction == 1;
  const Bytes xmp = layout.xmpPacket.value_or(Bytes{});

  // Laid out twice: the first pass measures `meta`, whose size the offsets depend on.
  std::uint64_t metaSize = 0;
  BuiltFile built;
  for (int pass = 0; pass < 2; ++pass) {
    // The mdat payload starts after ftyp, meta and mdat's own 8-byte header. On the first pass
    // metaSize is 0, so these offsets are wrong. Every iloc field has a fixed width, so meta's
    // size does not depend on them, and the second pass's offsets are exact.
    const std::uint64_t mdatPayload = ftypBox.size() + metaSize + 8;
    const std::uint64_t imageAt =
        mdatPayload + (inIdat || layout.exifBehindImage ? 0 : itemData.size());
    // With construction 1 the offsets count from the start of the idat payload, so the first item
    // sits at 0.
    const std::uint64_t itemsAt = inIdat                   ? 0
                                  : layout.exifBehindImage ? mdatPayload + image.size()
                                                           : mdatPayload;

    Bytes entries;
    std::vector<IlocEntry> locations;
    put(entries, infe(1, "hvc1", layout.infeVersion));
    // The image is item 1, named primary by `pitm` below.
    locations.push_back({1, 0, {{imageAt, image.size()}}});
    for (int i = 0; i < layout.exifItems; ++i) {
      const auto id = static_cast<std::uint32_t>(2 + i);
      put(entries, infe(id, "Exif", layout.infeVersion));
      const std::uint64_t start = itemsAt + itemStarts[static_cast<std::size_t>(i)];
      // Later items come first in `iloc`: the first in `iinf` order must still be taken.
      locations.insert(locations.begin() + 1,
                       {id, layout.construction, cut(start, item.size(), layout, gap)});
    }
    // The mime item always has an `infe`, but it gets a content type and an iloc entry only when
    // an XMP packet is given.
    const auto mimeId = static_cast<std::uint32_t>(2 + layout.exifItems);
    std::optional<std::string> contentType;
    if (layout.xmpPacket) {
      contentType = layout.xmpContentType;
      const std::uint64_t xmpAt =
          inIdat ? itemData.size() : mdatPayload + itemData.size() + image.size();
      locations.push_back({mimeId, layout.construction, {{xmpAt, xmp.size()}}});
    }
    put(entries, infe(mimeId, "mime", layout.infeVersion, contentType));
    // The entry count covers the image, the Exif items and the mime item.
    Bytes iinfPayload = be(static_cast<std::uint64_t>(layout.exifItems) + 2, 2);
    put(iinfPayload, entries);

    // meta is a full box whose version and flags are written here by hand.
    Bytes metaPayload = {0, 0, 0, 0};
    put(metaPayload,
        fullBox("hdlr", 0, concat({be(0, 4), {'p', 'i', 'c', 't'}, Bytes(12, 0), {0}})));
    put(metaPayload, fullBox("pitm", 0, be(1, 2)));
    put(metaPayload, fullBox("iinf", 0, iinfPayload));
    // Without iloc, no item has a location.
    if (layout.withIloc) put(metaPayload, iloc(layout, locations));
    if (inIdat) put(metaPayload, box("idat", concat({itemData, xmp})));
    const Bytes metaBox =
        box("meta", metaPayload, layout.metaLargeSize ? BoxSize::Large : BoxSize::Short);
    metaSize = metaBox.size();

    const Bytes mdat = inIdat                   ? box("mdat", image)
                       : layout.exifBehindImage ? box("mdat", concat({image, itemData, xmp}))
                                                : box("mdat", concat({itemData, image, xmp}));
    built.bytes = concat({ftypBox, metaBox, mdat});
    // idat is the last box in meta, so its payload starts at the end of meta minus the items and
    // the packet it holds. This value is used only when inIdat.
    const std::uint64_t idatPayload =
        ftypBox.size() + metaBox.size() - itemData.size() - (inIdat ? xmp.size() : 0);
    // The first Exif item starts at itemsAt, since itemStarts[0] is 0. The TIFF then lies
    // tiffInItem bytes into it.
    built.tiffOffset =
        static_cast<std::size_t>((inIdat ? idatPayload : itemsAt) + tiffInItem(layout));
    // Outside idat the XMP packet is the file's last bytes.
    built.xmpOffset = static_cast<std::size_t>(inIdat ? idatPayload + itemData.size()
                                                      : built.bytes.size() - xmp.size());
  }
  // The first Exif item in iinf order always has ID 2.
  built.exifItemId = 2;
  return built;
}

Bytes canonUuid() {
  return {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
          0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
}

// cmt[i] becomes box "CMT<i+1>", and null entries are skipped. CNCV comes first and THMB last
// inside Canon's uuid box, which precedes mvhd in moov.
Bytes cr3File(const std::vector<std::optional<Bytes>>& cmt, std::size_t mdatBytes) {
  Bytes canon = box("CNCV", {'C', 'a', 'n', 'o', 'n', 'C', 'R', '3'});
  for (std::size_t i = 0; i < cmt.size(); ++i) {
    if (cmt[i]) put(canon, box("CMT" + std::to_string(i + 1), *cmt[i]));
  }
  put(canon, box("THMB", Bytes(24, 0x11)));
  const Bytes moov =
      box("moov", concat({uuidBox(canonUuid(), canon), fullBox("mvhd", 0, Bytes(96, 0))}));
  return concat({ftyp("crx ", {"crx ", "isom"}), moov, box("mdat", Bytes(mdatBytes, 0x5A))});
}

// The size is little-endian and excludes the pad byte. An odd-sized chunk is padded with one zero
// byte.
Bytes riffChunk(const std::string& type, const Bytes& data) {
  Bytes out;
  put(out, type);
  put(out, le32(static_cast<std::uint32_t>(data.size())));
  put(out, data);
  if (data.size() % 2 != 0) out.push_back(0);
  return out;
}

Bytes riffWebp(const std::vector<Bytes>& chunks) {
  const Bytes body = concat(chunks);
  Bytes out;
  put(out, std::string("RIFF"));
  // The RIFF size counts the "WEBP" tag plus all chunks.
  put(out, le32(static_cast<std::uint32_t>(body.size() + 4)));
  put(out, std::string("WEBP"));
  put(out, body);
  return out;
}

Bytes webpFile(const Bytes& tiff, WebPExif exif, std::size_t imageBytes) {
  // VP8X: flags (EXIF present), reserved, canvas width and height minus one.
  const Bytes vp8x = {0x08, 0, 0, 0, 15, 0, 0, 15, 0, 0};
  Bytes exifData;
  if (exif == WebPExif::Prefixed) put(exifData, Bytes{'E', 'x', 'i', 'f', 0, 0});
  put(exifData, tiff);
  return riffWebp({riffChunk("VP8X", vp8x), riffChunk("VP8 ", Bytes(imageBytes, 0x9D)),
                   riffChunk("EXIF", exifData)});
}

// The length counts only the data. The CRC covers type and data (from byte 4 of `out`) and is
// stored big-endian.
Bytes pngChunk(const std::string& type, const Bytes& data) {
  Bytes out = be(data.size(), 4);
  put(out, type);
  put(out, data);
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, out.data() + 4, static_cast<uInt>(out.size() - 4));
  put(out, be(crc, 4));
  return out;
}

Bytes pngFile(const std::vector<Bytes>& chunks, std::size_t imageBytes) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // IHDR describes a 16x16 image with bit depth 8 and colour type 0; compression, filter and
  // interlace are all 0.
  put(out, pngChunk("IHDR", concat({be(16, 4), be(16, 4), {8, 0, 0, 0, 0}})));
  put(out, concat(chunks));
  put(out, pngChunk("IDAT", Bytes(imageBytes, 0x78)));
  put(out, pngChunk("IEND", {}));
  return out;
}

// For a 40-byte profile the text is "\nexif\n      40\n", then 72 hex digits, "\n", 8 hex digits,
// "\n". A line break comes before every 36th byte.
std::string rawProfileText(const Bytes& profile, const std::string& name) {
  char count[32];
  std::snprintf(count, sizeof count, "%8zu", profile.size());
  std::string text = "\n" + name + "\n" + count;
  static const char* const kDigits = "0123456789abcdef";
  for (std::size_t i = 0; i < profile.size(); ++i) {
    if (i % 36 == 0) text += '\n';
    text += kDigits[profile[i] >> 4];
    text += kDigits[profile[i] & 0x0F];
  }
  return text + "\n";
}

// The buffer is sized by compressBound and shrunk to the compressed length. It uses level 9 and
// throws if compress2 fails.
Bytes zlibCompress(const std::string& text) {
  Bytes out(compressBound(static_cast<uLong>(text.size())));
  uLongf size = static_cast<uLongf>(out.size());
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                static_cast<uLong>(text.size()), 9) != Z_OK) {
    throw std::runtime_error("compression failed");
  }
  out.resize(size);
  return out;
}

// The keyword is NUL-terminated. zTXt adds a method byte of 0. The compressed iTXt writes flag 1,
// method 0, language "en" and a translated keyword, each NUL-terminated, before the zlib stream.
Bytes rawProfileChunk(RawChunk kind, const Bytes& profile, const std::string& keyword) {
  const std::string text = rawProfileText(profile);
  Bytes data;
  put(data, keyword);
  data.push_back(0);
  switch (kind) {
    case RawChunk::Text:
      put(data, text);
      return pngChunk("tEXt", data);
    case RawChunk::CompressedText:
      data.push_back(0);
      put(data, zlibCompress(text));
      return pngChunk("zTXt", data);
    case RawChunk::InternationalText:
      put(data, Bytes{0, 0, 0, 0});  // uncompressed, method, no language, no translation
      put(data, text);
      return pngChunk("iTXt", data);
    case RawChunk::CompressedInternationalText:
      put(data, Bytes{1, 0});
      put(data, std::string("en"));
      data.push_back(0);
      put(data, std::string("Rohprofil"));
      data.push_back(0);
      put(data, zlibCompress(text));
      return pngChunk("iTXt", data);
  }
  // Reached only for a value outside the four kinds.
  return {};
}

// The magic sits at 0 and the camera name at 60. The big-endian JPEG offset and length sit at 84
// and 88. The header is padded to 148 bytes, so the JPEG starts exactly at its stated offset.
Bytes rafFile(const Bytes& jpeg, std::size_t trailerBytes) {
  Bytes header;
  put(header, std::string("FUJIFILMCCD-RAW 0201FF383501"));
  header.resize(60, 0);
  put(header, std::string("X-T99"));
  header.resize(84, 0);
  const std::uint64_t jpegAt = 148;
  put(header, be(jpegAt, 4));
  put(header, be(jpeg.size(), 4));
  header.resize(jpegAt, 0);
  return concat({header, jpeg, Bytes(trailerBytes, 0x33)});
}

// Overwrites the first mark.size() bytes, so `tiff` must be at least that long.
Bytes withMark(const Bytes& tiff, const std::string& mark) {
  Bytes out = tiff;
  std::copy(mark.begin(), mark.end(), out.begin());
  return out;
}

}  // namespace tavik::testing
