#include "media/xmp/XmpSidecarLookup.h"

#include <algorithm>
#include <tuple>

namespace tavik::media {
namespace {

constexpr std::string_view kSuffix = ".xmp";
constexpr std::string_view kUpperSuffix = ".XMP";

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return folded(x) == folded(y); });
}

bool endsWithSuffix(std::string_view name) {
  return name.size() >= kSuffix.size() &&
         equalFolded(name.substr(name.size() - kSuffix.size()), kSuffix);
}

struct MediaName {
  std::string_view folder;  // up to and with the last '/'; empty without one
  std::string_view name;
  std::string_view stem;       // the name without its extension; the whole name without one
  std::string_view extension;  // empty without one
};

// The extension follows the name's last '.', which must be neither its first nor its last
// character (".profile" and "photo." have none).
MediaName split(std::string_view path) {
  MediaName m;
  const std::size_t slash = path.rfind('/');
  m.folder = slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
  m.name = path.substr(m.folder.size());
  m.stem = m.name;
  const std::size_t dot = m.name.rfind('.');
  if (dot != std::string_view::npos && dot != 0 && dot + 1 != m.name.size()) {
    m.stem = m.name.substr(0, dot);
    m.extension = m.name.substr(dot + 1);
  }
  return m;
}

// The folder's name that is `base` and ".xmp" in some letter case, the candidates' order
// deciding between several.
std::optional<std::string_view> sidecarNamed(std::string_view base,
                                             std::span<const std::string> names) {
  std::optional<std::string_view> best;
  const auto rank = [&](std::string_view name) {
    const std::string_view suffix = name.substr(base.size());
    return std::tuple(suffix == kSuffix ? 0 : suffix == kUpperSuffix ? 1 : 2, name);
  };
  for (const std::string& name : names) {
    if (name.size() != base.size() + kSuffix.size() || !name.starts_with(base) ||
        !endsWithSuffix(name)) {
      continue;
    }
    if (!best || rank(name) < rank(*best)) best = name;
  }
  return best;
}

// Whether a file other than `own` could claim `stem` + ".xmp": one named `stem`, or `stem`, a
// '.' and an extension that is not "xmp".
bool hasOtherClaimant(std::string_view stem, std::string_view own,
                      std::span<const std::string> names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    if (name == own || !name.starts_with(stem)) return false;
    if (name.size() == stem.size()) return true;
    const std::string_view rest = std::string_view(name).substr(stem.size());
    if (rest.size() < 2 || rest.front() != '.') return false;
    const std::string_view extension = rest.substr(1);
    return extension.find('.') == std::string_view::npos && !equalFolded(extension, "xmp");
  });
}

bool labelNames(std::string_view label, std::string_view extension) {
  if (label.starts_with('.')) label.remove_prefix(1);
  return !extension.empty() && equalFolded(label, extension);
}

std::string joined(std::string_view folder, std::string_view name) {
  return std::string(folder) + std::string(name);
}

}  // namespace

std::vector<SidecarCandidate> sidecarCandidates(std::string_view mediaPath) {
  const MediaName m = split(mediaPath);
  if (m.name.empty() || endsWithSuffix(m.name)) return {};
  const std::string path(mediaPath);
  if (m.extension.empty()) {
    return {{path + std::string(kSuffix), SidecarNaming::BaseName},
            {path + std::string(kUpperSuffix), SidecarNaming::BaseName}};
  }
  const std::string base = joined(m.folder, m.stem);
  return {{path + std::string(kSuffix), SidecarNaming::FullName},
          {path + std::string(kUpperSuffix), SidecarNaming::FullName},
          {base + std::string(kSuffix), SidecarNaming::BaseName},
          {base + std::string(kUpperSuffix), SidecarNaming::BaseName}};
}

SidecarFiles findSidecars(std::string_view mediaPath, std::span<const std::string> folderNames,
                          const SidecarLabelReader& readLabel) {
  const MediaName m = split(mediaPath);
  SidecarFiles files;
  if (m.name.empty() || endsWithSuffix(m.name)) return files;

  const std::optional<std::string_view> full =
      m.extension.empty() ? std::nullopt : sidecarNamed(m.name, folderNames);
  const std::optional<std::string_view> base = sidecarNamed(m.stem, folderNames);
  std::optional<std::string> baseLabel;
  bool baseOwned = false;
  if (base) {
    baseLabel = readLabel(joined(m.folder, *base));
    baseOwned = baseLabel ? labelNames(*baseLabel, m.extension)
                          : !hasOtherClaimant(m.stem, m.name, folderNames);
  }

  if (full) files.paths.push_back(joined(m.folder, *full));
  if (baseOwned) {
    const bool readFirst = full && baseLabel && [&] {
      const std::optional<std::string> fullLabel = readLabel(files.paths.front());
      return !fullLabel || !labelNames(*fullLabel, m.extension);
    }();
    files.paths.insert(readFirst ? files.paths.begin() : files.paths.end(),
                       joined(m.folder, *base));
  }

  if (!m.extension.empty()) {
    files.newPath = joined(m.folder, m.name) + std::string(kSuffix);
  } else if (!base || baseOwned) {
    files.newPath =
        base ? joined(m.folder, *base) : joined(m.folder, m.name) + std::string(kSuffix);
  }
  return files;
}

}  // namespace tavik::media
