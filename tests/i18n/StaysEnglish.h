// Texts the program looks up that deliberately have no catalogue entry, so they read the same
// in every language: EXIF tag names, the conversion algorithm names and the about marker.
// A text looked up with tr() or trNoop() must be a key of default.po or stand here.
#pragma once

#include <array>
#include <string_view>

namespace tavik::i18n::testing {

inline constexpr std::array<std::string_view, 12> kStaysEnglish{
    "<AboutThisSoftware1.7.1>",
    "- EXIF Date Time",
    "- EXIF Date Time Original",
    "- EXIF Date Time Digitized",
    "- Date Time",
    "- Date Time Original",
    "- Date Time Digitized",
    "- FileTimeToLocalFileTime (Win95-Vista)",
    "- SystemTimeToTzSpecificLocalTime (Win7+)",
    "EXIF Date Time",
    "EXIF Date Time Original",
    "EXIF Date Time Digitized",
};

}  // namespace tavik::i18n::testing
