#include "engine/FailureText.h"

#include "i18n/Tr.h"
#include "platform/SystemErrors.h"

namespace tavik::engine {

using i18n::tr;

std::string FailureText(const platform::FsFailure& failure) {
  using platform::FsError;
  switch (failure.error) {
    case FsError::None:
      break;
    case FsError::NotFound:
      return tr("not found");
    case FsError::PermissionDenied:
      return tr("permission denied");
    case FsError::ReadOnly:
      return tr("read-only");
    case FsError::ReadOnlyMedium:
      return tr("read-only file system");
    case FsError::NoSpace:
      return tr("no space left on the device");
    case FsError::HardLinked:
      return tr("hard link: not written anew");
    case FsError::ChangedDuringRun:
      return tr("changed during the run");
    case FsError::CreationTimeUnsupported:
      return tr("creation time not supported here");
    case FsError::OutOfRange:
      return tr("date outside what this file system stores");
    case FsError::NotRegularFile:
      return tr("not a regular file");
    case FsError::ContentChanged:
      return tr("the file changed while it was written");
    case FsError::NotRecorded:
      return tr("its backup row could not be written");
    case FsError::System:
      if (failure.systemCode != 0) return platform::systemErrorText(failure.systemCode);
      break;
  }
  return tr("reason unknown");
}

}  // namespace tavik::engine
