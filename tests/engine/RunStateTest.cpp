#include <gtest/gtest.h>

#include "engine/Placeholder.h"
#include "engine/RunState.h"

namespace tavik::engine {
namespace {

TEST(ReplacePlaceholder, ReplacesEveryOccurrenceWithoutRescanning) {
  EXPECT_EQ(ReplacePlaceholder("%n% files + %m% dirs processed.", "%n%", "3"),
            "3 files + %m% dirs processed.");
  EXPECT_EQ(ReplacePlaceholder("%n% and %n%", "%n%", "x"), "x and x");
  EXPECT_EQ(ReplacePlaceholder("a %n% b", "%n%", "%n%%n%"), "a %n%%n% b");
  EXPECT_EQ(ReplacePlaceholder("none", "%n%", "x"), "none");
}

TEST(RunCounters, AddAndMaximumWorkFieldByField) {
  RunCounters a{1, 2, 3, 4, 5, 6, 7, 8};
  const RunCounters b{8, 7, 6, 5, 4, 3, 2, 1};
  RunCounters m = a;
  m.maximum(b);
  EXPECT_EQ(m, (RunCounters{8, 7, 6, 5, 5, 6, 7, 8}));
  a.add(b);
  EXPECT_EQ(a, (RunCounters{9, 9, 9, 9, 9, 9, 9, 9}));
  a.zero();
  EXPECT_EQ(a, RunCounters{});
}

TEST(ProgressLog, ATextWithLineBreaksBecomesSeveralLines) {
  ProgressLog log;
  log.AppendLog("one\r\ntwo\nthree");
  log.AppendLog("");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"one", "two", "three", ""}));
  const auto generation = log.generation();
  log.clear();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_NE(log.generation(), generation);
}

TEST(RunState, ResetStartsARun) {
  RunState run;
  run.counters.Files = 4;
  run.CancelRequested = true;
  run.CurrentItemText = "/x";
  run.log.AppendLog("kept");
  run.ResetRun();
  EXPECT_EQ(run.counters, RunCounters{});
  EXPECT_FALSE(run.CancelRequested);
  EXPECT_EQ(run.CurrentItemText, "");
  EXPECT_EQ(run.log.lines().size(), 1u);
}

}  // namespace
}  // namespace tavik::engine
