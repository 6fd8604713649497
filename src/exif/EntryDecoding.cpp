// What the directory walk does beyond finding the dates, by build mode: the value texts of the
// entries, the maker note, and the 35 mm focal length computed after the first directory.
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"
#include "exif/MakerTables.h"

namespace tavik::exif {

bool TImageInfo::decodes() const {
  return buildMode == kBuildModeText || buildMode == kBuildModeList || buildMode == kBuildModeAll;
}

bool TImageInfo::keeps() const { return buildMode == kBuildModeList || buildMode == kBuildModeAll; }

ValueContext TImageInfo::valueContext() const { return {bigEndian, owner.decimalSeparator()}; }

void TImageInfo::makerNoteStep() {
  // The maker note's entries are only ever kept; without a list there is nothing to make.
  if (!keeps()) return;
  const MakerNoteSource source{makeText, modelText,      versionText,
                               fromTiff, makerNoteBytes, makerNotePos};
  const MakerNoteOutcome outcome =
      ReadMakerNote(source, owner.exifBytes(), valueContext(), m_tagList, m_budget);
  if (!outcome.errorText.empty()) owner.setErrorText(outcome.errorText);
}

void TImageInfo::AddFocalLength35() {
  if (keeps()) exif::AddFocalLength35(m_tagList, pixelWidth, pixelHeight, valueContext());
}

}  // namespace tavik::exif
