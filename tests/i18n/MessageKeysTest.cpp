// Every text the program passes to tr() or trNoop() must be a key of the German catalogue, or
// it would stay English under German. The texts are collected from the sources with xgettext,
// so code written later is checked too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StaysEnglish.h"
#include "i18n/EmbeddedCatalogues.h"
#include "i18n/LineBreaks.h"
#include "i18n/MoCatalogue.h"
#include "support/TempDir.h"

namespace tavik::i18n {
namespace {

namespace fs = std::filesystem;

// One text found by xgettext, paired with the "file:line" reference from the last "#: " line that
// came before its msgid.
struct UsedMessage {
  std::string text;
  std::string where;  // file:line of its first use
};

std::vector<std::string> sourceFiles(const fs::path& root) {
  // Only regular files ending in ".cpp" or ".h" are collected, so headers with other extensions
  // are not scanned.
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto extension = entry.path().extension();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) {
      files.push_back(entry.path().string());
    }
  }
  // Directory iteration order is unspecified, so sorting keeps the xgettext input, and the order
  // of failures, the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The text of a quoted PO string, escapes resolved.
std::string unquote(std::string_view quoted) {
  std::string text;
  // The first and last characters are dropped as the quotes, so the input must be a complete
  // quoted string.
  const std::string_view body = quoted.substr(1, quoted.size() - 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A backslash at the very end of the body has nothing to escape and is kept as it is.
    if (body[i] != '\\' || i + 1 == body.size()) {
      text += body[i];
      continue;
    }
    switch (const char c = body[++i]) {
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      default:
        text += c;
    }
  }
  return text;
}

// Runs xgettext over `files` and reads the texts it found.
std::vector<UsedMessage> collectUsedMessages(const std::vector<std::string>& files,
                                             const tavik::testing::TempDir& work) {
  {
    // The list sits in its own scope so that the stream is closed and flushed before xgettext
    // reads it.
    std::ofstream list(work / "files.txt");
    for (const auto& f : files) list << f << '\n';
  }
  // "-k" alone clears xgettext's default keywords, so only tr and trNoop are collected.
  // "--force-po" writes the output file even when nothing is found, and stderr goes to a log file
  // that is shown on failure.
  const std::string command =
      "xgettext --language=C++ --from-code=UTF-8 --force-po -k -ktr -ktrNoop"
      " -f '" +
      (work / "files.txt") + "' -o '" + (work / "used.pot") + "' 2>'" + (work / "xgettext.log") +
      "'";
  // On failure the test is marked failed and an empty list is returned, which also stops the
  // caller at its `used.empty()` assertion.
  if (std::system(command.c_str()) != 0) {
    std::ifstream log(work / "xgettext.log");
    std::stringstream text;
    text << log.rdbuf();
    ADD_FAILURE() << "xgettext (from gettext) failed: " << text.str();
    return {};
  }

  std::vector<UsedMessage> messages;
  std::ifstream pot(work / "used.pot");
  std::string line, where, text;
  bool inMsgid = false;
  while (std::getline(pot, line)) {
    // Only the first reference on the line is kept, up to the first space.
    if (line.starts_with("#: ")) {
      where = line.substr(3, line.find(' ', 3) - 3);
    } else if (line.starts_with("msgid \"")) {
      inMsgid = true;
      // substr(6) leaves the quoted part, quotes included, for unquote.
      text = unquote(std::string_view(line).substr(6));
    } else if (inMsgid && line.starts_with('"')) {
      // A line that starts with a quote continues the msgid, whose text xgettext may split over
      // several lines.
      text += unquote(line);
    } else if (line.starts_with("msgstr")) {
      // "msgstr" closes the entry. The .pot header has an empty msgid, which is dropped here.
      if (inMsgid && !text.empty()) messages.push_back({text, where});
      inMsgid = false;
    }
  }
  return messages;
}

std::vector<UsedMessage> withoutCatalogueKey(const std::vector<UsedMessage>& messages) {
  // value() throws if no German catalogue is embedded, which fails the calling test.
  const auto catalogue =
      MoCatalogue::parse(EmbeddedCatalogue("locale/de/LC_MESSAGES/default.mo").value());
  std::vector<UsedMessage> missing;
  for (const auto& m : messages) {
    // Keys are looked up after WithoutCr. This is why the "\r\n" text in the self-test below is
    // not reported even though the catalogue key has only "\n".
    const std::string key = WithoutCr(m.text);
    const bool english = std::find(testing::kStaysEnglish.begin(), testing::kStaysEnglish.end(),
                                   key) != testing::kStaysEnglish.end();
    // If the catalogue does not parse, every text not listed in kStaysEnglish is reported as
    // missing.
    if (!english && (!catalogue || !catalogue->lookup(key))) missing.push_back(m);
  }
  return missing;
}

TEST(MessageKeys, EveryTextTheProgramLooksUpIsACatalogueKey) {
  const tavik::testing::TempDir work;
  // TAVIK_SOURCE_DIR is supplied at build time; the check scans the whole source tree as it is at
  // test time.
  const auto files = sourceFiles(TAVIK_SOURCE_DIR);
  ASSERT_FALSE(files.empty());
  const auto used = collectUsedMessages(files, work);
  ASSERT_FALSE(used.empty()) << "xgettext found no text in the sources";
  for (const auto& m : withoutCatalogueKey(used)) {
    ADD_FAILURE() << m.where << ": \"" << m.text
                  << "\" is no key of default.po (nor listed in StaysEnglish.h)";
  }
}

TEST(MessageKeys, TheCheckFindsLookupsOfTextsThatAreNoKeys) {
  tavik::testing::TempDir work;
  // Cases: a tr() inside a comment, a qualified call, a text split over two literals, trNoop, tr()
  // of a variable, which xgettext cannot see, and QObject::tr, which still matches the keyword.
  const std::string source = R"cpp(
    // tr("only a comment")
    void caller() {
      show(tavik::i18n::tr("Cancel"));
      show(
          tr("Invalid settings file!\r\n"
             "Settings have been reset to default values."));
      constexpr auto kCaption = trNoop("Close");
      show(tr("- EXIF Date Time"));
      show(tr("This text is no key"));
      show(tr(kCaption));
      show(QObject::tr("Cance"));
    }
  )cpp";
  const std::string path = work.writeFile("Caller.cpp", {source.begin(), source.end()});

  const auto messages = collectUsedMessages({path}, work);
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  // Exactly six texts, in source order: the commented-out and the non-literal calls yield nothing.
  EXPECT_EQ(texts,
            (std::vector<std::string>{
                "Cancel", "Invalid settings file!\r\nSettings have been reset to default values.",
                "Close", "- EXIF Date Time", "This text is no key", "Cance"}));

  const auto missing = withoutCatalogueKey(messages);
  // "Cance" is reported although it differs from "Cancel" by one letter; only exact keys count.
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].text, "This text is no key");
  const std::string before = source.substr(0, source.find("This text is no key"));
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  EXPECT_EQ(missing[0].where, path + ":" + std::to_string(line));
  EXPECT_EQ(missing[1].text, "Cance");
}

}  // namespace
}  // namespace tavik::i18n
