// What a write changed in a file's content, kept so that the change can be taken back byte for
// byte: each splice names where in the file as written it lies, the bytes it wrote there and
// the bytes it replaced. An in-place patch is a splice of equal lengths; a file written anew
// (EXIF added, a compressed text chunk encoded again) is described by the few splices that turn
// its former content into the new one.
//
// In a backup file the change travels as one CSV cell: the splices in file order, separated by
// ";", each "OFFSET=FORMER>WRITTEN" with the offset in decimal and both byte runs in lower-case
// hex ("1234=3230313a>3230313b").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::engine {

struct ContentSplice {
  std::uint64_t offset = 0;           // in the file as written
  std::vector<std::uint8_t> former;   // what lay there before
  std::vector<std::uint8_t> written;  // what the write put there

  friend bool operator==(const ContentSplice&, const ContentSplice&) = default;
};

// Splices in ascending, non-overlapping order.
using ContentChange = std::vector<ContentSplice>;

// The change in-place patches make (their expected bytes are the former ones); patches that
// change nothing are left out.
ContentChange changeFromPatches(std::span<const platform::BytePatch> patches);

// The change that turns `former` into `written`: the common start and end are left out, and in
// between, where the lengths differ, the bytes are aligned at one end of the differing middle
// so that the length change becomes one splice and the bytes beside it become small splices of
// their own (an EXIF section that grew at its end, with its length field and a pointer changed).
// Where that does not describe the change in a few splices, the whole middle is one splice.
ContentChange changeFromRewrite(std::span<const std::uint8_t> former,
                                std::span<const std::uint8_t> written);

// The file's content size changes with the change: taking it back means writing the file anew.
bool changesLength(const ContentChange& change);

// The patches that take an in-place change back: each expects the written bytes and puts the
// former ones back.
std::vector<platform::BytePatch> reversePatches(const ContentChange& change);

// `content` with the change taken back, when every splice still finds its written bytes there;
// nullopt otherwise.
std::optional<std::vector<std::uint8_t>> withChangeTakenBack(std::span<const std::uint8_t> content,
                                                             const ContentChange& change);

// The CSV cell of a change, and back. An empty cell is no change; a cell that is not a valid
// change gives nullopt.
std::string formatContentCell(const ContentChange& change);
std::optional<ContentChange> parseContentCell(std::string_view cell);

}  // namespace tavik::engine
