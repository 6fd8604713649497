// The three dates of a photo's EXIF data, which every file's dates are read and written as: a
// video keeps its own dates in their stead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik::media {

enum class DateTag : std::uint8_t { DateTime, Original, Digitized };
inline constexpr std::size_t kDateTagCount = 3;
inline constexpr DateTag kDateTags[kDateTagCount] = {DateTag::DateTime, DateTag::Original,
                                                     DateTag::Digitized};

constexpr std::size_t indexOf(DateTag tag) { return static_cast<std::size_t>(tag); }

}  // namespace tavik::media
