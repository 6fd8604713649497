// Fuzz target of the sidecar reader and rewrite. The input is a sidecar file. Every date read holds
// its text at its offset, in file order, and the sidecar's date is one of them. Each rewrite
// fails where the read did (a new date also where the dates it adds pass the limit); a rewritten
// file reads back, holds one date more for each date it added or filled, and a second rewrite with
// the same new date leaves it as it is.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/xmp/XmpSidecar.h"

namespace {

using namespace tavik::media;

void check(bool condition) {
  if (!condition) std::abort();
}

bool holdsAt(std::span<const std::uint8_t> bytes, std::size_t offset, const std::string& text) {
  if (offset > bytes.size() || text.size() > bytes.size() - offset) return false;
  const auto held = bytes.subspan(offset, text.size());
  return std::equal(text.begin(), text.end(), held.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

SidecarDates checkedRead(std::span<const std::uint8_t> bytes) {
  SidecarDates read = readSidecarDates(bytes);
  check(read.status == SidecarStatus::Ok || read.dates.empty());
  std::size_t end = 0;
  for (const XmpDateProperty& p : read.dates) {
    check(p.which == XmpDateName::ExifDateTimeOriginal ||
          p.which == XmpDateName::PhotoshopDateCreated || p.which == XmpDateName::XmpCreateDate ||
          p.which == XmpDateName::XmpModifyDate);
    check(!p.text.empty() && p.offset >= end && holdsAt(bytes, p.offset, p.text));
    check(parseXmpDate(p.text) == p.value);
    end = p.offset + p.text.size();
  }
  if (const std::optional<XmpDateProperty> date = sidecarDate(read)) {
    check(date->value.has_value());
    check(std::any_of(read.dates.begin(), read.dates.end(),
                      [&](const XmpDateProperty& p) { return p.offset == date->offset; }));
  }
  return read;
}

const XmpNewDate kNewDates[] = {
    {2021, 2, 3, 4, 5, 6, 789'000'000, 3'600},
    {9999, 12, 31, 23, 59, 59, 999'999'999, -12 * 3'600},
    {1, 1, 1, 0, 0, 0, 0, std::nullopt},
};

const DateShift kShifts[] = {
    {3'600'000, {2020, 1, 1}, {2020, 1, 1}},
    {-86'400'000, {2020, 3, 1}, {2020, 2, 29}},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> input(data, data + size);
  const SidecarDates read = checkedRead(input);

  for (const XmpNewDate& date : kNewDates) {
    const SidecarRewrite rewrite = rewriteSidecar(input, date);
    // Dates added beyond the limit would make a file that does not read back.
    check(rewrite.status == read.status ||
          (read.status == SidecarStatus::Ok && rewrite.status == SidecarStatus::LimitReached));
    if (rewrite.status != SidecarStatus::Ok) {
      check(rewrite.bytes.empty() && rewrite.written.empty());
      continue;
    }
    const SidecarDates again = checkedRead(rewrite.bytes);
    check(again.status == SidecarStatus::Ok);
    const auto filled = std::count_if(rewrite.written.begin(), rewrite.written.end(),
                                      [](const SidecarWrite& w) { return w.oldText.empty(); });
    check(again.dates.size() == read.dates.size() + static_cast<std::size_t>(filled));
    check(again.forExtension == read.forExtension);
    if (!rewrite.written.empty()) check(sidecarDate(again).has_value());
    check(rewriteSidecar(rewrite.bytes, date).bytes == rewrite.bytes);
  }

  for (const DateShift& shift : kShifts) {
    const SidecarRewrite rewrite = rewriteSidecar(input, shift);
    check(rewrite.status == read.status);
    if (rewrite.status != SidecarStatus::Ok) continue;
    check(std::none_of(rewrite.written.begin(), rewrite.written.end(),
                       [](const SidecarWrite& w) { return w.added || w.oldText.empty(); }));
    if (rewrite.written.empty()) check(rewrite.bytes == input);
    const SidecarDates again = checkedRead(rewrite.bytes);
    check(again.status == SidecarStatus::Ok && again.dates.size() == read.dates.size());
  }
  return 0;
}
