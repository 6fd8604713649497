#include "engine/TreeCommands.h"

#include "engine/SetDates.h"
#include "i18n/Tr.h"

namespace tavik::engine {

RunCounters SetTreeDates(Engine& engine, const std::string& directory, DateTimeValue& base) {
  return engine.options.OptBreadthFirst ? SetDatesBreadthFirst(engine, directory, base)
                                        : SetDatesDepthFirst(engine, directory, base);
}

std::optional<std::string_view> DirDatesRefusal(const OptionSet& options) {
  if (!options.OptSource_EachTarget) return std::nullopt;
  return i18n::trNoop(
      "When setting directory dates based on the newest or oldest file contained within, only a "
      "single source date may be selected.\r\nPlease choose a source date different from \"Each "
      "selected target date\"!");
}

}  // namespace tavik::engine
