// Fuzz target of the CSV reader: the input is a CSV date file on the in-memory file system,
// imported over a small tree (the questions answered yes). Every byte value must be taken: no
// hang, no crash, and an import never touches a file that no line names.
//
// The seeds in corpus/fuzz_csv_import are small CSV files written by hand: exports, backups
// with exact instants, quoted paths over line breaks, a byte-order mark, CR-only lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CsvFiles.h"
#include "engine/CsvFormat.h"
#include "engine/Engine.h"
#include "platform/MemoryFileSystem.h"

namespace {

class YesUserInterface final : public tavik::engine::UserInterface {
 public:
  void processMessages() override {}
  bool ask(const std::string&, tavik::engine::QuestionKind) override { return true; }
  void showMessage(const std::string&, tavik::engine::MessageKind) override {}
  void showProgress() override {}
};

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavik;
  const platform::ItemTimes times{{1'000'000'000, 0}, {1'100'000'000, 0}, {1'200'000'000, 0}};
  platform::MemoryFileSystem fs;
  fs.addFile("/t/a.jpg", {'x'}, times);
  fs.addFile("/t/untouched", {'y'}, times);
  fs.addDirectory("/t/sub", times);
  fs.addFile("/in.csv", std::vector<std::uint8_t>(data, data + size));
  YesUserInterface ui;
  engine::Engine engine(fs, ui);
  engine::ImportCsv(engine, "/in.csv");
  // "/t/untouched" can only be named by a line holding that very path.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find("untouched") == std::string::npos) check(fs.times("/t/untouched") == times);

  // The cell rules alone, on the input as one line.
  static_cast<void>(engine::SplitCsvLine(text));
  static_cast<void>(engine::ParseCsvCell(text));
  return 0;
}
