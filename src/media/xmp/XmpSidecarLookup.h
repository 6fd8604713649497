// Which XMP sidecar files belong to a photo or video. Two conventions name them:
//   photo.CR2.xmp   the media file's whole name, then ".xmp"
//   photo.xmp       its name without the extension, then ".xmp". Several media files can claim
//                   it ("photo.CR2", "photo.JPG"), so writers name the one it belongs to in
//                   photoshop:SidecarForExtension ("CR2").
// ".xmp" is matched in any letter case (".XMP" is common too); the rest of a name exactly as
// the folder spells it. The lookup is pure: the caller lists the folder and reads the labels
// through its file system.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::media {

enum class SidecarNaming {
  FullName,  // photo.CR2.xmp
  BaseName,  // photo.xmp
};

struct SidecarCandidate {
  std::string path;
  SidecarNaming naming = SidecarNaming::FullName;

  friend bool operator==(const SidecarCandidate&, const SidecarCandidate&) = default;
};

// The paths a sidecar of the media file at `mediaPath` ("dir/photo.CR2") may have, in the order
// they are preferred: photo.CR2.xmp, photo.CR2.XMP, photo.xmp, photo.XMP. A name without an
// extension ("photo", ".profile", "photo.") has only the name with ".xmp" and ".XMP" after it,
// of the base-name kind ("photo.xmp" is also the base name of "photo.CR2"); a name that ends in
// ".xmp" is a sidecar and has none.
std::vector<SidecarCandidate> sidecarCandidates(std::string_view mediaPath);

// The photoshop:SidecarForExtension of the file at `path` (readSidecarDates(...).forExtension);
// nullopt when it has none or cannot be read.
using SidecarLabelReader = std::function<std::optional<std::string>(const std::string& path)>;

struct SidecarFiles {
  // The sidecars that belong to the media file, the one its date is read from first; a new
  // date goes into each. Empty when it has none.
  std::vector<std::string> paths;
  // Where a sidecar of its own is created when it has none: photo.CR2.xmp, a name that no other
  // media file can claim (photo.xmp for a name without an extension). Nullopt when a file of
  // that name is there and is not its sidecar. The caller creates it only where its file system
  // finds no file of that name (a file system that ignores letter case finds one the listing
  // spells otherwise).
  std::optional<std::string> newPath;

  friend bool operator==(const SidecarFiles&, const SidecarFiles&) = default;
};

// The sidecars of the media file at `mediaPath`, whose file name is spelled as `folderNames`
// spells it. `folderNames` are the names of the files in its folder (folders left out), in any
// order. The rules:
// - photo.CR2.xmp belongs to photo.CR2.
// - photo.xmp belongs to the media file its SidecarForExtension names (letter case aside, a
//   leading "." dropped). Without that label it belongs to photo.CR2 only when no other file of
//   the folder is named "photo" or "photo.<extension>" (sidecars aside): a shared sidecar whose
//   owner is unknown is nobody's, so that one run never shifts it twice or writes two
//   different dates into it.
// - When both belong, the date is read from the one whose SidecarForExtension names the media
//   file's extension, else from photo.CR2.xmp, whose name says whose it is.
// - Of names that differ only in the letter case of ".xmp", the first in the candidates' order
//   (".xmp", then ".XMP", then others in byte order) is the sidecar.
// `readLabel` is asked for photo.xmp when it is there, and for photo.CR2.xmp only when both are
// there and photo.xmp is labelled for the media file.
SidecarFiles findSidecars(std::string_view mediaPath, std::span<const std::string> folderNames,
                          const SidecarLabelReader& readLabel);

}  // namespace tavik::media
