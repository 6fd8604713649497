#include "MoBuilder.h"

namespace tavik::i18n::testing {

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value,
             bool bigEndian) {
  if (bytes.size() < offset + 4) bytes.resize(offset + 4);
  for (std::size_t i = 0; i < 4; ++i) {
    const unsigned shift = static_cast<unsigned>(bigEndian ? 24 - 8 * i : 8 * i);
    bytes[offset + i] = static_cast<std::uint8_t>(value >> shift);
  }
}

std::vector<std::uint8_t> BuildMo(const std::vector<MoEntry>& entries, bool bigEndian) {
  const auto count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = kFirstTableOffset;
  const std::uint32_t translations = originals + 8 * count;
  std::uint32_t textAt = translations + 8 * count;

  std::vector<std::uint8_t> bytes;
  PutWord(bytes, 0, 0x950412DE, bigEndian);
  PutWord(bytes, kRevisionOffset, 0, bigEndian);
  PutWord(bytes, kCountOffset, count, bigEndian);
  PutWord(bytes, kOriginalsOffset, originals, bigEndian);
  PutWord(bytes, kTranslationsOffset, translations, bigEndian);
  PutWord(bytes, 20, 0, bigEndian);  // no hash table
  PutWord(bytes, 24, textAt, bigEndian);

  std::string texts;
  auto place = [&](std::size_t tableEntry, const std::string& text) {
    PutWord(bytes, tableEntry, static_cast<std::uint32_t>(text.size()), bigEndian);
    PutWord(bytes, tableEntry + 4, textAt, bigEndian);
    texts += text;
    texts += '\0';
    textAt += static_cast<std::uint32_t>(text.size() + 1);
  };
  for (std::uint32_t i = 0; i < count; ++i) place(originals + 8 * i, entries[i].key);
  for (std::uint32_t i = 0; i < count; ++i) place(translations + 8 * i, entries[i].value);
  bytes.insert(bytes.end(), texts.begin(), texts.end());
  return bytes;
}

}  // namespace tavik::i18n::testing
