#include "i18n/MoCatalogue.h"

#include <algorithm>

#include "bytes/ByteReader.h"

namespace tavik::i18n {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;
constexpr std::uint32_t kSwappedMagic = 0xDE120495;
// Major revisions 0 and 1 share the layout read here; 1 only adds tables this reader ignores.
constexpr std::uint32_t kHighestMajorRevision = 1;

constexpr std::uint64_t kOffsetRevision = 4;
constexpr std::uint64_t kOffsetCount = 8;
constexpr std::uint64_t kOffsetOriginals = 12;
constexpr std::uint64_t kOffsetTranslations = 16;
constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kTableEntrySize = 8;

// The text of `length` bytes at `offset`, which the file must follow with a NUL; nullopt when
// they do not lie inside the bytes or the NUL is missing.
std::optional<std::string_view> textAt(bytes::ByteReader& reader, std::uint32_t length,
                                       std::uint32_t offset) {
  const auto run = reader.bytes(offset, std::uint64_t{length} + 1);
  if (run.empty() || run.back() != 0) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(run.data()), length);
}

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
  const std::uint32_t magic = bytes::ByteReader(bytes, bytes::ByteOrder::Little).u32(0);
  if (magic != kMagic && magic != kSwappedMagic) return std::nullopt;
  bytes::ByteReader reader(
      bytes, magic == kSwappedMagic ? bytes::ByteOrder::Big : bytes::ByteOrder::Little);
  if ((reader.u32(kOffsetRevision) >> 16) > kHighestMajorRevision) return std::nullopt;

  const std::uint64_t count = reader.u32(kOffsetCount);
  const std::uint64_t originals = reader.u32(kOffsetOriginals);
  const std::uint64_t translations = reader.u32(kOffsetTranslations);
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
    const auto key = textAt(reader, reader.u32(o), reader.u32(o + 4));
    const auto value = textAt(reader, reader.u32(t), reader.u32(t + 4));
    if (!key || !value || reader.failed()) return std::nullopt;
    if (key->empty() && !utf8) utf8 = declaresUtf8(*value);
    catalogue.m_entries.push_back(
        Entry{std::string(firstForm(*key)), std::string(firstForm(*value))});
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
