// Lookups over a directory's kept entries and the 35 mm focal length added from them.
#include <gtest/gtest.h>

#include <vector>

#include "ValueBytes.h"
#include "media/tags/ValueText.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::orderOf;
using testing::rationals;
using testing::shorts;

constexpr std::uint16_t kShort = 3, kRational = 5;

// The entries a walk keeps for these tags, with values in the given byte order.
class KeptEntries {
 public:
  explicit KeptEntries(bool bigEndian = false) : m_bigEndian(bigEndian) {}

  KeptEntries& rational(std::uint16_t tag, std::int64_t n, std::int64_t d) {
    return add(tag, kRational, rationals({{n, d}}, m_bigEndian));
  }
  KeptEntries& shortValue(std::uint16_t tag, std::int64_t v) {
    return add(tag, kShort, shorts({v}, m_bigEndian));
  }

  std::vector<TTagEntry> entries;

 private:
  KeptEntries& add(std::uint16_t tag, std::uint16_t format, const Bytes& raw) {
    DecodedTag decoded =
        DecodeTagEntry(tag, format, raw, kMainDirectory, 1, {orderOf(m_bigEndian)});
    EXPECT_EQ(decoded.status, ValueStatus::kOk);
    entries.push_back(std::move(decoded.entry));
    return *this;
  }
  bool m_bigEndian;
};

constexpr std::uint16_t kFocalLength = 0x920A, kXRes = 0x920E, kYRes = 0x920F, kPlaneUnit = 0x9210,
                        kResolutionUnit = 0x0128, kFocal35 = 0xA405;

// A 36 x 24 mm sensor of 3600 x 2400 pixels: 2540 pixels per inch, 1000 per centimetre.
KeptEntries fullFrame(bool bigEndian = false) {
  KeptEntries kept(bigEndian);
  kept.rational(kFocalLength, 50, 1)
      .rational(kXRes, 2540, 1)
      .rational(kYRes, 2540, 1)
      .shortValue(kPlaneUnit, 2);
  return kept;
}

TEST(AddFocalLength35, AddsTheEquivalentFocalLengthOfTheSensor) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "Motorola" : "Intel");
    auto kept = fullFrame(bigEndian).entries;
    ASSERT_TRUE(AddFocalLength35(kept, 3600, 2400, {orderOf(bigEndian)}));
    ASSERT_EQ(kept.size(), 5U);
    const TTagEntry& added = kept.back();
    EXPECT_EQ(added.tagNumber, kFocal35);
    EXPECT_EQ(added.tagName, "FocalLengthin35mmFilm");
    EXPECT_EQ(added.description, "Focal Length in 35mm Film");
    EXPECT_EQ(added.valueText, "50.00");
    EXPECT_EQ(added.formatSpec, "%s mm");
    EXPECT_EQ(added.format, 10);
    EXPECT_TRUE(added.rawBytes.empty());
  }
}

TEST(AddFocalLength35, ScalesASmallerSensorAndUsesTheUsersSeparator) {
  // Half the size in each direction: 18 x 12 mm, so 35 mm becomes 70 mm.
  KeptEntries kept;
  kept.rational(kFocalLength, 35, 1).rational(kXRes, 1000, 1).rational(kYRes, 1000, 1);
  kept.shortValue(kResolutionUnit, 3);  // centimetres, taken when the plane unit is missing
  ASSERT_TRUE(AddFocalLength35(kept.entries, 1800, 1200, {bytes::ByteOrder::Little, ','}));
  EXPECT_EQ(kept.entries.back().valueText, "70,00");
}

TEST(AddFocalLength35, AddsNothingWithoutWhatItNeeds) {
  struct Case {
    const char* label;
    KeptEntries kept;
    int width = 3600;
    int height = 2400;
  };
  KeptEntries already = fullFrame();
  already.rational(kFocal35, 50, 1);
  KeptEntries noUnit;
  noUnit.rational(kFocalLength, 50, 1).rational(kXRes, 2540, 1).rational(kYRes, 2540, 1);
  KeptEntries otherUnit = noUnit;
  otherUnit.shortValue(kPlaneUnit, 1);
  KeptEntries noFocal;
  noFocal.rational(kXRes, 2540, 1).rational(kYRes, 2540, 1).shortValue(kPlaneUnit, 2);
  KeptEntries noYRes;
  noYRes.rational(kFocalLength, 50, 1).rational(kXRes, 2540, 1).shortValue(kPlaneUnit, 2);
  Case cases[] = {
      {"an entry already there", already},
      {"no resolution unit", noUnit},
      {"unit neither inch nor centimetre", otherUnit},
      {"no focal length", noFocal},
      {"no vertical resolution", noYRes},
      {"no picture size", fullFrame(), 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::size_t before = c.kept.entries.size();
    EXPECT_FALSE(AddFocalLength35(c.kept.entries, c.width, c.height));
    EXPECT_EQ(c.kept.entries.size(), before);
  }
}

TEST(TagValueByName, ReadsKeptEntriesByNameIgnoringCase) {
  KeptEntries kept(true);
  kept.rational(0x829D, 28, 10).rational(kXRes, 5, 2).rational(kYRes, 7, 2);
  EXPECT_DOUBLE_EQ(TagValueByName(kept.entries, "fnumber", bytes::ByteOrder::Big), 2.8);
  EXPECT_EQ(TagIntegerByName(kept.entries, "FocalPlaneXResolution", bytes::ByteOrder::Big), 2);
  EXPECT_EQ(TagIntegerByName(kept.entries, "FocalPlaneYResolution", bytes::ByteOrder::Big), 4);
  EXPECT_EQ(TagValueByName(kept.entries, "ExposureTime", bytes::ByteOrder::Big), 0);
  EXPECT_EQ(TagEntryByName(kept.entries, "ExposureTime").tagNumber, 0);
  EXPECT_EQ(TagEntryByName(kept.entries, "FNUMBER").valueText, "F2.8");
}

}  // namespace
}  // namespace tavik::media
