#include "i18n/Translator.h"

#include <utility>
#include <vector>

#include "i18n/EmbeddedCatalogues.h"
#include "i18n/LanguageCode.h"
#include "i18n/LineBreaks.h"

namespace tavik::i18n {

Translator::Translator(platform::FileSystem& fs, std::string programDir)
    : m_fs(fs), m_programDir(std::move(programDir)) {
  setLanguage("");
}

void Translator::setLanguage(std::string_view code) {
  m_language = code.empty() ? SystemLanguageCode() : std::string(code);
  m_catalogue = loadCatalogue(m_language);
}

std::optional<MoCatalogue> Translator::loadCatalogue(std::string_view code) const {
  for (const std::string& relative : CataloguePaths(code)) {
    if (const auto embedded = EmbeddedCatalogue(relative)) return MoCatalogue::parse(*embedded);
    if (m_programDir.empty()) continue;
    const std::string path = m_programDir + "/" + relative;
    if (!m_fs.isFile(path)) continue;
    std::uint64_t size = 0;
    std::vector<std::uint8_t> bytes;
    if (!m_fs.fileSize(path, size) ||
        !m_fs.readBytes(path, 0, static_cast<std::size_t>(size), bytes)) {
      return std::nullopt;
    }
    return MoCatalogue::parse(bytes);
  }
  return std::nullopt;
}

std::string Translator::translate(std::string_view text) const {
  const std::string key = WithoutCr(text);
  if (m_catalogue) {
    if (const auto translation = m_catalogue->lookup(key)) return WithCrLf(*translation);
  }
  return WithCrLf(key);
}

}  // namespace tavik::i18n
