#include "settings/IniDocument.h"

#include <algorithm>
#include <utility>

#include "settings/IniNumber.h"

namespace tavik::settings {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

// Splits at CR LF, LF or a lone CR.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return lines;
}

}  // namespace

void IniDocument::load(platform::FileSystem& fs, std::string fileName) {
  m_fileName = std::move(fileName);
  m_sections.clear();
  std::uint64_t size = 0;
  if (m_fileName.empty() || !fs.isFile(m_fileName) || !fs.fileSize(m_fileName, size)) return;
  std::vector<std::uint8_t> bytes;
  if (!fs.readBytes(m_fileName, 0, static_cast<std::size_t>(size), bytes)) return;
  parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void IniDocument::parse(std::string_view text) {
  m_sections.clear();
  // A byte-order mark from an editor would otherwise hide the first section header.
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  Section* current = nullptr;
  for (std::string_view raw : splitLines(text)) {
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      m_sections.push_back(Section{std::string(trim(line.substr(1, line.size() - 2))), {}});
      current = &m_sections.back();
      continue;
    }
    if (current == nullptr) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      current->lines.push_back(Line{std::nullopt, std::string(line)});
    } else {
      current->lines.push_back(Line{std::string(trim(line.substr(0, equals))),
                                    std::string(trim(line.substr(equals + 1)))});
    }
  }
}

std::string IniDocument::serialise() const {
  std::string text;
  for (const Section& section : m_sections) {
    text += '[';
    text += section.name;
    text += "]\r\n";
    for (const Line& line : section.lines) {
      if (line.key) {
        text += *line.key;
        text += '=';
      }
      text += line.value;
      text += "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

bool IniDocument::save(platform::FileSystem& fs) const {
  if (m_fileName.empty()) return false;
  const std::string text = serialise();
  return fs.writeWholeFile(
      m_fileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
  const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                               [&](const Section& s) { return sameName(s.name, name); });
  return it == m_sections.end() ? nullptr : &*it;
}

IniDocument::Section* IniDocument::findSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::vector<IniDocument::Line>::iterator IniDocument::findKey(Section& section,
                                                              std::string_view key) {
  return std::find_if(section.lines.begin(), section.lines.end(),
                      [&](const Line& l) { return l.key && sameName(*l.key, key); });
}

bool IniDocument::hasSection(std::string_view section) const {
  return findSection(section) != nullptr;
}

std::optional<std::string_view> IniDocument::value(std::string_view section,
                                                   std::string_view key) const {
  const Section* s = findSection(section);
  if (s == nullptr) return std::nullopt;
  for (const Line& line : s->lines) {
    if (line.key && sameName(*line.key, key)) return std::string_view(line.value);
  }
  return std::nullopt;
}

std::string IniDocument::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
  return std::string(value(section, key).value_or(fallback));
}

std::int32_t IniDocument::readInteger(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
  const auto text = value(section, key);
  if (!text) return fallback;
  return ParseInt32(*text).value_or(fallback);
}

bool IniDocument::readBool(std::string_view section, std::string_view key, bool fallback) const {
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniDocument::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
  Section* s = findSection(section);
  if (s == nullptr) {
    m_sections.push_back(Section{std::string(section), {}});
    s = &m_sections.back();
  }
  if (const auto it = findKey(*s, key); it != s->lines.end()) {
    *it = Line{std::string(key), std::string(value)};
  } else {
    s->lines.push_back(Line{std::string(key), std::string(value)});
  }
}

void IniDocument::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
  writeString(section, key, std::to_string(value));
}

void IniDocument::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void IniDocument::deleteKey(std::string_view section, std::string_view key) {
  Section* s = findSection(section);
  if (s == nullptr) return;
  if (const auto it = findKey(*s, key); it != s->lines.end()) s->lines.erase(it);
}

void IniDocument::deleteSection(std::string_view section) {
  std::erase_if(m_sections, [&](const Section& s) { return sameName(s.name, section); });
}

}  // namespace tavik::settings
