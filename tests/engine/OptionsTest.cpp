#include <gtest/gtest.h>

#include "engine/Options.h"

namespace tavik::engine {
namespace {

TEST(Options, DefaultsTargetTheModifiedDate) {
  const OptionSet o;
  EXPECT_EQ(o.SourceKind(ItemKind::File), DateKind::Modified);
  EXPECT_EQ(o.TargetSet(), (KindFlags{false, true, false, false, false, false}));
  EXPECT_EQ(o.ActiveConversion(), "SystemTimeToTzSpecificLocalTime");
  EXPECT_FALSE(o.GetIncreaseAmounts().any());
}

TEST(Options, SourceKindTakesTheFirstFlagAndIgnoresExifForDirectories) {
  OptionSet o;
  o.OptSource_Modified = false;
  o.OptSource_EXIF_DateTimeOriginal = true;
  o.OptSource_Access = true;
  EXPECT_EQ(o.SourceKind(ItemKind::File), DateKind::LastAccess);
  o.OptSource_Access = false;
  EXPECT_EQ(o.SourceKind(ItemKind::File), DateKind::ExifDto);
  EXPECT_EQ(o.SourceKind(ItemKind::Directory), std::nullopt);
  o.OptSource_EachTarget = true;
  EXPECT_EQ(o.SourceKind(ItemKind::File), std::nullopt);
}

TEST(Options, TheConversionSettingRefreshesTheActiveAlgorithm) {
  OptionSet o;
  o.SetFtConversion("FileTimeToLocalFileTime");
  EXPECT_EQ(o.ActiveConversion(), "FileTimeToLocalFileTime");
  o.SetFtConversion("default");
  EXPECT_EQ(o.ActiveConversion(), DefaultConversion());
}

TEST(Options, IncreaseAmountsAreKeptAsGivenNegativeOnesToo) {
  OptionSet o;
  o.SetIncreaseAmounts(-5, 0, 2, 0, -1);
  EXPECT_EQ(o.GetIncreaseAmounts(), (IncreaseAmounts{-5, 0, 2, 0, -1}));
  EXPECT_TRUE(o.GetIncreaseAmounts().any());
}

TEST(Options, TargetingTheSourceCopiesTheSourceFlags) {
  OptionSet o;
  o.OptTarget_Source = false;
  o.SetTargets({true, false, true, false, false, false});
  o.targetTheSource();
  EXPECT_TRUE(o.OptTarget_Source);
  EXPECT_EQ(o.TargetSet(), o.SourceFlags());
}

}  // namespace
}  // namespace tavik::engine
