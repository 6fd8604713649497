// What the message pump costs a batch run with the windows up: "Set dates for directory contents
// (recursively)" through the main window over a 100,000-file tree in memory (100 folders of 10
// folders of 100 files), the main and progress windows on screen, dialogs answered by a script.
// The same run goes with three pumps: none at all (the floor), the windows' own pump (Qt's
// event processing at most every 10 ms), and Qt's event processing on every item.
// Run it on a display (xvfb-run -a) or with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/MemoryFileSystem.h"
#include "settings/Settings.h"
#include "ui/EngineUserInterface.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/ScriptedDialogService.h"

namespace {

using namespace tavik;

constexpr int kTop = 100, kMiddle = 10, kFiles = 100;
constexpr int kItems = kTop * kMiddle * kFiles;

std::unique_ptr<platform::MemoryFileSystem> memoryTree() {
  auto fs = std::make_unique<platform::MemoryFileSystem>();
  const platform::ItemTimes times{{1'500'000'000, 0}, {1'500'000'000, 0}, {1'500'000'000, 0}};
  for (int t = 0; t < kTop; ++t) {
    for (int m = 0; m < kMiddle; ++m) {
      for (int f = 0; f < kFiles; ++f) {
        fs->addFile("/tree/d" + std::to_string(t) + "/e" + std::to_string(m) + "/photo" +
                        std::to_string(f) + ".jpg",
                    {}, times);
      }
    }
  }
  return fs;
}

enum class Pump { None, Windows, EveryItem };

// The windows' user interface with the pump chosen by the benchmark.
class ChosenPump final : public engine::UserInterface {
 public:
  ChosenPump(ui::EngineUserInterface& windows, Pump pump) : m_windows(windows), m_pump(pump) {}

  void processMessages() override {
    switch (m_pump) {
      case Pump::None:
        break;
      case Pump::Windows:
        m_windows.processMessages();
        break;
      case Pump::EveryItem:
        QCoreApplication::processEvents();
        break;
    }
  }
  bool ask(const std::string& text, engine::QuestionKind kind) override {
    return m_windows.ask(text, kind);
  }
  void showMessage(const std::string& text, engine::MessageKind kind) override {
    m_windows.showMessage(text, kind);
  }
  void showProgress() override { m_windows.showProgress(); }

 private:
  ui::EngineUserInterface& m_windows;
  Pump m_pump;
};

// What an iteration measures: the run itself, or its preview alone (the trial, declined).
enum class Stage { Run, PreviewOnly };

void BM_SetTreeThroughTheWindow(benchmark::State& state, Pump pump, Stage stage = Stage::Run) {
  const auto fs = memoryTree();
  i18n::Translator translator(*fs, std::string());
  const i18n::ScopedTranslator messages(translator);
  ui::ScriptedDialogService dialogs;
  ui::EngineUserInterface windows(dialogs);
  ChosenPump chosen(windows, pump);
  engine::Engine engine(*fs, chosen);
  settings::Settings settings(*fs, engine.options);
  ui::MainWindow mainWindow({engine, windows, settings, translator, dialogs, "/Tavik.ini"});
  ui::ProgressWindow progress;
  progress.attach(engine.run, dialogs);
  windows.setParentWindow(&mainWindow);
  windows.setShowProgress([&progress] { progress.show(); });
  mainWindow.setCompanionWindows({nullptr, nullptr, &progress});
  mainWindow.DateTimePicker_Date->setDate(QDate(2001, 2, 3));
  if (mainWindow.OptPreview->isChecked() != (stage == Stage::PreviewOnly)) {
    mainWindow.OptPreviewClick();
  }
  mainWindow.show();
  QCoreApplication::processEvents();

  for (auto _ : state) {
    dialogs.clear();
    dialogs.answerPath(QStringLiteral("/tree"));
    dialogs.answerPreview(false);
    mainWindow.SetDatesRecursiveClick();
    state.PauseTiming();
    if (stage == Stage::Run && engine.run.counters.Files != kItems) {
      state.SkipWithError("the run missed items");
    }
    if (stage == Stage::PreviewOnly &&
        (dialogs.previews().size() != 1 || dialogs.previews()[0].rows.size() != kItems)) {
      state.SkipWithError("the preview missed items");
    }
    // The undo entry is part of the run's memory, as in the program; it is not kept.
    engine.undo.DiscardUndoHistory();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

BENCHMARK_CAPTURE(BM_SetTreeThroughTheWindow, no_pump, Pump::None)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SetTreeThroughTheWindow, windows_pump, Pump::Windows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SetTreeThroughTheWindow, pump_every_item, Pump::EveryItem)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SetTreeThroughTheWindow, preview, Pump::Windows, Stage::PreviewOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tavik"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
