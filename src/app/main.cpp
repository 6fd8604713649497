// Tavik's program entry. Until the windows exist it opens each path given and shows its source
// date, as the main window does when an item is dropped on it.
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/SingleItem.h"
#include "platform/PosixFileSystem.h"

int main(int argc, char** argv) {
  using namespace tavik;
  if (argc < 2) {
    std::printf("Usage: %s PATH...\nShows the source date (modified) of each file or directory.\n",
                argv[0]);
    return 0;
  }
  platform::PosixFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine engine(fs, ui);
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    engine::DateTimeValue value = 0;
    const bool ok = fs.isDirectory(path) ? engine::ReadDirSourceDate(engine, path, true, value)
                                         : engine::ReadFileSourceDate(engine, path, true, value);
    if (ok) {
      std::printf("%s\tOriginal value: %s\n", path.c_str(),
                  engine::formatDisplayDateTime(value).c_str());
    } else {
      std::fprintf(stderr, "%s\tcannot be read\n", path.c_str());
      status = 1;
    }
  }
  return status;
}
