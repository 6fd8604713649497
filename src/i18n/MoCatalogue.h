// A GNU MO message catalogue, read from its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::i18n {

class MoCatalogue {
 public:
  struct Entry {
    std::string key;    // the original text; for a plural entry its singular form
    std::string value;  // the translation; for a plural entry its first form
  };

  // Reads a catalogue in either byte order. Nullopt when the bytes are not a well-formed
  // catalogue (bad magic number or revision, a table or text outside the bytes, a text without
  // its terminating NUL) or when its header entry does not declare the UTF-8 character set: such
  // a catalogue is not used at all.
  static std::optional<MoCatalogue> parse(std::span<const std::uint8_t> bytes);

  // The translation of `key`; nullopt when there is none (an empty translation counts as none).
  // With duplicate keys, the first in the file wins.
  std::optional<std::string_view> lookup(std::string_view key) const;

  // Every entry in file order, the header entry (empty key) included.
  const std::vector<Entry>& entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
  std::vector<std::size_t> m_byKey;  // indices into m_entries, ordered by key
};

}  // namespace tavik::i18n
