#include "CliFixture.h"

#include <ctime>
#include <filesystem>

#include "JpegFixture.h"

namespace tavik::testing {

platform::TimeStamp utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return platform::TimeStamp{static_cast<std::int64_t>(::timegm(&t)), 0};
}

CliFixture::CliFixture() : m_config(m_work.makeDir("config")) {}

CliResult CliFixture::run(const std::vector<std::string>& args) const {
  return runCli(args, m_work.path(), m_config);
}

std::string CliFixture::file(const std::string& name, const std::vector<std::uint8_t>& content,
                             platform::TimeStamp modified) {
  const std::string path = m_work.writeFile(name, content);
  setTimes(path, modified, platform::TimeStamp{modified.seconds + 86400, 0});
  return path;
}

std::string CliFixture::textFile(const std::string& name, platform::TimeStamp modified) {
  return file(name, bytesOf("text of " + name), modified);
}

std::string CliFixture::photo(const std::string& name, platform::TimeStamp modified) {
  return file(name, exifJpeg(), modified);
}

void CliFixture::settle(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = m_work / name;
  const platform::TimeStamp old = utc(2019, 3, 4, 5, 6, 7);
  // An access time later than the change time, less than a day ahead: relatime leaves it.
  const platform::TimeStamp fresh{static_cast<std::int64_t>(std::time(nullptr)) + 3600, 0};
  std::vector<fs::path> dirs{root};
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory()) dirs.push_back(e.path());
  }
  for (const auto& d : dirs) setTimes(d.string(), old, fresh);
}

platform::TimeStamp CliFixture::modifiedOf(const std::string& name) const {
  return statTimes(m_work / name).modified;
}

platform::TimeStamp CliFixture::accessedOf(const std::string& name) const {
  return statTimes(m_work / name).accessed;
}

}  // namespace tavik::testing
