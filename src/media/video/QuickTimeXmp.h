// The XMP packets of a video (found by QuickTimeReader.h): their date properties, and in-place
// patches that keep those in step with the video's own dates. The properties and the EXIF kind
// each one mirrors are those of a photo's packet (XmpDates.h); every new text keeps its
// property's shape and length, so the packet and its box keep theirs.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "media/video/QuickTimeReader.h"
#include "media/xmp/XmpDates.h"
#include "platform/FileSystem.h"

namespace tavik::media {

struct QuickTimeXmp {
  QuickTimeXmpPacket packet;
  // Offsets count from the packet's first byte. Empty when the packet could not be read; a
  // packet whose markup breaks off keeps what was found before.
  std::vector<XmpDateProperty> dates;
};

// The date properties of each of the video's packets, in the order of `dates.xmpPackets`, read
// from the open video file.
std::vector<QuickTimeXmp> readQuickTimeXmp(platform::InputFile& file, const QuickTimeDates& dates);

// The patches that put `change` into every property of `kinds` in the packets, in file order;
// a property already holding its new text gets none. Properties that cannot take the change (a
// text that is no date, a shape that cannot show it) are appended to `left`.
std::vector<platform::BytePatch> planQuickTimeXmp(const std::vector<QuickTimeXmp>& packets,
                                                  std::initializer_list<XmpDateKind> kinds,
                                                  const XmpDateChange& change,
                                                  std::vector<XmpDateProperty>& left);

}  // namespace tavik::media
