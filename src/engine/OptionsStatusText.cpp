#include "engine/OptionsStatusText.h"

#include "engine/OptionTable.h"
#include "i18n/Tr.h"

namespace tavik::engine {

std::string OptionLetters(std::string_view checked) {
  std::string letters;
  std::string group;
  const auto endGroup = [&] {
    if (!letters.empty() && !group.empty()) letters += ' ';
    letters += group;
    group.clear();
  };
  for (char c : kStatusLetterLayout) {
    if (c == ' ') {
      endGroup();
    } else if (checked.find(c) != std::string_view::npos) {
      group += c;
    }
  }
  endGroup();
  return letters;
}

std::string OptionsStatusText(std::string_view letters) {
  if (letters.empty()) return i18n::tr("Options: none");
  return i18n::tr("Options:") + " " + std::string(letters);
}

}  // namespace tavik::engine
