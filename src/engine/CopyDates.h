// Copying dates from one directory tree to another, kind to kind: by relative path, or by file
// name and size through an index of the source tree.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

// Pairs items by their path relative to the two roots; with OptToolsSetDirTime directories too.
RunCounters CopyDatesByPath(Engine& engine, const std::string& sourceRoot,
                            const std::string& targetRoot);

// Pairs files by name (letter case ignored) and size wherever they lie; the first source file
// met with a name and size supplies the dates. The targets become the source kind unless
// OptSource_EachTarget or OptTarget_Source is set. The counters returned are those of the
// target pass; a cancel while indexing writes nothing and returns zero counters.
RunCounters CopyDatesByNameSize(Engine& engine, const std::string& sourceRoot,
                                const std::string& targetRoot);

}  // namespace tavik::engine
