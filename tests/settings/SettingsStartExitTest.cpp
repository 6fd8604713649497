/*
 * Tests the start and exit of Settings. InitSettingsNow reads the default file into an
 * engine::OptionSet and decides autoSave; SaveOnExit then writes, skips or refuses the file. Every
 * test keeps the same order: build Settings over a file system and an OptionSet, call
 * InitSettingsNow with the default path, then inspect the options, autoSave or the bytes written.
 * Most cases use a MemoryFileSystem, where read-only is an attribute. The last two use
 * DiskFileSystem in a TempDir, so the operating system's permissions decide.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/DiskFileSystem.h"
#include "platform/MemoryFileSystem.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

namespace tavik::settings {
namespace {

// bytesOf and textOf copy one char per byte in each direction, with no change of encoding.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

constexpr const char* kDefaultFile = "/opt/tavik/Tavik.ini";

// autoSave is on only for an existing, writable file whose OptSaveSettings is not 0. A missing
// section, a missing key or an unparsable value all count as on.
TEST(SettingsStart, AutoSaveIsOnExactlyForAWritableDefaultFileThatDoesNotSayOtherwise) {
  const struct {
    const char* name;
    const char* content;  // nullptr: no file
    std::uint32_t attributes;
    bool autoSave;
  } cases[] = {
      {"no file", nullptr, 0, false},
      {"file without the key", "[Tavik Settings]\r\nOptTime=0\r\n", 0, true},
      {"file without the section", "[Other]\r\n", 0, true},
      {"key 0", "[Tavik Settings]\r\nOptSaveSettings=0\r\n", 0, false},
      {"key 1", "[Tavik Settings]\r\nOptSaveSettings=1\r\n", 0, true},
      {"key unparsable", "[Tavik Settings]\r\nOptSaveSettings=no\r\n", 0, true},
      {"read-only file", "[Tavik Settings]\r\nOptTime=0\r\n", platform::kAttrReadOnly, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::MemoryFileSystem fs;
    if (c.content != nullptr) fs.addFile(kDefaultFile, bytesOf(c.content), {}, c.attributes);
    engine::OptionSet options;
    Settings settings(fs, options);
    settings.InitSettingsNow(kDefaultFile);
    EXPECT_EQ(settings.autoSave(), c.autoSave);
    EXPECT_EQ(settings.defaultPath(), kDefaultFile);
    // After the start the store holds no OptSaveSettings value, even when the file had one, so the
    // key cannot be saved back from the store.
    EXPECT_FALSE(settings.store().value("Tavik Settings", "OptSaveSettings"));
  }
}

TEST(SettingsStart, TheDefaultFileIsReadWithTheLanguageAndItsConversionIsInForce) {
  platform::MemoryFileSystem fs;
  fs.addFile(kDefaultFile, bytesOf("[Tavik Settings]\r\nOptLanguage=de_DE\r\nOptHidden=0\r\n"
                                   "OptFtConversion=FileTimeToLocalFileTime\r\n"));
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(kDefaultFile);
  EXPECT_EQ(options.OptLanguage, "de_DE");
  EXPECT_FALSE(options.OptHidden);
  // The conversion named in the file must be the active one as soon as InitSettingsNow returns.
  EXPECT_EQ(options.ActiveConversion(), "FileTimeToLocalFileTime");
}

// With no default file autoSave stays off. SaveOnExit still reports success, and writeCount proves
// it wrote nothing.
TEST(SettingsExit, WithoutAutoSaveNothingIsWritten) {
  platform::MemoryFileSystem fs;
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(kDefaultFile);
  EXPECT_TRUE(settings.SaveOnExit());
  EXPECT_FALSE(fs.exists(kDefaultFile));
  EXPECT_EQ(fs.writeCount(), 0);
}

TEST(SettingsExit, TheSavedFileNeverCarriesTheAutoSaveKeyAndTheNextStartHasAutoSaveOn) {
  platform::MemoryFileSystem fs;
  fs.addFile(kDefaultFile,
             bytesOf("[Tavik Settings]\r\nOptSaveSettings=1\r\nOptUndo=0\r\n[Mine]\r\na=b\r\n"));
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(kDefaultFile);
  ASSERT_TRUE(settings.autoSave());
  options.OptLogDetails = true;
  ASSERT_TRUE(settings.SaveOnExit());
  const std::string written = textOf(fs.content(kDefaultFile));
  // The saved file drops OptSaveSettings, keeps OptUndo from the file, adds OptLogDetails changed
  // in memory, and carries the foreign section through. The second start still gets autoSave on
  // because the key's absence counts as on.
  EXPECT_EQ(written.find("OptSaveSettings"), std::string::npos);
  EXPECT_NE(written.find("OptUndo=0\r\n"), std::string::npos);
  EXPECT_NE(written.find("OptLogDetails=1\r\n"), std::string::npos);
  EXPECT_NE(written.find("[Mine]\r\na=b\r\n"), std::string::npos);

  engine::OptionSet nextOptions;
  Settings next(fs, nextOptions);
  next.InitSettingsNow(kDefaultFile);
  EXPECT_TRUE(next.autoSave());
  EXPECT_TRUE(nextOptions.OptLogDetails);
}

TEST(SettingsExit, ALoadedUserFilePassesItsExtraSectionsIntoTheDefaultFile) {
  platform::MemoryFileSystem fs;
  fs.addFile("/home/user/mine.ini", bytesOf("[Tavik Settings]\r\nOptTime=0\r\n[Extra]\r\nk=v\r\n"));
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(kDefaultFile);
  settings.setAutoSave(true);
  // Reading another file with LanguageKey::LeftOut merges its sections into the store. The exit
  // save puts the Tavik section first, with Version=1.5 after the keys read, and the foreign
  // section last, followed by an empty line.
  ASSERT_TRUE(settings.ReadSettingsFile("/home/user/mine.ini", LanguageKey::LeftOut));
  ASSERT_TRUE(settings.SaveOnExit());
  const std::string written = textOf(fs.content(kDefaultFile));
  EXPECT_TRUE(written.starts_with("[Tavik Settings]\r\nOptTime=0\r\nVersion=1.5\r\n"));
  EXPECT_TRUE(written.ends_with("[Extra]\r\nk=v\r\n\r\n"));
}

TEST(SettingsExit, DisablingAutoSaveDeletesTheDefaultFile) {
  platform::MemoryFileSystem fs;
  fs.addFile(kDefaultFile, bytesOf("[Tavik Settings]\r\n"));
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(kDefaultFile);
  EXPECT_TRUE(settings.DeleteDefaultSettingsFile());
  EXPECT_FALSE(fs.exists(kDefaultFile));
  // Deleting a file that is already gone also counts as success.
  EXPECT_TRUE(settings.DeleteDefaultSettingsFile()) << "nothing left to delete";
}

// The same start and exit on real files, where the operating system decides what is writable.
TEST(SettingsOnDisk, AReadOnlyDefaultFileIsReadButStartsWithAutoSaveOff) {
  testing::TempDir dir;
  const std::string path =
      dir.writeFile("Tavik.ini", bytesOf("[Tavik Settings]\r\nOptSystem=1\r\n"));
  // chmod 0444 clears every write bit, so the operating system, not a file attribute, makes the
  // file read-only.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  platform::DiskFileSystem fs;
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(path);
  EXPECT_TRUE(options.OptSystem);
  EXPECT_FALSE(settings.autoSave());

  settings.setAutoSave(true);  // the user checks the item anyway
  // Turning autoSave on by hand does not bypass the writability check: SaveOnExit returns false
  // and the bytes stay as they were.
  EXPECT_FALSE(settings.SaveOnExit()) << "the caller must learn that nothing was saved";
  EXPECT_EQ(textOf(testing::readWholeFile(path)), "[Tavik Settings]\r\nOptSystem=1\r\n");
}

TEST(SettingsOnDisk, TheExitSaveCreatesTheConfigurationFolders) {
  testing::TempDir dir;
  // The folders of this path do not exist yet, so there is no file and autoSave starts off;
  // SaveOnExit must create config/Tavik itself.
  const std::string path = dir / "config/Tavik/Tavik.ini";
  platform::DiskFileSystem fs;
  engine::OptionSet options;
  Settings settings(fs, options);
  settings.InitSettingsNow(path);
  EXPECT_FALSE(settings.autoSave());
  settings.setAutoSave(true);
  ASSERT_TRUE(settings.SaveOnExit());
  const std::string written = textOf(testing::readWholeFile(path));
  EXPECT_TRUE(written.starts_with("[Tavik Settings]\r\nVersion=1.5\r\n"));
  const std::filesystem::directory_iterator entries(dir / "config/Tavik");
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1)
      << "no temporary file is left beside it";
}

}  // namespace
}  // namespace tavik::settings
