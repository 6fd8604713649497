/*
 * Encodes and decodes the PNG text chunks that carry EXIF bytes in hex, with the chunk framing and
 * CRC they need. decodeRawProfileChunk reads the fields of a tEXt, zTXt or iTXt chunk and inflates
 * compressed text. parseProfileText then fills the bytes and records the layout: name, count
 * width, digits per line, letter case and trailing line ends. For uncompressed text it also
 * records where each run of hex digits lies in the chunk. encodeRawProfileChunk writes a profile
 * back in that layout through profileText and makePngChunk. rawProfileDigitEdits uses the digit
 * runs to overwrite only changed digits in place, keeping the chunk's length.
 */
#include "media/containers/PngChunks.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"
#include "media/tiff/TiffHeader.h"

namespace tavik::media {
namespace {

// The only compression method PNG text chunks define, stored in zTXt and iTXt. The iTXt flag value
// 1 marks its text as compressed.
constexpr std::uint8_t kZlibMethod = 0;
constexpr std::uint8_t kItxtCompressed = 1;
// Profile names are short words ("exif", "APP1").
constexpr std::size_t kMaxProfileNameChars = 64;
// Bytes handed to zlib in one call, whose counts are 32-bit; and the step in which inflated text
// grows.
constexpr std::size_t kZlibStep = 1u << 20;
// Indexed by nibble value, so a digit is written in the case the decoded text used.
constexpr std::string_view kLowerHexDigits = "0123456789abcdef";
constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// Pairs each text-bearing chunk type with its four characters. Used both to name a type and to
// find the type of a chunk read.
struct ChunkName {
  PngChunkType type;
  std::string_view name;
};

constexpr ChunkName kChunkNames[] = {
    {PngChunkType::Exif, "eXIf"},
    {PngChunkType::Text, "tEXt"},
    {PngChunkType::CompressedText, "zTXt"},
    {PngChunkType::InternationalText, "iTXt"},
};

void append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void appendZero(std::vector<std::uint8_t>& out) { out.push_back(0); }

// The text up to the next zero byte from `at`, which then points behind the zero; nullopt
// without one.
std::optional<std::string> zeroTerminated(std::span<const std::uint8_t> data, std::size_t& at) {
  // An `at` past the end gives an empty rest and so nullopt, not an out-of-range subspan.
  const auto rest = data.subspan(std::min(at, data.size()));
  const auto zero = std::ranges::find(rest, 0);
  if (zero == rest.end()) return std::nullopt;
  std::string text(rest.begin(), zero);
  // Skips the text and its zero, so repeated calls walk consecutive fields.
  at += text.size() + 1;
  return text;
}

// TooLarge is kept apart from Failed so the caller can report the size limit rather than a bad
// stream.
enum class Inflated { Done, Failed, TooLarge };

// Inflates into `text` in steps of at most kZlibStep. The vector grows before each call and is
// trimmed to what zlib wrote, so it never holds more than kMaxProfileTextBytes.
Inflated inflateText(std::span<const std::uint8_t> compressed, std::vector<std::uint8_t>& text) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return Inflated::Failed;
  stream.next_in = compressed.data();
  stream.avail_in = static_cast<uInt>(compressed.size());
  int result = Z_OK;
  while (result == Z_OK) {
    // A text that ends at exactly kMaxProfileTextBytes still gives Done, because inflate then
    // reports the stream end and the loop stops before this check.
    if (text.size() >= kMaxProfileTextBytes) {
      inflateEnd(&stream);
      return Inflated::TooLarge;
    }
    const std::size_t before = text.size();
    // The last step is shortened so the text cannot pass the limit. With 3 MiB left below it, the
    // step is kZlibStep; with 0.25 MiB left, it is 0.25 MiB.
    const std::size_t step = std::min<std::size_t>(kZlibStep, kMaxProfileTextBytes - before);
    text.resize(before + step);
    stream.next_out = text.data() + before;
    stream.avail_out = static_cast<uInt>(step);
    // Z_OK keeps looping. Z_STREAM_END gives Done. Any other result gives Failed, including the
    // Z_BUF_ERROR of a truncated stream that can make no progress.
    result = inflate(&stream, Z_NO_FLUSH);
    // Drops the unused tail of the step, so `text` holds only inflated bytes.
    text.resize(before + step - stream.avail_out);
  }
  inflateEnd(&stream);
  return result == Z_STREAM_END ? Inflated::Done : Inflated::Failed;
}

// Nullopt when zlib cannot get the memory it needs.
std::optional<std::vector<std::uint8_t>> deflateText(std::span<const std::uint8_t> text) {
  // compressBound is the largest size compress2 can produce for this input, so the output buffer
  // cannot be too small.
  std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(text.size())));
  auto size = static_cast<uLongf>(out.size());
  if (compress2(out.data(), &size, text.data(), static_cast<uLong>(text.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    return std::nullopt;
  }
  // Trims the buffer to the size compress2 reported.
  out.resize(size);
  return out;
}

// Gives -1 for a character that is no hex digit in either case; the caller then checks it for line
// space.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isLineSpace(char c) { return c == '\n' || c == '\r' || c == ' ' || c == '\t'; }

// The profile text: "\n", name, "\n", the right-aligned byte count, "\n", the hex lines, and
// line ends.
RawProfileStatus parseProfileText(std::string_view text, RawProfile& profile) {
  // Fills the layout while parsing, so profileText can reproduce the same name line, count width,
  // line width, letter case and trailing line ends.
  RawProfileLayout& layout = profile.layout;
  if (!text.starts_with('\n')) return RawProfileStatus::Malformed;
  const std::size_t nameEnd = text.find('\n', 1);
  // The name must have 1 to kMaxProfileNameChars characters. nameEnd == 1 means an empty line
  // after the first line end.
  if (nameEnd == std::string_view::npos || nameEnd == 1 || nameEnd - 1 > kMaxProfileNameChars) {
    return RawProfileStatus::Malformed;
  }
  layout.profileName = text.substr(1, nameEnd - 1);

  const std::size_t countEnd = text.find('\n', nameEnd + 1);
  if (countEnd == std::string_view::npos) return RawProfileStatus::Malformed;
  const std::string_view countField = text.substr(nameEnd + 1, countEnd - nameEnd - 1);
  // Skips the count's leading spaces. A field of only spaces gives empty digits, which is
  // Malformed below. For example, "     120" gives digits "120" and lengthWidth 8.
  const std::string_view digits =
      countField.substr(std::min(countField.find_first_not_of(' '), countField.size()));
  std::uint64_t count = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // An overflowing count is TooLarge, not Malformed, so this is checked before the general parse
  // error.
  if (parsed.ec == std::errc::result_out_of_range) return RawProfileStatus::TooLarge;
  // The digits must fill the rest of the field. Trailing spaces or any other character make the
  // count Malformed.
  if (digits.empty() || parsed.ec != std::errc{} || parsed.ptr != digits.data() + digits.size()) {
    return RawProfileStatus::Malformed;
  }
  // Checked before `bytes` is sized from the count.
  if (count > kMaxExifBytes) return RawProfileStatus::TooLarge;
  layout.lengthWidth = countField.size();

  // Two hex digits per byte: a count of 120 wants 240 digits.
  const std::uint64_t wanted = 2 * count;
  std::uint64_t found = 0;
  bool caseSeen = false;
  std::size_t at = countEnd + 1;
  layout.hexPerLine = 0;
  // Zeroed so each byte can be built by shifting in its two nibbles.
  profile.bytes.assign(static_cast<std::size_t>(count), 0);
  bool inRun = false;
  // Stops at the text's end or once every wanted digit is found. Whatever follows is checked as
  // trailing.
  for (; at < text.size() && found < wanted; ++at) {
    const char c = text[at];
    const int value = hexValue(c);
    if (value < 0) {
      if (!isLineSpace(c)) return RawProfileStatus::BadHex;
      // The line width is the digit count at the first line end after any digit. If all digits
      // share one line, the loop stops at the last digit before any line end, so hexPerLine stays
      // 0.
      if (c == '\n' && found > 0 && layout.hexPerLine == 0) {
        layout.hexPerLine = static_cast<std::size_t>(found);
      }
      // Any space or line end ends the current digit run.
      inRun = false;
      continue;
    }
    if (!inRun) {
      // Each run records its first digit's index and its offset in `text`. The caller shifts that
      // offset to count from the chunk's first byte.
      profile.digitRuns.push_back({static_cast<std::size_t>(found), at, 0});
      inRun = true;
    }
    ++profile.digitRuns.back().count;
    // The letter case comes from the first letter digit only. A text of only 0-9 keeps the default
    // lower case.
    if (!caseSeen && value >= 10) {
      // With value >= 10 only letters remain, and c <= 'F' holds for 'A'-'F' but not for 'a'-'f'.
      layout.upperCaseHex = c <= 'F';
      caseSeen = true;
    }
    std::uint8_t& byte = profile.bytes[static_cast<std::size_t>(found / 2)];
    // The first digit reaches the high nibble through the second shift. '4' then 'a' gives 0x04,
    // then 0x4a.
    byte = static_cast<std::uint8_t>(byte << 4 | value);
    ++found;
  }
  if (found < wanted) return RawProfileStatus::BadHex;
  const std::string_view trailing = text.substr(at);
  // After the last wanted digit only line space may follow. It is kept verbatim as `trailing`.
  if (!std::ranges::all_of(trailing, isLineSpace)) return RawProfileStatus::BadHex;
  layout.trailing = trailing;
  return RawProfileStatus::Decoded;
}

// Views the bytes as characters without copying, so the result lives only as long as `bytes`.
std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Writes the text layout parseProfileText reads. The count is padded on the left to lengthWidth, a
// line break goes before every hexPerLine-th digit but the first, and `trailing` comes last. For
// example, 40 bytes with hexPerLine 72 give 72 digits, a line break, then 8 digits.
std::vector<std::uint8_t> profileText(const RawProfileLayout& layout,
                                      std::span<const std::uint8_t> profile) {
  const std::string_view digits = layout.upperCaseHex ? kUpperHexDigits : kLowerHexDigits;
  std::vector<std::uint8_t> text;
  text.reserve(profile.size() * 2 + profile.size() / 32 + layout.profileName.size() + 32);
  text.push_back('\n');
  append(text, layout.profileName);
  text.push_back('\n');
  const std::string count = std::to_string(profile.size());
  // A count longer than lengthWidth is written unpadded, so the field widens.
  text.insert(text.end(), layout.lengthWidth > count.size() ? layout.lengthWidth - count.size() : 0,
              ' ');
  append(text, count);
  text.push_back('\n');
  std::size_t written = 0;
  for (const std::uint8_t byte : profile) {
    for (const int nibble : {byte >> 4, byte & 0x0F}) {
      // written != 0 keeps a break from preceding the first digit. No break follows the last
      // digit, since `trailing` supplies the line end.
      if (layout.hexPerLine != 0 && written != 0 && written % layout.hexPerLine == 0) {
        text.push_back('\n');
      }
      text.push_back(static_cast<std::uint8_t>(digits[static_cast<std::size_t>(nibble)]));
      ++written;
    }
  }
  append(text, layout.trailing);
  return text;
}

}  // namespace

std::string_view pngChunkTypeName(PngChunkType type) {
  for (const ChunkName& c : kChunkNames) {
    if (c.type == type) return c.name;
  }
  return {};
}

// Feeds zlib's crc32 in pieces of at most kZlibStep, because its length parameter is a uInt.
// Continuing from `crc` lets a CRC over several spans equal the CRC over their concatenation.
std::uint32_t pngCrc(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  uLong value = crc;
  for (std::size_t at = 0; at < bytes.size(); at += kZlibStep) {
    const std::size_t step = std::min(kZlibStep, bytes.size() - at);
    value = crc32(value, bytes.subspan(at, step).data(), static_cast<uInt>(step));
  }
  return static_cast<std::uint32_t>(value);
}

// The length and the CRC are written big-endian, as PNG stores them.
std::vector<std::uint8_t> makePngChunk(std::string_view type, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> chunk;
  chunk.reserve(data.size() + kPngChunkOverhead);
  const auto length = static_cast<std::uint32_t>(data.size());
  for (const int shift : {24, 16, 8, 0}) {
    chunk.push_back(static_cast<std::uint8_t>(length >> shift));
  }
  append(chunk, type);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers type and data, so the 4-byte length field is skipped.
  const std::uint32_t crc = pngCrc(std::span(chunk).subspan(4));
  for (const int shift : {24, 16, 8, 0}) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
  return chunk;
}

std::optional<std::size_t> pngXmpTextOffset(std::span<const std::uint8_t> data) {
  std::size_t at = 0;
  const std::optional<std::string> keyword = zeroTerminated(data, at);
  if (!keyword || *keyword != kPngXmpKeyword) return std::nullopt;
  bytes::ByteReader fields(data);
  // The method byte means nothing while the flag says the text is stored as it is.
  const std::uint8_t flag = fields.u8(at);
  // A nonzero flag, meaning compressed text, gives nullopt.
  if (fields.failed() || flag != 0) return std::nullopt;
  // Steps over the flag and the method byte.
  at += 2;
  const std::optional<std::string> language = zeroTerminated(data, at);
  // The translated keyword is only skipped, but both fields need their zero. The offset may equal
  // data.size() when the text is empty.
  if (!language || !zeroTerminated(data, at)) return std::nullopt;
  return at;
}

std::size_t RawProfile::tiffOffset() const { return hasExifPrefix(bytes) ? kExifPrefix.size() : 0; }

RawProfile decodeRawProfileChunk(std::span<const std::uint8_t> chunk) {
  RawProfile profile;
  // Every return goes through `finish`, so a status other than Decoded never comes with partial
  // bytes or runs.
  const auto finish = [&profile](RawProfileStatus status) {
    profile.status = status;
    if (status != RawProfileStatus::Decoded) {
      profile.bytes.clear();
      profile.digitRuns.clear();
    }
    return std::move(profile);
  };
  bytes::ByteReader r(chunk);
  // The length and the type are both read before r.failed() is checked once for them.
  const std::uint32_t length = r.u32(0);
  // Finds the chunk's type by its four characters. eXIf is turned away below because it holds no
  // text.
  const auto known = std::ranges::find(kChunkNames, asText(r.bytes(4, 4)), &ChunkName::name);
  if (r.failed() || known == std::end(kChunkNames) || known->type == PngChunkType::Exif) {
    return finish(RawProfileStatus::NotRawProfile);
  }
  // Takes the data as the length field states it. A chunk shorter than header plus length is
  // Malformed, and the CRC behind the data is not read.
  const std::span<const std::uint8_t> data = r.bytes(kPngChunkHeader, length);
  if (r.failed()) return finish(RawProfileStatus::Malformed);
  RawProfileLayout& layout = profile.layout;
  layout.type = known->type;
  std::size_t at = 0;
  const std::optional<std::string> keyword = zeroTerminated(data, at);
  // Only the exif and APP1 keywords count. Any other text chunk is NotRawProfile, not an error.
  if (!keyword || (*keyword != kRawProfileExifKeyword && *keyword != kRawProfileApp1Keyword)) {
    return finish(RawProfileStatus::NotRawProfile);
  }
  layout.keyword = *keyword;

  bytes::ByteReader fields(data);
  if (layout.type == PngChunkType::CompressedText) {
    // A zTXt chunk has one method byte, which must be zlib's 0.
    if (fields.u8(at) != kZlibMethod || fields.failed()) return finish(RawProfileStatus::Malformed);
    layout.compression = PngTextCompression::Zlib;
    ++at;
  } else if (layout.type == PngChunkType::InternationalText) {
    // An iTXt chunk has a compression flag and a method, then a language tag and a translated
    // keyword, each ending with a zero. The method is checked only when the flag says compressed.
    const std::uint8_t flag = fields.u8(at);
    const std::uint8_t method = fields.u8(at + 1);
    if (fields.failed() || flag > kItxtCompressed ||
        (flag == kItxtCompressed && method != kZlibMethod)) {
      return finish(RawProfileStatus::Malformed);
    }
    layout.compression =
        flag == kItxtCompressed ? PngTextCompression::Zlib : PngTextCompression::None;
    at += 2;
    const std::optional<std::string> language = zeroTerminated(data, at);
    const std::optional<std::string> translated =
        language ? zeroTerminated(data, at) : std::nullopt;
    // A missing language leaves `translated` as nullopt too, so this one check covers both fields.
    if (!translated) return finish(RawProfileStatus::Malformed);
    layout.language = *language;
    layout.translatedKeyword = *translated;
  }

  // Everything behind the fields is the stored text, compressed or not.
  const std::span<const std::uint8_t> stored = fields.upTo(at, data.size());
  if (layout.compression == PngTextCompression::None) {
    const RawProfileStatus status = parseProfileText(asText(stored), profile);
    // The runs were counted in the text, which begins behind the chunk header and the fields.
    for (HexDigitRun& run : profile.digitRuns) run.chunkOffset += kPngChunkHeader + at;
    return finish(status);
  }
  std::vector<std::uint8_t> text;
  // A text past the size limit is TooLarge. Every other zlib failure is InflateFailed.
  switch (inflateText(stored, text)) {
    case Inflated::Done: {
      const RawProfileStatus status = parseProfileText(asText(text), profile);
      // Digits of the inflated text have no place in the chunk.
      profile.digitRuns.clear();
      return finish(status);
    }
    case Inflated::TooLarge:
      return finish(RawProfileStatus::TooLarge);
    case Inflated::Failed:
      break;
  }
  return finish(RawProfileStatus::InflateFailed);
}

std::optional<std::vector<ChunkEdit>> rawProfileDigitEdits(std::span<const std::uint8_t> chunk,
                                                           std::span<const std::uint8_t> profile) {
  // Decodes the chunk again for its old bytes and digit runs. The byte count must match, because
  // digits are only replaced, never added or removed.
  const RawProfile decoded = decodeRawProfileChunk(chunk);
  if (decoded.status != RawProfileStatus::Decoded ||
      decoded.layout.compression != PngTextCompression::None ||
      decoded.bytes.size() != profile.size()) {
    return std::nullopt;
  }
  // A working copy of the chunk. The edits are found afterwards by comparing it with `chunk`.
  std::vector<std::uint8_t> written(chunk.begin(), chunk.end());
  const std::string_view digits = decoded.layout.upperCaseHex ? kUpperHexDigits : kLowerHexDigits;
  std::size_t run = 0;
  // Where digit `digit` lies in the chunk; runs are searched forward, as digits are asked for in
  // order.
  const auto digitOffset = [&](std::size_t digit) {
    while (digit >= decoded.digitRuns[run].firstDigit + decoded.digitRuns[run].count) ++run;
    // Every digit below 2 × size lies in some run, since decoding found them all. With runs {0,
    // 30, 72} and {72, 103, 72}, digit 75 moves to the second run and lies at 103 + 3 = 106.
    const HexDigitRun& r = decoded.digitRuns[run];
    return r.chunkOffset + (digit - r.firstDigit);
  };
  for (std::size_t i = 0; i < profile.size(); ++i) {
    // Unchanged bytes keep their digits exactly, letter case included.
    if (profile[i] == decoded.bytes[i]) continue;
    for (const std::size_t digit : {2 * i, 2 * i + 1}) {
      // Even digits carry the high nibble, odd digits the low one.
      const int nibble = digit % 2 == 0 ? profile[i] >> 4 : profile[i] & 0x0F;
      written[digitOffset(digit)] =
          static_cast<std::uint8_t>(digits[static_cast<std::size_t>(nibble)]);
    }
  }
  std::vector<ChunkEdit> edits;
  // Changed positions next to each other merge into one edit. Changes at 40, 41 and 43 give one
  // two-byte edit at 40 and one one-byte edit at 43. The CRC bytes are left as they are in
  // `chunk`.
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == chunk[i]) continue;
    if (edits.empty() || edits.back().offset + edits.back().expected.size() != i) {
      edits.push_back({i, {}, {}});
    }
    edits.back().expected.push_back(chunk[i]);
    edits.back().replacement.push_back(written[i]);
  }
  // Empty when the profile equals the decoded bytes.
  return edits;
}

std::vector<std::uint8_t> encodeRawProfileChunk(const RawProfileLayout& layout,
                                                std::span<const std::uint8_t> profile) {
  std::vector<std::uint8_t> data;
  // Writes the fields in the order decodeRawProfileChunk reads them.
  append(data, layout.keyword);
  appendZero(data);
  if (layout.type == PngChunkType::CompressedText) {
    data.push_back(kZlibMethod);
  } else if (layout.type == PngChunkType::InternationalText) {
    const bool compressed = layout.compression == PngTextCompression::Zlib;
    // For iTXt, the method byte is 0 even when the text is stored uncompressed.
    data.push_back(compressed ? kItxtCompressed : 0);
    data.push_back(kZlibMethod);
    append(data, layout.language);
    appendZero(data);
    append(data, layout.translatedKeyword);
    appendZero(data);
  }
  const std::vector<std::uint8_t> text = profileText(layout, profile);
  // zTXt is deflated whatever layout.compression says, and tEXt never is.
  const bool deflated = layout.type == PngChunkType::CompressedText ||
                        (layout.type == PngChunkType::InternationalText &&
                         layout.compression == PngTextCompression::Zlib);
  if (deflated) {
    const std::optional<std::vector<std::uint8_t>> compressed = deflateText(text);
    // An empty vector signals that compression failed; no partial chunk is returned.
    if (!compressed) return {};
    data.insert(data.end(), compressed->begin(), compressed->end());
  } else {
    data.insert(data.end(), text.begin(), text.end());
  }
  // makePngChunk adds the length and computes the CRC over the new type and data.
  return makePngChunk(pngChunkTypeName(layout.type), data);
}

}  // namespace tavik::media
