// What went wrong with the dates inside a file, as the media layer says it at its edge; the
// engine turns each into its count and the reason its log line gives.
#pragma once

#include <cstdint>
#include <optional>

#include "media/dates/DateTag.h"
#include "platform/FileSystem.h"

namespace tavik::media {

enum class MediaProblem : std::uint8_t {
  None,
  FileSystem,           // the file could not be opened, read or written: `failure` says why
  NoExif,               // no EXIF data: no photo container, or one that holds none
  Unsupported,          // a layout not read here (BigTIFF, HEIF item data kept elsewhere)
  Damaged,              // the container's structure is broken at `offset`
  UnreadableDirectory,  // the EXIF data's first directory holds a value that does not decode
  TagMissing,           // `tag` is not in the file
  NoValidDate,          // `tag` holds no valid date
  CannotShow,           // `tag` cannot show the new date in its form
  NoVideoDate,          // the video holds no date for `tag`
  VideoCannotHold,      // a date field of the video cannot hold the new date
  CrcMismatch,          // a PNG chunk to be written did not match its CRC when read
  JpegHeaderBroken,     // the JPEG header does not decode
  CannotAddDates,       // the EXIF section cannot take the dates to be added
  TooLarge,             // the file is too large to be written anew
  NotSafe,              // a date text lies where writing it would damage the EXIF data
};

struct [[nodiscard]] MediaResult {
  MediaProblem problem = MediaProblem::None;
  std::optional<DateTag> tag;   // TagMissing, NoValidDate, CannotShow, NoVideoDate
  platform::FsFailure failure;  // FileSystem
  std::uint64_t offset = 0;     // Damaged

  bool ok() const { return problem == MediaProblem::None; }
};

inline MediaResult mediaProblem(MediaProblem problem) { return {problem, {}, {}, 0}; }
inline MediaResult tagProblem(MediaProblem problem, DateTag tag) { return {problem, tag, {}, 0}; }
inline MediaResult fileSystemProblem(const platform::FsFailure& failure) {
  return {MediaProblem::FileSystem, {}, failure, 0};
}

}  // namespace tavik::media
