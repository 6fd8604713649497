// Why a file-system operation failed, in the words the log uses after an item error code.
#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace tavik::engine {

std::string FailureText(const platform::FsFailure& failure);

}  // namespace tavik::engine
