/*
 * Builds the status line's options summary. OptionLetters walks five fixed groups of check marks
 * in order, keeps each checked item's letter and joins the non-empty groups with single blanks.
 * OptionsStatusText puts the translated heading before those letters.
 */
#include "ui/OptionsStatusText.h"

#include <array>
#include <utility>

#include "i18n/Tr.h"

namespace tavik::ui {

std::string OptionLetters(const OptionChecks& c) {
  using Letter = std::pair<bool, char>;
  // Groups shorter than four are filled with value-initialised pairs, whose false flag keeps their
  // null letter out.
  const std::array<std::array<Letter, 4>, 5> groups{{
      {{{c.OptOriginalTime, 'T'}, {c.OptIncreaseTime, 'I'}}},
      {{{c.OptHidden, 'H'},
        {c.OptSystem, 'Y'},
        {c.OptWriteProtected, 'W'},
        {c.OptSetDirCreateTime, 'C'}}},
      {{{c.OptUndo, 'U'}, {c.OptErrDetails, 'E'}, {c.OptLogDetails, 'L'}}},
      {{{c.OptToolsSetDirTime, 'D'}, {c.OptFilesFirst, 'F'}, {c.OptBreadthFirst, 'B'}}},
      {{{c.OptSaveSettings, 'Q'}}},
  }};
  std::string letters;
  for (const auto& group : groups) {
    std::string part;
    for (const auto& [checked, letter] : group) {
      if (checked) part += letter;
    }
    // A blank goes only between two non-empty parts. With H, U, E and Q checked, the empty first
    // and fourth groups leave "H UE Q".
    if (!letters.empty() && !part.empty()) letters += ' ';
    letters += part;
  }
  return letters;
}

std::string OptionsStatusText(std::string_view letters) {
  if (letters.empty()) return i18n::tr("Options: none");
  return i18n::tr("Options:") + " " + std::string(letters);
}

}  // namespace tavik::ui
