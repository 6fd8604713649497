// Whether the program runs under Wine rather than on Windows itself: tests that meet one of
// Wine's differences say so and are skipped there.
#pragma once

namespace tavik::platform {

bool runningUnderWine();

}  // namespace tavik::platform
