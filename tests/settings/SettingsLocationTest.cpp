/*
 * Checks three things: how the default settings path is picked from a program directory and a user
 * configuration directory, how a chosen save path is given the .ini extension, and that the
 * program directory found at run time holds the running test program. The path cases run on a
 * MemoryFileSystem, so only addFile decides whether a portable file exists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/MemoryFileSystem.h"
#include "platform/ProgramLocation.h"
#include "settings/SettingsLocation.h"

namespace tavik::settings {
namespace {

TEST(SettingsLocation, APortableFileNextToTheProgramWinsOverTheUserConfiguration) {
  platform::MemoryFileSystem fs;
  fs.addDirectory("/opt/tavik");
  EXPECT_EQ(DefaultSettingsPath(fs, "/opt/tavik", "/home/user/.config"),
            "/home/user/.config/Tavik/Tavik.ini");
  // Once Tavik.ini exists in the program directory it beats the user configuration. An empty
  // program directory falls back to the user path. An empty configuration directory gives the
  // program directory even though /usr/bin/Tavik.ini does not exist in fs. With both empty the
  // result is empty.
  fs.addFile("/opt/tavik/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "/opt/tavik", "/home/user/.config"), "/opt/tavik/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "", "/home/user/.config"),
            "/home/user/.config/Tavik/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "/usr/bin", ""), "/usr/bin/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "", ""), "");
}

TEST(SettingsLocation, SavedSettingsFilesEndInIni) {
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/home/user/backup.txt", "/home/user/backup.ini"},
      {"/home/user/backup", "/home/user/backup.ini"},
      {"/home/user/backup.ini", "/home/user/backup.ini"},
      {"/home/user/my.settings.cfg", "/home/user/my.settings.ini"},
      {"/home/user.d/backup", "/home/user.d/backup.ini"},
  };
  // Only the last extension is replaced, so "my.settings.cfg" keeps ".settings", and a dot in a
  // folder name such as "user.d" is not taken for an extension.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(WithIniExtension(c.chosen), c.saved);
  }
}

TEST(SettingsLocation, TheProgramDirectoryHoldsTheRunningProgram) {
  const std::string dir = platform::ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  // ProgramDirectory must be the folder of this very executable, whose file name the
  // TAVIK_TEST_PROGRAM macro holds.
  EXPECT_TRUE(std::filesystem::exists(dir + "/" + TAVIK_TEST_PROGRAM));
}

}  // namespace
}  // namespace tavik::settings
