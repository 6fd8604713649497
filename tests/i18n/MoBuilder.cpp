/*
 * Writes GNU MO files for the catalogue tests. PutWord stores one 32-bit word in either byte order
 * and grows the buffer as needed. BuildMo uses it to write the header, then a key table and a
 * translation table of (length, offset) pairs, then the text of every key and every value.
 */
#include "MoBuilder.h"

namespace tavik::i18n::testing {

void PutWord(std::vector<std::uint8_t>& mo, std::size_t offset, std::uint32_t value,
             bytes::ByteOrder order) {
  // Growing the buffer fills it with zeros, so header words may be written in any order.
  if (mo.size() < offset + 4) mo.resize(offset + 4);
  for (std::size_t i = 0; i < 4; ++i) {
    // The magic 0x950412DE is stored as 95 04 12 DE in big-endian order and as DE 12 04 95 in
    // little-endian order.
    const unsigned shift =
        static_cast<unsigned>(order == bytes::ByteOrder::Big ? 24 - 8 * i : 8 * i);
    mo[offset + i] = static_cast<std::uint8_t>(value >> shift);
  }
}

std::vector<std::uint8_t> BuildMo(const std::vector<MoEntry>& entries, bytes::ByteOrder order) {
  const auto count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = kFirstTableOffset;
  const std::uint32_t translations = originals + 8 * count;
  // With two entries: the key table starts at 28, the translation table at 44, and the texts at
  // 60.
  std::uint32_t textAt = translations + 8 * count;

  std::vector<std::uint8_t> mo;
  PutWord(mo, 0, 0x950412DE, order);
  PutWord(mo, kRevisionOffset, 0, order);
  PutWord(mo, kCountOffset, count, order);
  PutWord(mo, kOriginalsOffset, originals, order);
  PutWord(mo, kTranslationsOffset, translations, order);
  // Offset 20 holds a hash table size of 0, and offset 24 its offset, which points at the start of
  // the texts.
  PutWord(mo, 20, 0, order);  // no hash table
  PutWord(mo, 24, textAt, order);

  std::string texts;
  auto place = [&](std::size_t tableEntry, const std::string& text) {
    PutWord(mo, tableEntry, static_cast<std::uint32_t>(text.size()), order);
    PutWord(mo, tableEntry + 4, textAt, order);
    texts += text;
    texts += '\0';
    // Each length excludes the NUL while the next offset skips it: after "Cancel" at 60, the next
    // text starts at 67.
    textAt += static_cast<std::uint32_t>(text.size() + 1);
  };
  for (std::uint32_t i = 0; i < count; ++i) place(originals + 8 * i, entries[i].key);
  // All keys are placed before all values, so the file's last byte is the NUL of the last value.
  for (std::uint32_t i = 0; i < count; ++i) place(translations + 8 * i, entries[i].value);
  mo.insert(mo.end(), texts.begin(), texts.end());
  return mo;
}

}  // namespace tavik::i18n::testing
