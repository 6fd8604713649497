// An INI document held in memory and bound to a file name: the settings store.
//
// Reading: every line is trimmed of blanks and control characters; empty lines and lines that
// begin with ";" are dropped; "[name]" opens a section (name trimmed); lines before the first
// section are ignored; in a section, a line with "=" is a key (the trimmed text before the first
// "=") with its value (the trimmed rest), any other line is kept as it stands. Lines may end with
// CR LF, LF or CR.
//
// Writing: each section as "[name]", its lines as key=value, then an empty line; every line ends
// with CR LF. Sections and lines that the program does not know survive a read and a write.
//
// Section and key names are matched without regard to ASCII letter case; the first match wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::settings {

class IniDocument {
 public:
  // Binds the document to `fileName` and loads that file. An empty name, a missing file or one
  // that cannot be read leaves the document empty.
  void load(platform::FileSystem& fs, std::string fileName);
  // Binds the document to `fileName` and keeps the content.
  void bind(std::string fileName) { m_fileName = std::move(fileName); }
  const std::string& fileName() const { return m_fileName; }

  // Replaces the content with the lines of `text`.
  void parse(std::string_view text);
  std::string serialise() const;
  // Writes the whole document to the bound file, replacing it as a whole: a failed write (no
  // name, read-only file or folder, full disk) returns false and leaves any former file intact.
  [[nodiscard]] bool save(platform::FileSystem& fs) const;

  bool hasSection(std::string_view section) const;

  // The value of a key, nullopt when the section or the key is missing.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
  // A missing key yields `fallback`; a present one its value, even an empty one.
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // A missing key, or a value that is not a whole 32-bit number, yields `fallback`.
  std::int32_t readInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // As readInteger; any number other than 0 is true.
  bool readBool(std::string_view section, std::string_view key, bool fallback) const;

  // An existing key's line is replaced in place (the key then reads as spelt here); a new key is
  // appended to its section, and a new section to the document.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
  void writeBool(std::string_view section, std::string_view key, bool value);

  // Removes the key's line from the document; the file changes at the next save.
  void deleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines.
  void deleteSection(std::string_view section);

 private:
  struct Line {
    std::optional<std::string> key;  // none: a line without "=", kept as `value`
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };

  const Section* findSection(std::string_view name) const;
  Section* findSection(std::string_view name);
  static std::vector<Line>::iterator findKey(Section& section, std::string_view key);

  std::vector<Section> m_sections;
  std::string m_fileName;
};

}  // namespace tavik::settings
