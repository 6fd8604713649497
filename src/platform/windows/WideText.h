// Text at the Windows boundary: Tavik keeps UTF-8, the system takes UTF-16. A name the system
// holds may not be valid UTF-16 (a surrogate without its pair); such a code unit travels inside
// Tavik as the three bytes UTF-8 would give it (the generalised form, WTF-8), so the name comes
// back to the system exactly as it was and is never replaced or dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavik::platform::windows {

// The UTF-16 of `text`; nullopt when it is not UTF-8 (its generalised form accepted).
std::optional<std::wstring> wideFromUtf8(std::string_view text);

// The UTF-8 of `text`; an unpaired surrogate is kept in the generalised form.
std::string utf8FromWide(std::wstring_view text);

// Whether `text` holds a surrogate without its pair, so it cannot be shown as it is.
bool hasUnpairedSurrogate(std::wstring_view text);

}  // namespace tavik::platform::windows
