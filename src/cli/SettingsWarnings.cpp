#include "cli/SettingsWarnings.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "i18n/Tr.h"

namespace tavik::cli {
namespace {

using i18n::tr;
using Filling = std::pair<std::string_view, std::string_view>;

// A hand-edited file may hold anything; none of it may steer the terminal.
std::string printable(std::string text) {
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, '?');
  return text;
}

// Replaces the placeholders of `text` in one pass, so that a file name or value holding
// something like a placeholder is shown as it is.
std::string filled(std::string_view text, std::initializer_list<Filling> fillings) {
  std::string result;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto match = std::find_if(fillings.begin(), fillings.end(), [&](const Filling& f) {
      return text.substr(pos).starts_with(f.first);
    });
    if (match == fillings.end()) {
      result += text[pos++];
    } else {
      result += match->second;
      pos += match->first.size();
    }
  }
  return result;
}

}  // namespace

std::vector<std::string> SettingsWarnings(const settings::Settings& settings) {
  const std::string file = printable(settings.store().fileName());
  std::vector<std::string> lines;
  for (const settings::UnknownSetting& unknown : settings.unknownValues()) {
    lines.push_back(
        filled(tr("%n%: %t% has the unknown value \"%s%\"; its default is used."),
               {{"%n%", file}, {"%t%", unknown.key}, {"%s%", printable(unknown.value)}}));
  }
  if (settings::IsNewerSettingsVersion(settings.lastReadVersion())) {
    lines.push_back(
        filled(tr("%n% was written by a newer Tavik (settings version %s%); this version reads "
                  "only the settings it knows."),
               {{"%n%", file}, {"%s%", printable(settings.lastReadVersion())}}));
  }
  return lines;
}

std::string BrokenSettingsWarning(const std::string& fileName) {
  return filled(tr("%n% is no settings file (it has no section \"Tavik Settings\"); the built-in "
                   "defaults are used."),
                {{"%n%", printable(fileName)}});
}

}  // namespace tavik::cli
