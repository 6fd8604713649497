#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/DiskFileSystem.h"
#include "platform/MemoryFileSystem.h"
#include "settings/IniDocument.h"
#include "support/TempDir.h"

namespace tavik::settings {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(IniDocument, ReadingTrimsDropsCommentsAndKeepsLinesItDoesNotKnow) {
  IniDocument doc;
  doc.parse(
      "before=the first section\n"
      "  [ Main ]  \r\n"
      "\tKey = some value = with equals \r\n"
      "; a comment\n"
      "   ;indented comment\r"
      "a line without equals\n"
      "\n"
      "Empty=\n"
      "[Other]\n"
      "x=1");
  EXPECT_FALSE(doc.value("Main", "before"));
  EXPECT_EQ(doc.value("Main", "Key"), "some value = with equals");
  EXPECT_EQ(doc.value("Main", "Empty"), "");
  EXPECT_FALSE(doc.value("Main", "a line without equals"));
  EXPECT_EQ(doc.serialise(),
            "[Main]\r\nKey=some value = with equals\r\na line without equals\r\nEmpty=\r\n\r\n"
            "[Other]\r\nx=1\r\n\r\n");
}

TEST(IniDocument, AByteOrderMarkDoesNotHideTheFirstSection) {
  IniDocument doc;
  doc.parse("\xEF\xBB\xBF[Main]\nKey=value\n");
  EXPECT_EQ(doc.value("Main", "Key"), "value");
}

TEST(IniDocument, NamesMatchWithoutRegardToCaseAndTheFirstMatchWins) {
  IniDocument doc;
  doc.parse("[tavik settings]\nopttime=0\nOPTTIME=1\n[TAVIK SETTINGS]\nOptDate=0\n");
  EXPECT_TRUE(doc.hasSection("Tavik Settings"));
  EXPECT_EQ(doc.value("Tavik Settings", "OptTime"), "0");
  EXPECT_FALSE(doc.value("Tavik Settings", "OptDate")) << "only the first section is searched";
}

TEST(IniDocument, SettingReplacesInPlaceAppendsNewKeysAndSections) {
  IniDocument doc;
  doc.parse("[a]\nk1=1\nfree\nk2=2\n[b]\nk=x\n");
  doc.writeString("A", "K1", "one");
  doc.writeInteger("a", "k3", -3);
  doc.writeBool("c", "flag", true);
  doc.writeBool("c", "other", false);
  doc.deleteKey("a", "k2");
  doc.deleteKey("missing", "k");
  EXPECT_EQ(doc.serialise(),
            "[a]\r\nK1=one\r\nfree\r\nk3=-3\r\n\r\n"
            "[b]\r\nk=x\r\n\r\n"
            "[c]\r\nflag=1\r\nother=0\r\n\r\n");
}

TEST(IniDocument, TypedReadsFallBackForMissingOrUnparsableValues) {
  IniDocument doc;
  doc.parse("[s]\nzero=0x0\ntwo=2\nyes=yes\nneg=-1\nempty=\n");
  EXPECT_FALSE(doc.readBool("s", "zero", true));
  EXPECT_TRUE(doc.readBool("s", "two", false));
  EXPECT_TRUE(doc.readBool("s", "neg", false));
  EXPECT_TRUE(doc.readBool("s", "yes", true));
  EXPECT_FALSE(doc.readBool("s", "yes", false));
  EXPECT_EQ(doc.readInteger("s", "missing", 42), 42);
  EXPECT_EQ(doc.readInteger("s", "empty", 42), 42);
  EXPECT_EQ(doc.readString("s", "empty", "fallback"), "");
  EXPECT_EQ(doc.readString("s", "missing", "fallback"), "fallback");
}

TEST(IniDocument, LoadingAMissingFileOrNoNameEmptiesTheDocumentAndBindsIt) {
  platform::MemoryFileSystem fs;
  fs.addFile("/cfg/a.ini", bytesOf("[s]\nk=v\n"));
  IniDocument doc;
  doc.load(fs, "/cfg/a.ini");
  EXPECT_TRUE(doc.hasSection("s"));
  doc.load(fs, "/cfg/missing.ini");
  EXPECT_EQ(doc.fileName(), "/cfg/missing.ini");
  EXPECT_EQ(doc.serialise(), "");
  doc.parse("[s]\n");
  doc.load(fs, "");
  EXPECT_EQ(doc.serialise(), "");
  EXPECT_FALSE(doc.save(fs)) << "an unbound document has nowhere to go";
}

TEST(IniDocument, AFailedSaveLeavesTheFormerFileIntact) {
  testing::TempDir dir;
  const std::string path = dir.writeFile("Tavik.ini", bytesOf("[old]\r\n"));
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  platform::DiskFileSystem fs;
  IniDocument doc;
  doc.parse("[new]\n");
  doc.bind(path);
  EXPECT_FALSE(doc.save(fs));
  EXPECT_EQ(textOf(testing::readWholeFile(path)), "[old]\r\n");

  platform::MemoryFileSystem memory;
  memory.addFile("/cfg/Tavik.ini", bytesOf("[old]\r\n"));
  memory.failWrite("/cfg/Tavik.ini");  // for example a full disk
  doc.bind("/cfg/Tavik.ini");
  EXPECT_FALSE(doc.save(memory));
  EXPECT_EQ(textOf(memory.content("/cfg/Tavik.ini")), "[old]\r\n");
}

}  // namespace
}  // namespace tavik::settings
