#include "app/CommandLineDate.h"

#include "engine/DateTextChange.h"
#include "engine/RememberedDates.h"
#include "settings/Settings.h"

namespace tavik::app {

int RunCommandLineDate(platform::FileSystem& fs, const std::string& defaultSettingsPath,
                       std::string_view dateText, const std::string& path, std::ostream& errors) {
  engine::SilentUserInterface quiet;
  engine::Engine engine(fs, quiet);
  settings::Settings settings(fs, engine.options);
  settings.InitSettingsNow(defaultSettingsPath);

  const engine::SetDateResult result = engine::setdate(engine, dateText, path);
  if (!result.written) errors << "tavik: " << result.error << '\n';

  engine::DiscardRemembered(engine);
  engine.undo.DiscardUndoHistory();
  if (!settings.SaveOnExit()) {
    errors << "tavik: cannot write the settings file \"" << settings.defaultPath() << "\"\n";
  }
  return result.written ? 0 : 1;
}

}  // namespace tavik::app
