// The caption of the increase item, which shows the per-item increase.
#include <gtest/gtest.h>

#include "engine/IncreaseCaption.h"

namespace tavik::engine {
namespace {

TEST(IncreaseTimeCaption, ShowsTheAmountsWithTheirSigns) {
  EXPECT_EQ(IncreaseTimeCaption({}), "- increase timestamp per file (disabled)...");
  EXPECT_EQ(IncreaseTimeCaption({30, 0, 0, 1, 0}),
            "- increase timestamp (0a 1d 0h 0m 30s per file)...");
  EXPECT_EQ(IncreaseTimeCaption({0, 0, 0, -1, 0}),
            "- increase timestamp (0a -1d 0h 0m 0s per file)...");
  EXPECT_EQ(IncreaseTimeText({1, 2, 3, 4, 5}), "5a 4d 3h 2m 1s");
}

}  // namespace
}  // namespace tavik::engine
