#include "media/iso/IsoBoxes.h"

#include <algorithm>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"

namespace tavik::media {
namespace {

LocateStatus statusOf(BoxFault fault) {
  return fault == BoxFault::Truncated ? LocateStatus::Truncated : LocateStatus::BadSize;
}

}  // namespace

bool BoxWalker::parse(std::span<const std::uint8_t> head, std::uint64_t offset,
                      std::uint64_t parentEnd, BoxHeader& box) {
  const BoxFault fault = decodeBoxHeader(head, offset, parentEnd, m_file.size(), BoxLevel::Nested,
                                         m_nestedSizeZero, box);
  return fault == BoxFault::None || m_file.fail(statusOf(fault), offset);
}

bool BoxWalker::header(std::uint64_t offset, std::uint64_t parentEnd, BoxLevel level,
                       BoxHeader& box) {
  if (!m_file.countHeader(offset, kMaxBoxesRead)) return false;
  std::vector<std::uint8_t> head;
  const std::uint64_t count = std::min(kMaxBoxHeaderBytes, parentEnd - offset);
  if (!m_file.read(offset, count, head)) return false;
  const BoxFault fault =
      decodeBoxHeader(head, offset, parentEnd, m_file.size(), level, m_nestedSizeZero, box);
  return fault == BoxFault::None || m_file.fail(statusOf(fault), offset);
}

}  // namespace tavik::media
