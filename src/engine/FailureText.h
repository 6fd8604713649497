// Why an operation on an item failed, in the words the log uses after an item error code.
#pragma once

#include <string>
#include <string_view>

#include "media/MediaResult.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

// A file-system operation.
std::string FailureText(const platform::FsFailure& failure);

// A read or write of the dates inside a file.
std::string MediaFailureText(const media::MediaResult& result);

// A date tag as the log names it: DateTime, DateTimeOriginal, DateTimeDigitized.
std::string_view DateTagName(media::DateTag tag);

}  // namespace tavik::engine
