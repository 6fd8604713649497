// PNG chunk helpers: the CRC every chunk carries, and raw EXIF profiles in text chunks decoded and
// written back in the layout they were found in, so a date change keeps the chunk as it was but
// for the dates.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "media/containers/ContainerLimits.h"
#include "media/containers/PngChunks.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::RawChunk;

Bytes textBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes textChunk(std::string_view type, std::string_view keyword, std::string_view text) {
  Bytes data = textBytes(keyword);
  data.push_back(0);
  data.insert(data.end(), text.begin(), text.end());
  return testing::pngChunk(std::string(type), data);
}

TEST(PngCrc, MatchesTheValuesOfThePngFormat) {
  EXPECT_EQ(pngCrc(textBytes("IEND")), 0xAE426082u);
  EXPECT_EQ(pngCrc(textBytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(pngCrc(textBytes("6789"), pngCrc(textBytes("12345"))), 0xCBF43926u);
  EXPECT_EQ(makePngChunk("IEND", {}),
            (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  const Bytes tiff = testing::exifTiff();
  EXPECT_EQ(makePngChunk("eXIf", tiff), testing::pngChunk("eXIf", tiff));
}

struct ChunkCase {
  const char* name;
  RawChunk chunk;
  PngChunkType type;
  PngTextCompression compression;
};

const ChunkCase kChunkCases[] = {
    {"tEXt", RawChunk::Text, PngChunkType::Text, PngTextCompression::None},
    {"zTXt", RawChunk::CompressedText, PngChunkType::CompressedText, PngTextCompression::Zlib},
    {"iTXt", RawChunk::InternationalText, PngChunkType::InternationalText,
     PngTextCompression::None},
    {"iTXt compressed", RawChunk::CompressedInternationalText, PngChunkType::InternationalText,
     PngTextCompression::Zlib},
};

TEST(RawProfileChunk, EachTextChunkKindDecodesToItsProfile) {
  Bytes profile = textBytes(std::string_view("Exif\0\0", 6));
  const Bytes tiff = testing::exifTiff();
  profile.insert(profile.end(), tiff.begin(), tiff.end());
  for (const ChunkCase& c : kChunkCases) {
    SCOPED_TRACE(c.name);
    const RawProfile decoded = decodeRawProfileChunk(testing::rawProfileChunk(c.chunk, profile));
    ASSERT_EQ(decoded.status, RawProfileStatus::Decoded);
    EXPECT_EQ(decoded.bytes, profile);
    EXPECT_EQ(decoded.tiffOffset(), 6u);
    EXPECT_EQ(decoded.layout.type, c.type);
    EXPECT_EQ(decoded.layout.compression, c.compression);
    EXPECT_EQ(decoded.layout.keyword, "Raw profile type exif");
    EXPECT_EQ(decoded.layout.profileName, "exif");
    EXPECT_EQ(decoded.layout.lengthWidth, 8u);
    EXPECT_EQ(decoded.layout.hexPerLine, 72u);
    EXPECT_FALSE(decoded.layout.upperCaseHex);
    EXPECT_EQ(decoded.layout.trailing, "\n");
  }
}

TEST(RawProfileChunk, AChangedProfileIsWrittenInTheLayoutItWasFoundIn) {
  const Bytes tiff = testing::exifTiff();
  testing::ExifSpec changedLayout;
  changedLayout.original = "2024:12:31 23:59:59";
  const Bytes changed = testing::exifTiff(changedLayout);
  for (const ChunkCase& c : kChunkCases) {
    SCOPED_TRACE(c.name);
    const Bytes chunk = testing::rawProfileChunk(c.chunk, tiff);
    const RawProfile decoded = decodeRawProfileChunk(chunk);
    ASSERT_EQ(decoded.status, RawProfileStatus::Decoded);
    if (c.compression == PngTextCompression::None) {
      EXPECT_EQ(encodeRawProfileChunk(decoded.layout, decoded.bytes), chunk);
      EXPECT_EQ(encodeRawProfileChunk(decoded.layout, changed),
                testing::rawProfileChunk(c.chunk, changed));
    }
    const Bytes rewritten = encodeRawProfileChunk(decoded.layout, changed);
    const RawProfile again = decodeRawProfileChunk(rewritten);
    ASSERT_EQ(again.status, RawProfileStatus::Decoded);
    EXPECT_EQ(again.bytes, changed);
    EXPECT_EQ(again.layout, decoded.layout);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(rewritten.data()) + 4, 4),
              std::string_view(reinterpret_cast<const char*>(chunk.data()) + 4, 4));
  }
}

struct LayoutCase {
  const char* name;
  std::string_view text;
  std::size_t hexPerLine;
  bool upperCase;
  std::size_t lengthWidth;
  std::string_view trailing;
};

TEST(RawProfileChunk, UnusualLayoutsComeBackByteForByte) {
  const LayoutCase cases[] = {
      {"upper case", "\nexif\n       6\n4D4D002A00FF\n", 0, true, 8, "\n"},
      {"two digits a line", "\nexif\n       3\n4d\n4d\n00\n", 2, false, 8, "\n"},
      {"narrow count", "\nAPP1\n3\n4d4d00\n\n", 0, false, 1, "\n\n"},
      {"no final line end", "\nexif\n      3\n4d4d00", 0, false, 7, ""},
      {"odd line width", "\nexif\n       3\n4d4\nd00\n", 3, false, 8, "\n"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes chunk = textChunk("tEXt", "Raw profile type exif", c.text);
    const RawProfile decoded = decodeRawProfileChunk(chunk);
    ASSERT_EQ(decoded.status, RawProfileStatus::Decoded);
    EXPECT_EQ(decoded.layout.hexPerLine, c.hexPerLine);
    EXPECT_EQ(decoded.layout.upperCaseHex, c.upperCase);
    EXPECT_EQ(decoded.layout.lengthWidth, c.lengthWidth);
    EXPECT_EQ(decoded.layout.trailing, c.trailing);
    EXPECT_EQ(encodeRawProfileChunk(decoded.layout, decoded.bytes), chunk);
  }
}

// Applies the edits to a copy of `chunk`.
Bytes edited(const Bytes& chunk, const std::vector<ChunkEdit>& edits) {
  Bytes out = chunk;
  for (const ChunkEdit& edit : edits) {
    EXPECT_TRUE(std::equal(edit.expected.begin(), edit.expected.end(),
                           out.begin() + static_cast<std::ptrdiff_t>(edit.offset)));
    std::copy(edit.replacement.begin(), edit.replacement.end(),
              out.begin() + static_cast<std::ptrdiff_t>(edit.offset));
  }
  return out;
}

TEST(RawProfileChunk, AChangedProfileIsWrittenDigitForDigitWhereTheOldDigitsStand) {
  // Line breaks inside a byte's two digits and between the bytes of a run, in either case.
  const LayoutCase cases[] = {
      {"upper case", "\nexif\n       6\n4D4D002A00FF\n", 0, true, 8, "\n"},
      {"odd line width", "\nexif\n       6\n4d4\nd00\n2a0\n0ff\n", 3, false, 8, "\n"},
      {"mixed case", "\nexif\n       6\n4d4D00\n2A00ff\n", 6, false, 8, "\n"},
  };
  const Bytes changed = {0x4D, 0x4D, 0xAB, 0x2A, 0x0C, 0xFF};
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string_view type : {"tEXt", "iTXt"}) {
      SCOPED_TRACE(type);
      const std::string_view fields = type == "iTXt" ? std::string_view("\0\0\0\0", 4) : "";
      const Bytes chunk =
          textChunk(type, "Raw profile type exif", std::string(fields) + std::string(c.text));
      const auto edits = rawProfileDigitEdits(chunk, changed);
      ASSERT_TRUE(edits);
      const Bytes after = edited(chunk, *edits);
      ASSERT_EQ(after.size(), chunk.size());
      const RawProfile decoded = decodeRawProfileChunk(after);
      ASSERT_EQ(decoded.status, RawProfileStatus::Decoded);
      EXPECT_EQ(decoded.bytes, changed);
      EXPECT_EQ(decoded.layout.hexPerLine, c.hexPerLine);
      // Two bytes changed: four digits, and nothing else (the CRC is the caller's).
      std::size_t differing = 0;
      for (std::size_t i = 0; i < chunk.size(); ++i) differing += chunk[i] != after[i];
      EXPECT_LE(differing, 4u);
    }
  }
  // Every new digit in the case of the text's first letter; the CRC is not among the edits.
  const Bytes mixed = textChunk("tEXt", "Raw profile type exif", "\nexif\n       2\n4d4D\n");
  const Bytes after = edited(mixed, *rawProfileDigitEdits(mixed, Bytes{0xAB, 0xCD}));
  const Bytes expected = textChunk("tEXt", "Raw profile type exif", "\nexif\n       2\nabcd\n");
  EXPECT_EQ(Bytes(after.begin(), after.end() - 4), Bytes(expected.begin(), expected.end() - 4));
  EXPECT_EQ(Bytes(after.end() - 4, after.end()), Bytes(mixed.end() - 4, mixed.end()));
}

TEST(RawProfileChunk, OnlyAnUncompressedProfileOfTheSameLengthTakesDigitEdits) {
  const Bytes tiff = testing::exifTiff();
  EXPECT_TRUE(rawProfileDigitEdits(testing::rawProfileChunk(RawChunk::Text, tiff), tiff));
  EXPECT_FALSE(
      rawProfileDigitEdits(testing::rawProfileChunk(RawChunk::CompressedText, tiff), tiff));
  EXPECT_FALSE(rawProfileDigitEdits(
      testing::rawProfileChunk(RawChunk::CompressedInternationalText, tiff), tiff));
  EXPECT_FALSE(rawProfileDigitEdits(testing::rawProfileChunk(RawChunk::Text, tiff),
                                    Bytes(tiff.begin(), tiff.end() - 1)));
  EXPECT_FALSE(rawProfileDigitEdits(testing::pngChunk("eXIf", tiff), tiff));
}

struct BadTextCase {
  const char* name;
  Bytes chunk;
  RawProfileStatus status;
};

Bytes compressedChunk(const std::string& text) {
  Bytes data = textBytes(std::string_view("Raw profile type exif\0\0", 23));
  const Bytes packed = testing::zlibCompress(text);
  data.insert(data.end(), packed.begin(), packed.end());
  return testing::pngChunk("zTXt", data);
}

TEST(RawProfileChunk, TextsThatDoNotDecodeSayWhy) {
  const std::string_view keyword = "Raw profile type exif";
  Bytes cutChunk = textChunk("tEXt", keyword, "\nexif\n       2\n4d4d\n");
  cutChunk.resize(cutChunk.size() - 8);
  const BadTextCase cases[] = {
      {"another keyword", textChunk("tEXt", "Comment", "\nexif\n       2\n4d4d\n"),
       RawProfileStatus::NotRawProfile},
      {"an eXIf chunk", testing::pngChunk("eXIf", testing::exifTiff()),
       RawProfileStatus::NotRawProfile},
      {"no keyword end", testing::pngChunk("tEXt", textBytes(keyword)),
       RawProfileStatus::NotRawProfile},
      {"chunk cut short", cutChunk, RawProfileStatus::Malformed},
      {"no leading line end", textChunk("tEXt", keyword, "exif\n       2\n4d4d\n"),
       RawProfileStatus::Malformed},
      {"no profile name", textChunk("tEXt", keyword, "\n\n       2\n4d4d\n"),
       RawProfileStatus::Malformed},
      {"count not a number", textChunk("tEXt", keyword, "\nexif\n     two\n4d4d\n"),
       RawProfileStatus::Malformed},
      {"count too large", textChunk("tEXt", keyword, "\nexif\n99999999999\n4d4d\n"),
       RawProfileStatus::TooLarge},
      {"count past 64 bits", textChunk("tEXt", keyword, "\nexif\n99999999999999999999999\n4d\n"),
       RawProfileStatus::TooLarge},
      {"fewer digits than the count", textChunk("tEXt", keyword, "\nexif\n       3\n4d4d\n"),
       RawProfileStatus::BadHex},
      {"more digits than the count", textChunk("tEXt", keyword, "\nexif\n       1\n4d4d\n"),
       RawProfileStatus::BadHex},
      {"not a hex digit", textChunk("tEXt", keyword, "\nexif\n       2\n4d4x\n"),
       RawProfileStatus::BadHex},
      {"unknown compression method",
       testing::pngChunk("zTXt", textBytes(std::string_view("Raw profile type exif\0\x01xx", 25))),
       RawProfileStatus::Malformed},
      {"unknown iTXt compression flag",
       testing::pngChunk("iTXt",
                         textBytes(std::string_view("Raw profile type exif\0\x02\0\0\0xx", 28))),
       RawProfileStatus::Malformed},
      {"iTXt without its translated keyword",
       testing::pngChunk("iTXt", textBytes(std::string_view("Raw profile type exif\0\0\0en", 26))),
       RawProfileStatus::Malformed},
      {"broken zlib stream",
       testing::pngChunk("zTXt",
                         textBytes(std::string_view("Raw profile type exif\0\0\x78\x9C\xFF", 26))),
       RawProfileStatus::InflateFailed},
      {"zlib stream cut short",
       [] {
         Bytes chunk = compressedChunk(testing::rawProfileText(testing::exifTiff()));
         Bytes data(chunk.begin() + 8, chunk.end() - 4 - 10);
         return testing::pngChunk("zTXt", data);
       }(),
       RawProfileStatus::InflateFailed},
      {"inflates past the limit", compressedChunk(std::string(kMaxProfileTextBytes + 1, '\n')),
       RawProfileStatus::TooLarge},
  };
  for (const BadTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RawProfile decoded = decodeRawProfileChunk(c.chunk);
    EXPECT_EQ(decoded.status, c.status);
    EXPECT_TRUE(decoded.bytes.empty());
  }
}

}  // namespace
}  // namespace tavik::media
