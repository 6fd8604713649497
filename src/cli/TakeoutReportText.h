// The part of a dry run's report that tells how the photo export's sidecars paired: each media
// file with its sidecar and the date it takes, then the media files without a sidecar, then the
// sidecars without a file.
#pragma once

#include <string>
#include <string_view>

#include "engine/TakeoutSource.h"

namespace tavik::cli {

// Lines ending in "\n"; paths as the user gives them (shownPath). Dates are local, as every date
// of the report; "-" for a sidecar without a capture time. Empty for an empty report.
std::string takeoutReportText(const engine::TakeoutReport& report,
                              std::string_view activeConversion);

}  // namespace tavik::cli
