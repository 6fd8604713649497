#include "i18n/MoCatalogue.h"

#include <algorithm>

namespace tavik::i18n {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kSwappedMagic = 0xDE120495;
// Major revisions 0 and 1 share the layout read here; 1 only adds tables this reader ignores.
constexpr std::uint32_t kHighestMajorRevision = 1;

constexpr std::uint64_t kOffsetCount = 8;
constexpr std::uint64_t kOffsetOriginals = 12;
constexpr std::uint64_t kOffsetTranslations = 16;
constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kTableEntrySize = 8;

// Reads 32-bit words of either byte order. A read outside the bytes yields 0 and sets a sticky
// failure, so the parser reads straight through and checks once.
class WordReader {
 public:
  WordReader(std::span<const std::uint8_t> bytes, bool bigEndian)
      : m_bytes(bytes), m_bigEndian(bigEndian) {}

  std::uint32_t word(std::uint64_t offset) {
    if (offset > m_bytes.size() || m_bytes.size() - offset < 4) {
      m_failed = true;
      return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::size_t at = static_cast<std::size_t>(offset) + (m_bigEndian ? i : 3 - i);
      value = (value << 8) | m_bytes[at];
    }
    return value;
  }

  // The text of `length` bytes at `offset`, which the file must follow with a NUL.
  std::string_view text(std::uint32_t length, std::uint32_t offset) {
    const std::uint64_t end = std::uint64_t{offset} + length;
    if (end >= m_bytes.size() || m_bytes[static_cast<std::size_t>(end)] != 0) {
      m_failed = true;
      return {};
    }
    return {reinterpret_cast<const char*>(m_bytes.data()) + offset, length};
  }

  bool failed() const { return m_failed; }

 private:
  std::span<const std::uint8_t> m_bytes;
  bool m_bigEndian;
  bool m_failed = false;
};

// A plural entry holds its forms one after another, separated by NULs.
std::string_view firstForm(std::string_view text) { return text.substr(0, text.find('\0')); }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
  return result;
}

// True when the header's Content-Type field names the UTF-8 character set.
bool declaresUtf8(std::string_view header) {
  const std::string text = lowered(header);
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    const std::string_view line = std::string_view(text).substr(lineStart, lineEnd - lineStart);
    if (line.starts_with("content-type:")) {
      const auto charset = line.find("charset=");
      if (charset == std::string_view::npos) return false;
      std::string_view name = line.substr(charset + 8);
      name = name.substr(0, name.find_first_of("; \t\r"));
      return name == "utf-8" || name == "utf8";
    }
    lineStart = lineEnd + 1;
  }
  return false;
}

}  // namespace

std::optional<MoCatalogue> MoCatalogue::parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  const std::uint32_t magic = WordReader(bytes, false).word(0);
  if (magic != kMagic && magic != kSwappedMagic) return std::nullopt;
  WordReader reader(bytes, magic == kSwappedMagic);
  if ((reader.word(4) >> 16) > kHighestMajorRevision) return std::nullopt;

  const std::uint64_t count = reader.word(kOffsetCount);
  const std::uint64_t originals = reader.word(kOffsetOriginals);
  const std::uint64_t translations = reader.word(kOffsetTranslations);
  // Both tables must lie inside the bytes before anything is allocated for them.
  for (const std::uint64_t table : {originals, translations}) {
    if (table > bytes.size() || count > (bytes.size() - table) / kTableEntrySize) {
      return std::nullopt;
    }
  }

  MoCatalogue catalogue;
  catalogue.m_entries.reserve(static_cast<std::size_t>(count));
  bool utf8 = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t o = originals + i * kTableEntrySize;
    const std::uint64_t t = translations + i * kTableEntrySize;
    const std::string_view key = reader.text(reader.word(o), reader.word(o + 4));
    const std::string_view value = reader.text(reader.word(t), reader.word(t + 4));
    if (reader.failed()) return std::nullopt;
    if (key.empty() && !utf8) utf8 = declaresUtf8(value);
    catalogue.m_entries.push_back(
        Entry{std::string(firstForm(key)), std::string(firstForm(value))});
  }
  if (!utf8) return std::nullopt;

  catalogue.m_byKey.resize(catalogue.m_entries.size());
  for (std::size_t i = 0; i < catalogue.m_byKey.size(); ++i) catalogue.m_byKey[i] = i;
  std::stable_sort(catalogue.m_byKey.begin(), catalogue.m_byKey.end(),
                   [&entries = catalogue.m_entries](std::size_t a, std::size_t b) {
                     return entries[a].key < entries[b].key;
                   });
  return catalogue;
}

std::optional<std::string_view> MoCatalogue::lookup(std::string_view key) const {
  const auto it = std::lower_bound(
      m_byKey.begin(), m_byKey.end(), key,
      [this](std::size_t index, std::string_view k) { return m_entries[index].key < k; });
  if (it == m_byKey.end() || m_entries[*it].key != key || m_entries[*it].value.empty()) {
    return std::nullopt;
  }
  return std::string_view(m_entries[*it].value);
}

}  // namespace tavik::i18n
