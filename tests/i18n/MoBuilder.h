// Builds GNU MO catalogues in memory for tests: the tables first, then every text with its
// terminating NUL, entries in the order given (no sorting, so tests can build odd files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bytes/ByteReader.h"

namespace tavik::i18n::testing {

struct MoEntry {
  std::string key;
  std::string value;
};

inline constexpr const char* kUtf8Header =
    "Project-Id-Version: test\nContent-Type: text/plain; charset=UTF-8\n";

std::vector<std::uint8_t> BuildMo(const std::vector<MoEntry>& entries,
                                  bytes::ByteOrder order = bytes::ByteOrder::Little);

// Overwrites the 32-bit word at `offset`.
void PutWord(std::vector<std::uint8_t>& mo, std::size_t offset, std::uint32_t value,
             bytes::ByteOrder order = bytes::ByteOrder::Little);

// Offsets of the header words and tables that BuildMo writes.
inline constexpr std::size_t kRevisionOffset = 4;
inline constexpr std::size_t kCountOffset = 8;
inline constexpr std::size_t kOriginalsOffset = 12;
inline constexpr std::size_t kTranslationsOffset = 16;
inline constexpr std::size_t kFirstTableOffset = 28;

}  // namespace tavik::i18n::testing
