// Which sidecar files belong to a photo: the wrong one would show (or take) another photo's
// date, and one sidecar claimed by two photos would take one change twice.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/xmp/XmpSidecarLookup.h"

namespace tavik::media {
namespace {

TEST(XmpSidecarLookup, NamesTheCandidatesInTheirOrder) {
  using N = SidecarNaming;
  const struct {
    const char* media;
    std::vector<SidecarCandidate> expected;
  } cases[] = {
      {"/pics/2019/IMG_0042.CR2",
       {{"/pics/2019/IMG_0042.CR2.xmp", N::FullName},
        {"/pics/2019/IMG_0042.CR2.XMP", N::FullName},
        {"/pics/2019/IMG_0042.xmp", N::BaseName},
        {"/pics/2019/IMG_0042.XMP", N::BaseName}}},
      {"a.tar.gz",
       {{"a.tar.gz.xmp", N::FullName},
        {"a.tar.gz.XMP", N::FullName},
        {"a.tar.xmp", N::BaseName},
        {"a.tar.XMP", N::BaseName}}},
      {"/pics/v1.2/photo",
       {{"/pics/v1.2/photo.xmp", N::BaseName}, {"/pics/v1.2/photo.XMP", N::BaseName}}},
      {".profile", {{".profile.xmp", N::BaseName}, {".profile.XMP", N::BaseName}}},
      {"photo.", {{"photo..xmp", N::BaseName}, {"photo..XMP", N::BaseName}}},
      {"/pics/photo.xmp", {}},
      {"/pics/photo.Xmp", {}},
      {"/pics/", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.media);
    EXPECT_EQ(sidecarCandidates(c.media), c.expected);
  }
}

struct LookupCase {
  const char* what;
  std::string media;
  std::vector<std::string> folder;
  std::map<std::string, std::string> labels;  // SidecarForExtension by path
  std::vector<std::string> paths;
  std::optional<std::string> newPath;
};

TEST(XmpSidecarLookup, ChoosesTheSidecarsThatBelongToTheMediaFile) {
  const std::string own = "d/photo.CR2.xmp";
  const LookupCase cases[] = {
      {"none", "d/photo.CR2", {"photo.CR2", "other.xmp"}, {}, {}, own},
      {"its whole name", "d/photo.CR2", {"photo.CR2", "photo.CR2.xmp"}, {}, {own}, own},
      {"its whole name, .XMP",
       "d/photo.CR2",
       {"photo.CR2", "photo.CR2.XMP"},
       {},
       {"d/photo.CR2.XMP"},
       own},
      {"its whole name in another case is another file's",
       "d/photo.CR2",
       {"photo.CR2", "photo.cr2.xmp"},
       {},
       {},
       own},
      {"the base name, unlabelled, no other claimant",
       "d/photo.CR2",
       {"photo.CR2", "photo.xmp", "photo.CR2.pp3", "photos.JPG"},
       {},
       {"d/photo.xmp"},
       own},
      {"the base name labelled for it, any case, a dot before",
       "d/photo.CR2",
       {"photo.CR2", "photo.xmp", "photo.JPG"},
       {{"d/photo.xmp", ".cr2"}},
       {"d/photo.xmp"},
       own},
      {"the base name labelled for another",
       "d/photo.CR2",
       {"photo.CR2", "photo.xmp"},
       {{"d/photo.xmp", "JPG"}},
       {},
       own},
      {"the base name shared and unlabelled is nobody's",
       "d/photo.CR2",
       {"photo.CR2", "photo.JPG", "photo.xmp"},
       {},
       {},
       own},
      {"... for the other claimant too",
       "d/photo.JPG",
       {"photo.CR2", "photo.JPG", "photo.xmp"},
       {},
       {},
       "d/photo.JPG.xmp"},
      {"... and a file without extension claims it too",
       "d/photo.CR2",
       {"photo.CR2", "photo", "photo.xmp"},
       {},
       {},
       own},
      {"shared and labelled: the named one takes it",
       "d/photo.JPG",
       {"photo.CR2", "photo.JPG", "photo.xmp"},
       {{"d/photo.xmp", "JPG"}},
       {"d/photo.xmp"},
       "d/photo.JPG.xmp"},
      {"both: the labelled base name is read first",
       "d/photo.CR2",
       {"photo.CR2", "photo.xmp", "photo.CR2.xmp"},
       {{"d/photo.xmp", "CR2"}},
       {"d/photo.xmp", own},
       own},
      {"both: unlabelled, the whole name first",
       "d/photo.CR2",
       {"photo.CR2.xmp", "photo.xmp", "photo.CR2"},
       {},
       {own, "d/photo.xmp"},
       own},
      {"both labelled: the whole name first",
       "d/photo.CR2",
       {"photo.CR2", "photo.xmp", "photo.CR2.xmp"},
       {{"d/photo.xmp", "CR2"}, {own, "CR2"}},
       {own, "d/photo.xmp"},
       own},
      {"both, the base name another's",
       "d/photo.CR2",
       {"photo.CR2", "photo.xmp", "photo.CR2.xmp"},
       {{"d/photo.xmp", "NEF"}},
       {own},
       own},
      {".xmp before .XMP before others",
       "d/photo.CR2",
       {"photo.CR2", "photo.XMP", "photo.xMp", "photo.xmp", "photo.CR2.XmP", "photo.CR2.XMP"},
       {},
       {"d/photo.CR2.XMP", "d/photo.xmp"},
       own},
      {"no extension: its name and .xmp",
       "photo",
       {"photo", "photo.xmp"},
       {},
       {"photo.xmp"},
       "photo.xmp"},
      {"no extension: claimed by another",
       "photo",
       {"photo", "photo.CR2", "photo.xmp"},
       {},
       {},
       std::nullopt},
      {"no extension: labelled for another",
       "photo",
       {"photo", "photo.xmp"},
       {{"photo.xmp", "CR2"}},
       {},
       std::nullopt},
      {"no extension, no sidecar", "photo", {"photo", "photo.CR2"}, {}, {}, "photo.xmp"},
      {"a sidecar has none", "d/photo.xmp", {"photo.xmp", "photo.xmp.xmp"}, {}, {}, std::nullopt},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarFiles files =
        findSidecars(c.media, c.folder, [&](const std::string& path) -> std::optional<std::string> {
          const auto label = c.labels.find(path);
          if (label == c.labels.end()) return std::nullopt;
          return label->second;
        });
    EXPECT_EQ(files.paths, c.paths);
    EXPECT_EQ(files.newPath, c.newPath);
  }
}

}  // namespace
}  // namespace tavik::media
