// How a run takes its dates and what it writes, in words: for the status line, where the letters
// of the options alone hide an option saved by an earlier session, and for the preview of a run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/Options.h"
#include "i18n/Tr.h"

namespace tavik::engine {

// The names of the kinds of date, in DateKind order: catalogue keys.
inline constexpr std::array<std::string_view, kDateKindCount> kDateKindNames = {
    i18n::trNoop("Created"),
    i18n::trNoop("Modified"),
    i18n::trNoop("Last access"),
    i18n::trNoop("EXIF Date Time"),
    i18n::trNoop("EXIF Date Time Original"),
    i18n::trNoop("EXIF Date Time Digitized"),
};

// The name of a kind of date: "Created", "Modified", "Last access", "EXIF Date Time" ..., in the
// current language.
std::string DateKindName(DateKind kind);

// Where each item's new date comes from: a kind of date ("EXIF Date Time Original"), each
// target's own date, or an item source ("the date in the file name"), in the current language.
std::string SourceWords(const OptionSet& options);

// The kinds the run writes, joined by ", ", the XMP sidecar last; "none" when there are none.
std::string TargetWords(const OptionSet& options);

// The options that change how a run takes its dates, joined by ", ": "each file's own date" when
// `ownDate`, and the increase per file ("+1 h per file", "+2 d 30 s per file") unless every
// amount is 0; empty when the run gives every item the date of the main window.
std::string DateRuleWords(bool ownDate, const IncreaseAmounts& increase);

}  // namespace tavik::engine
