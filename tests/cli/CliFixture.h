// A working folder for runs of tavik-cli: its own settings folder, and files with known times.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRunner.h"
#include "support/TempDir.h"

namespace tavik::testing {

// An instant in UTC, to the second.
platform::TimeStamp utc(int year, int month, int day, int hour, int minute, int second);

class CliFixture : public ::testing::Test {
 protected:
  CliFixture();

  // Runs tavik-cli in the working folder.
  CliResult run(const std::vector<std::string>& args) const;

  // A file with the given content and modified time; its access time is a day later.
  std::string file(const std::string& name, const std::vector<std::uint8_t>& content,
                   platform::TimeStamp modified);
  std::string textFile(const std::string& name, platform::TimeStamp modified);
  // A photo with EXIF dates DateTime 2005:07:15 14:03:09, DateTimeOriginal 2004:01:02 03:04:05
  // and DateTimeDigitized 2003:06:07 08:09:10.
  std::string photo(const std::string& name, platform::TimeStamp modified);
  // Gives every directory below (and with) `name` an old modified time and an access time an
  // hour ahead: listing a directory then leaves its times alone, so snapshots compare exactly.
  void settle(const std::string& name);

  platform::TimeStamp modifiedOf(const std::string& name) const;
  platform::TimeStamp accessedOf(const std::string& name) const;

  TempDir m_work;
  std::string m_config;
};

}  // namespace tavik::testing
