// Fuzz target of the container layer: the input is a file on the in-memory file system whose EXIF
// data is located. Every block located must lie inside the file (or, for a PNG text chunk, inside
// the profile its chunk decodes to), a decoded profile must come back unchanged from the chunk it
// is encoded to anew, and an uncompressed one must take changed bytes digit for digit in place.
//
// The seeds in corpus/fuzz_exif_containers were written by container_seed_writer
// (tests/media/containers/ContainerSeedWriter.cpp).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerKind.h"
#include "media/containers/ExifLocator.h"
#include "media/containers/PngChunks.h"
#include "platform/MemoryFileSystem.h"

namespace {

using namespace tavik::media;
using tavik::bytes::fits;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkTextChunk(std::span<const std::uint8_t> file, const TiffBlock& block) {
  check(block.pngChunk.has_value());
  const PngChunkRef& chunk = *block.pngChunk;
  check(fits(file.size(), chunk.offset, chunk.size()));
  const auto bytes = file.subspan(chunk.offset, chunk.size());
  const RawProfile profile = decodeRawProfileChunk(bytes);
  check(profile.status == RawProfileStatus::Decoded);
  check(fits(profile.bytes.size(), block.offset, block.length));
  const RawProfile again =
      decodeRawProfileChunk(encodeRawProfileChunk(profile.layout, profile.bytes));
  check(again.status == RawProfileStatus::Decoded && again.bytes == profile.bytes);
  if (profile.layout.compression != PngTextCompression::None) return;
  // Every byte of the profile changed: the edits reach every digit and nothing else.
  std::vector<std::uint8_t> changed = profile.bytes;
  for (std::uint8_t& byte : changed) byte = static_cast<std::uint8_t>(~byte);
  const auto edits = rawProfileDigitEdits(bytes, changed);
  check(edits.has_value());
  std::vector<std::uint8_t> edited(bytes.begin(), bytes.end());
  for (const ChunkEdit& edit : *edits) {
    check(fits(edited.size(), edit.offset, edit.expected.size()) &&
          edit.expected.size() == edit.replacement.size() &&
          std::equal(edit.expected.begin(), edit.expected.end(), edited.begin() + edit.offset));
    std::copy(edit.replacement.begin(), edit.replacement.end(), edited.begin() + edit.offset);
  }
  const RawProfile patched = decodeRawProfileChunk(edited);
  check(patched.status == RawProfileStatus::Decoded && patched.bytes == changed &&
        patched.layout.hexPerLine == profile.layout.hexPerLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> input(data, data + size);
  tavik::platform::MemoryFileSystem fs;
  fs.addFile("/f/input", input);
  const ExifLocation location = locateExif(fs, "/f/input");
  check(location.kind == detectContainer(std::span(input).first(std::min(size, kDetectBytes))));
  check(location.failureOffset <= size);
  if (location.status != LocateStatus::Found) check(location.blocks.empty());
  if (location.jpeg) check(fits(size, location.jpeg->offset, location.jpeg->length));
  for (const TiffBlock& block : location.blocks) {
    if (block.storage == BlockStorage::EncodedInChunk) {
      checkTextChunk(input, block);
    } else {
      check(fits(size, block.offset, block.length));
      check(block.length >= kTiffHeaderBytes);
    }
  }
  check(fs.content("/f/input") == input);
  return 0;
}
