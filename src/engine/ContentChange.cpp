#include "engine/ContentChange.h"

#include <algorithm>
#include <charconv>

namespace tavik::engine {
namespace {

// A change described by more splices than this is kept as one splice over its whole middle.
constexpr std::size_t kMaxSplices = 64;
// Differing bytes this close together make one splice.
constexpr std::size_t kJoinGap = 8;

using Bytes = std::span<const std::uint8_t>;

ContentSplice splice(std::uint64_t offset, Bytes former, Bytes written) {
  return {offset, {former.begin(), former.end()}, {written.begin(), written.end()}};
}

// The runs in which two spans of equal length differ, as splices at `base` + their position;
// nullopt when there are too many.
std::optional<ContentChange> differingRuns(Bytes former, Bytes written, std::uint64_t base) {
  ContentChange runs;
  std::size_t i = 0;
  while (i < former.size()) {
    if (former[i] == written[i]) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t end = i + 1;  // one past the last differing byte of the run
    for (std::size_t j = end; j < former.size() && j - end < kJoinGap; ++j) {
      if (former[j] != written[j]) end = j + 1;
    }
    if (runs.size() == kMaxSplices) return std::nullopt;
    runs.push_back(splice(base + start, former.subspan(start, end - start),
                          written.subspan(start, end - start)));
    i = end;
  }
  return runs;
}

std::size_t bytesHeld(const ContentChange& change) {
  std::size_t total = 0;
  for (const ContentSplice& s : change) total += s.former.size() + s.written.size();
  return total;
}

// The middle aligned at its start, its length change at its end; or the other way round.
enum class Aligned { AtStart, AtEnd };

std::optional<ContentChange> alignedChange(Bytes former, Bytes written, std::uint64_t base,
                                           Aligned aligned) {
  const std::size_t common = std::min(former.size(), written.size());
  const std::size_t formerRest = former.size() - common;
  const std::size_t writtenRest = written.size() - common;
  if (aligned == Aligned::AtStart) {
    auto change = differingRuns(former.first(common), written.first(common), base);
    if (!change) return std::nullopt;
    change->push_back(splice(base + common, former.subspan(common), written.subspan(common)));
    return change;
  }
  auto runs =
      differingRuns(former.subspan(formerRest), written.subspan(writtenRest), base + writtenRest);
  if (!runs) return std::nullopt;
  ContentChange change{splice(base, former.first(formerRest), written.first(writtenRest))};
  change.insert(change.end(), runs->begin(), runs->end());
  return change;
}

constexpr char kHex[] = "0123456789abcdef";

void appendHex(std::string& out, const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

std::optional<std::vector<std::uint8_t>> parseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::uint8_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (error != std::errc{} || end != text.data() + i + 2) return std::nullopt;
    bytes.push_back(value);
  }
  return bytes;
}

}  // namespace

ContentChange changeFromPatches(std::span<const platform::BytePatch> patches) {
  ContentChange change;
  for (const platform::BytePatch& patch : patches) {
    if (patch.expected == patch.replacement) continue;
    change.push_back({patch.offset, patch.expected, patch.replacement});
  }
  std::ranges::sort(change, {}, &ContentSplice::offset);
  return change;
}

ContentChange changeFromRewrite(std::span<const std::uint8_t> former,
                                std::span<const std::uint8_t> written) {
  const std::size_t shorter = std::min(former.size(), written.size());
  std::size_t prefix = 0;
  while (prefix < shorter && former[prefix] == written[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         former[former.size() - 1 - suffix] == written[written.size() - 1 - suffix]) {
    ++suffix;
  }
  const Bytes formerMiddle = former.subspan(prefix, former.size() - prefix - suffix);
  const Bytes writtenMiddle = written.subspan(prefix, written.size() - prefix - suffix);
  if (formerMiddle.empty() && writtenMiddle.empty()) return {};
  ContentChange whole{splice(prefix, formerMiddle, writtenMiddle)};
  if (formerMiddle.size() == writtenMiddle.size()) {
    return differingRuns(formerMiddle, writtenMiddle, prefix).value_or(whole);
  }
  if (formerMiddle.empty() || writtenMiddle.empty()) return whole;
  ContentChange best = whole;
  for (Aligned aligned : {Aligned::AtStart, Aligned::AtEnd}) {
    auto change = alignedChange(formerMiddle, writtenMiddle, prefix, aligned);
    if (change && bytesHeld(*change) < bytesHeld(best)) best = std::move(*change);
  }
  return best;
}

bool changesLength(const ContentChange& change) {
  return std::ranges::any_of(
      change, [](const ContentSplice& s) { return s.former.size() != s.written.size(); });
}

std::vector<platform::BytePatch> reversePatches(const ContentChange& change) {
  std::vector<platform::BytePatch> patches;
  for (const ContentSplice& s : change) patches.push_back({s.offset, s.written, s.former});
  return patches;
}

std::optional<std::vector<std::uint8_t>> withChangeTakenBack(std::span<const std::uint8_t> content,
                                                             const ContentChange& change) {
  std::vector<std::uint8_t> result;
  result.reserve(content.size());
  std::uint64_t at = 0;
  for (const ContentSplice& s : change) {
    if (s.offset < at || s.offset > content.size() ||
        s.written.size() > content.size() - s.offset ||
        !std::equal(s.written.begin(), s.written.end(),
                    content.begin() + static_cast<std::ptrdiff_t>(s.offset))) {
      return std::nullopt;
    }
    result.insert(result.end(), content.begin() + static_cast<std::ptrdiff_t>(at),
                  content.begin() + static_cast<std::ptrdiff_t>(s.offset));
    result.insert(result.end(), s.former.begin(), s.former.end());
    at = s.offset + s.written.size();
  }
  result.insert(result.end(), content.begin() + static_cast<std::ptrdiff_t>(at), content.end());
  return result;
}

std::string formatContentCell(const ContentChange& change) {
  std::string cell;
  for (const ContentSplice& s : change) {
    if (!cell.empty()) cell += ';';
    cell += std::to_string(s.offset);
    cell += '=';
    appendHex(cell, s.former);
    cell += '>';
    appendHex(cell, s.written);
  }
  return cell;
}

std::optional<ContentChange> parseContentCell(std::string_view cell) {
  ContentChange change;
  std::uint64_t end = 0;  // of the splice before, in the file as written
  while (!cell.empty()) {
    const std::size_t stop = std::min(cell.find(';'), cell.size());
    const std::string_view text = cell.substr(0, stop);
    cell.remove_prefix(stop == cell.size() ? stop : stop + 1);
    const std::size_t equals = text.find('=');
    const std::size_t arrow = text.find('>');
    if (equals == std::string_view::npos || arrow == std::string_view::npos || arrow < equals ||
        equals == 0) {
      return std::nullopt;
    }
    ContentSplice s;
    const auto [last, error] = std::from_chars(text.data(), text.data() + equals, s.offset);
    auto former = parseHex(text.substr(equals + 1, arrow - equals - 1));
    auto written = parseHex(text.substr(arrow + 1));
    if (error != std::errc{} || last != text.data() + equals || !former || !written ||
        s.offset < end || written->size() > UINT64_MAX - s.offset) {
      return std::nullopt;
    }
    s.former = std::move(*former);
    s.written = std::move(*written);
    end = s.offset + s.written.size();
    change.push_back(std::move(s));
  }
  return change;
}

}  // namespace tavik::engine
