// Undo takes back every byte a run wrote into a file: the EXIF date texts, their XMP copies,
// dates added to a JPEG, a compressed PNG chunk written anew. Where the file changed since, the
// dates are written instead and the log says why.
#include <gmock/gmock.h>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "MemoryTree.h"
#include "engine/RememberedDates.h"
#include "engine/SetDates.h"

namespace tavik::engine {
namespace {

using ::tavik::testing::Bytes;
using ::tavik::testing::bytesOf;
using ::tavik::testing::ExifSpec;
using testing::asShown;
using testing::at;

// A JPEG whose XMP packet keeps copies of the three dates, in a zone of its own.
Bytes jpegWithXmp(const ExifSpec& layout = {}) {
  // An XMP packet whose three dates differ from the EXIF ones, so the test can tell which copies a
  // run wrote and an undo restored.
  const std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
      "xmlns:exif='http://ns.adobe.com/exif/1.0/' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
      "exif:DateTimeOriginal='2004-01-02T03:04:05-07:00' xmp:CreateDate='2003-06-07T08:09:10' "
      "xmp:ModifyDate='2005-07-15T14:03:09.25-07:00'/></rdf:RDF></x:xmpmeta>";
  ::tavik::testing::Segment xmp{0xE1, bytesOf(std::string("http://ns.adobe.com/xap/1.0/", 28) +
                                              std::string(1, '\0') + packet)};
  // JFIF, then the EXIF APP1 segment, then a second APP1 (0xE1) carrying the XMP namespace, its
  // NUL terminator and the packet.
  return ::tavik::testing::jpegFile({::tavik::testing::app0Jfif(),
                                     ::tavik::testing::exifApp1(::tavik::testing::exifTiff(layout)),
                                     xmp});
}

// A PNG whose only chunk is a compressed raw profile holding an EXIF payload, so setting dates
// must write that chunk anew.
Bytes pngWithCompressedProfile() {
  using ::tavik::testing::RawChunk;
  return ::tavik::testing::pngFile({::tavik::testing::rawProfileChunk(
      RawChunk::CompressedText, ::tavik::testing::exifApp1(::tavik::testing::exifTiff()).payload)});
}

struct UndoCase {
  const char* name;
  const char* path;
  Bytes content;
  // Copied into OptAddMissing before the run, for the cases whose file lacks EXIF or a date tag.
  bool addMissing;
};

void PrintTo(const UndoCase& c, std::ostream* out) { *out << c.name; }

class ContentUndo : public testing::MemoryTree, public ::testing::WithParamInterface<UndoCase> {
 protected:
  // Sets the three EXIF dates of the file (and its modified time) with undo on.
  void setDates(const std::string& path) {
    // The six target flags. Only the first and third are off.
    targets({false, true, false, true, true, true});
    // Without OptUndo, the run would leave no entry for UndoLastEntry to take back.
    engine.options.OptUndo = true;
    DateTimeValue base = at(2015, 6, 7, 8, 9, 10);
    SetDatesForFiles(engine, {path}, base);
  }
};

TEST_P(ContentUndo, UndoPutsBackEveryByteAndTheTimes) {
  const UndoCase& c = GetParam();
  fs.addFile(c.path, c.content, times(at(2000, 1, 1)));
  const platform::ItemTimes timesBefore = fs.times(c.path);
  engine.options.OptAddMissing = c.addMissing;
  setDates(c.path);
  // The run must finish cleanly and must change the bytes, or a matching content after undo would
  // prove nothing.
  ASSERT_EQ(engine.run.counters.errorTotal(), 0)
      << ::testing::PrintToString(engine.run.log.lines());
  ASSERT_NE(fs.content(c.path), c.content);

  const RunCounters undone = UndoLastEntry(engine);
  EXPECT_EQ(undone.errorTotal(), 0) << ::testing::PrintToString(engine.run.log.lines());
  EXPECT_EQ(fs.content(c.path), c.content);
  EXPECT_EQ(fs.times(c.path), timesBefore);
  // Undo uses up the only entry, so none is left.
  EXPECT_FALSE(engine.undo.UndoAvailable());
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ContentUndo,
    ::testing::Values(UndoCase{"JpegWithXmpCopies", "/d/a.jpg", jpegWithXmp(), false},
                      UndoCase{"JpegWithoutExifGetsItAddedAndTakenOut", "/d/b.jpg",
                               ::tavik::testing::jpegFile({::tavik::testing::app0Jfif()}), true},
                      UndoCase{"JpegLackingATagGetsItAddedAndTakenOut", "/d/c.jpg",
                               [] {
                                 ExifSpec layout;
                                 layout.dateTime.reset();
                                 return jpegWithXmp(layout);
                               }(),
                               true},
                      UndoCase{"PngWithACompressedProfileWrittenAnew", "/d/d.png",
                               pngWithCompressedProfile(), false}));

TEST_F(ContentUndo, AFileChangedSinceGetsItsDatesBackAndTheLogSaysWhy) {
  fs.addFile("/d/a.jpg", jpegWithXmp(), times(at(2000, 1, 1)));
  setDates("/d/a.jpg");
  // Another program rewrites the date taken after the run.
  Bytes edited = fs.content("/d/a.jpg");
  // The date text the run wrote. Its first byte is changed to '1', and the file is added again
  // with its current times, so only the content differs from what the run left.
  const std::size_t text = ::tavik::testing::find(edited, "2015:06:07 08:09:10");
  ASSERT_NE(text, std::string::npos);
  edited[text] = '1';
  fs.addFile("/d/a.jpg", edited, fs.times("/d/a.jpg"));

  // Undo falls back to writing the dates and still reports no error; the log line gives the
  // reason.
  const RunCounters undone = UndoLastEntry(engine);
  EXPECT_EQ(undone.errorTotal(), 0);
  EXPECT_THAT(engine.run.log.lines(),
              ::testing::Contains("The former content of " + asShown("/d/a.jpg") +
                                  " could not be put back (the file changed after Tavik wrote "
                                  "it); its dates were written instead."));
  const Bytes now = fs.content("/d/a.jpg");
  // The former EXIF date texts are back even though the bytes could not be restored.
  EXPECT_NE(::tavik::testing::find(now, "2004:01:02 03:04:05"), std::string::npos);
  EXPECT_NE(::tavik::testing::find(now, "2005:07:15 14:03:09"), std::string::npos);
  EXPECT_EQ(shown("/d/a.jpg"), "01.01.2000 00:00:00");
}

}  // namespace
}  // namespace tavik::engine
