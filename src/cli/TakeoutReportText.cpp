#include "cli/TakeoutReportText.h"

#include "engine/Conversion.h"
#include "platform/FileTime.h"
#include "platform/PathForm.h"

namespace tavik::cli {

std::string takeoutReportText(const engine::TakeoutReport& report,
                              std::string_view activeConversion) {
  std::string text;
  if (!report.paired.empty()) text += "Paired with a sidecar of the photo export:\n";
  for (const engine::TakeoutReport::Paired& pair : report.paired) {
    const std::string date =
        pair.instant ? engine::formatDisplayDateTime(engine::ConvertFromFileTime(
                           activeConversion, platform::fileTimeFromStamp(*pair.instant)))
                     : "-";
    text += platform::shownPath(pair.media) + '\t' + platform::shownPath(pair.sidecar) + '\t' +
            date + '\n';
  }
  if (!report.withoutSidecar.empty()) text += "Without a sidecar:\n";
  for (const std::string& path : report.withoutSidecar) text += platform::shownPath(path) + '\n';
  if (!report.sidecarsWithoutFile.empty()) text += "Sidecars without a file:\n";
  for (const std::string& path : report.sidecarsWithoutFile) {
    text += platform::shownPath(path) + '\n';
  }
  return text;
}

}  // namespace tavik::cli
