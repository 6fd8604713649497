// Where the XMP packet of a JPEG file lies: the payload of the first APP1 section that starts
// with the identifier "http://ns.adobe.com/xap/1.0/" and a zero byte. Extended XMP (APP1
// sections named "http://ns.adobe.com/xmp/extension/", which carry what does not fit 64 KiB) is
// not looked at: the dates a photo manager reads stand in the main packet.
#pragma once

#include <cstdint>
#include <span>

namespace tavik::media {

// Sections looked at before the walk gives up; real files have a few dozen.
inline constexpr int kMaxJpegXmpSections = 1024;

enum class XmpLocateStatus {
  Found,
  NotJpeg,    // no start-of-image marker
  NoPacket,   // the sections up to the first scan (or the end of the image) hold none
  Cut,        // the bytes end before the first scan and before a whole XMP section
  Malformed,  // a section list that cannot be followed (no marker where one must be)
};

struct XmpPacketPlace {
  XmpLocateStatus status = XmpLocateStatus::NoPacket;
  std::uint64_t offset = 0;  // of the packet's first byte, from the start of the file
  std::uint64_t length = 0;  // of the packet in bytes
};

// The XMP packet of a JPEG file, from its first bytes: at least up to the first scan, more is
// allowed (the walk stops at the scan). Offset and length are 0 unless Found.
XmpPacketPlace locateJpegXmp(std::span<const std::uint8_t> head);

}  // namespace tavik::media
