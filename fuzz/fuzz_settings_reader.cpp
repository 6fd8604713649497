// Fuzz target of the settings reader: the input is a settings file read into the option set,
// written back and read again. Unknown lines and sections must survive, and what was read must
// read the same the second time.
//
// The seeds in corpus/fuzz_settings_reader are small settings files written by hand.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Options.h"
#include "platform/MemoryFileSystem.h"
#include "settings/IniDocument.h"
#include "settings/Settings.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavik;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  settings::IniDocument document;
  document.parse(text);
  settings::IniDocument again;
  again.parse(document.serialise());
  check(again.serialise() == document.serialise());

  platform::MemoryFileSystem fs;
  fs.addDirectory("/c");
  fs.addFile("/c/Tavik.ini", std::vector<std::uint8_t>(data, data + size));
  engine::OptionSet options;
  settings::Settings store(fs, options);
  if (store.ReadSettingsFile("/c/Tavik.ini", settings::LanguageKey::Included)) {
    const engine::OptionSet read = options;
    check(store.WriteSettingsFile("/c/Tavik.ini", settings::LanguageKey::Included));
    engine::OptionSet reread;
    settings::Settings second(fs, reread);
    check(second.ReadSettingsFile("/c/Tavik.ini", settings::LanguageKey::Included));
    check(reread.TargetSet() == read.TargetSet() && reread.SourceFlags() == read.SourceFlags());
    check(reread.GetIncreaseAmounts() == read.GetIncreaseAmounts());
  }
  return 0;
}
