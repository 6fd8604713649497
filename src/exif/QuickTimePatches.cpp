/*
 * Turns the QuickTime dates read from a file and a target instant into a list of byte patches
 * sorted by offset. Creation planning patches the creation header times first and then the
 * creation date texts, each text keeping its own shape and zone. Modification planning patches
 * only the modification header times. Values that already equal the target give no patch, and
 * texts without a parsed date come back as left. Any status other than Ok yields a plan with no
 * patches.
 */
#include "exif/QuickTimePatches.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "exif/QuickTimeTime.h"

namespace tavik::exif {
namespace {

// Writes the low `width` bytes of value, most significant first: 0x0102 at width 4 gives 00 00 01
// 02.
std::vector<std::uint8_t> bigEndian(std::uint64_t value, int width) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width));
  for (int i = width - 1; i >= 0; --i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
  return bytes;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Adds a patch for each header time of `kind` that does not hold the instant yet.
QuickTimePlanStatus planHeaderTimes(const QuickTimeDates& dates, QuickTimeTimeKind kind,
                                    const platform::TimeStamp& instant,
                                    std::vector<platform::BytePatch>& patches) {
  // Computed once; a missing value fails the plan only when a field of this kind exists, so an
  // instant before the epoch with no such field still plans Ok.
  const std::optional<std::uint64_t> seconds = quickTimeFromTimeStamp(instant);
  for (const QuickTimeHeaderTime& field : dates.headerTimes) {
    if (field.kind != kind) continue;
    if (!seconds) return QuickTimePlanStatus::BeforeEpoch;
    // A 4-byte field cannot hold more than kMaxQuickTimeVersion0Seconds, so the whole plan fails
    // instead of writing a cut value.
    if (field.width == 4 && *seconds > kMaxQuickTimeVersion0Seconds) {
      return QuickTimePlanStatus::BeyondVersion0Range;
    }
    if (*seconds == field.seconds) continue;
    // Each patch holds the field offset, its current bytes and the new bytes, both at the field's
    // width.
    patches.push_back(
        {field.offset, bigEndian(field.seconds, field.width), bigEndian(*seconds, field.width)});
  }
  return QuickTimePlanStatus::Ok;
}

// Adds a patch for each creation date text of a known shape; the others are left.
QuickTimePlanStatus planCreationTexts(const QuickTimeDates& dates,
                                      const platform::TimeStamp& instant,
                                      std::int32_t zonelessOffsetSeconds,
                                      std::vector<platform::BytePatch>& patches,
                                      std::vector<QuickTimeText>& left) {
  for (const QuickTimeText& text : dates.texts) {
    if (text.kind != QuickTimeTextKind::CreationDate) continue;
    // A text whose date was not parsed cannot be rewritten in its own shape, so it is handed back
    // in left.
    if (!text.date) {
      left.push_back(text);
      continue;
    }
    const QuickTimeDateShape& shape = text.date->shape;
    // A text written without a zone takes the caller's zoneless offset; one with a zone keeps its
    // own offset.
    const std::int32_t offset =
        shape.zone == QuickTimeZoneForm::None ? zonelessOffsetSeconds : text.date->offsetSeconds;
    const std::optional<std::string> formatted = formatQuickTimeDate(shape, {instant, offset});
    if (!formatted) return QuickTimePlanStatus::BeyondYear9999;
    // The same shape must format to the same length, so a patch never shifts the bytes after it.
    assert(formatted->size() == text.text.size());
    if (*formatted == text.text) continue;
    patches.push_back({text.offset, bytesOf(text.text), bytesOf(*formatted)});
  }
  return QuickTimePlanStatus::Ok;
}

QuickTimePatchPlan finish(QuickTimePlanStatus status, std::vector<platform::BytePatch> patches,
                          std::vector<QuickTimeText> left) {
  QuickTimePatchPlan plan;
  plan.status = status;
  // A failed plan drops any patches gathered before the failure.
  if (status != QuickTimePlanStatus::Ok) return plan;
  // Header-time patches come before text patches in the vector, whatever their file offsets, so
  // they are ordered here.
  std::sort(patches.begin(), patches.end(),
            [](const platform::BytePatch& a, const platform::BytePatch& b) {
              return a.offset < b.offset;
            });
  plan.patches = std::move(patches);
  plan.leftTexts = std::move(left);
  return plan;
}

}  // namespace

QuickTimePatchPlan planQuickTimeCreationTime(const QuickTimeDates& dates,
                                             const platform::TimeStamp& instant,
                                             std::int32_t zonelessOffsetSeconds) {
  if (dates.status != QuickTimeStatus::Ok) return finish(QuickTimePlanStatus::NotRead, {}, {});
  std::vector<platform::BytePatch> patches;
  std::vector<QuickTimeText> left;
  QuickTimePlanStatus status =
      planHeaderTimes(dates, QuickTimeTimeKind::Creation, instant, patches);
  // Texts are planned only after the header times passed.
  if (status == QuickTimePlanStatus::Ok) {
    status = planCreationTexts(dates, instant, zonelessOffsetSeconds, patches, left);
  }
  return finish(status, std::move(patches), std::move(left));
}

QuickTimePatchPlan planQuickTimeModificationTime(const QuickTimeDates& dates,
                                                 const platform::TimeStamp& instant) {
  if (dates.status != QuickTimeStatus::Ok) return finish(QuickTimePlanStatus::NotRead, {}, {});
  std::vector<platform::BytePatch> patches;
  const QuickTimePlanStatus status =
      planHeaderTimes(dates, QuickTimeTimeKind::Modification, instant, patches);
  // No texts are planned here, so leftTexts stays empty.
  return finish(status, std::move(patches), {});
}

}  // namespace tavik::exif
