#include <gtest/gtest.h>

#include <string>

#include "engine/Conversion.h"
#include "platform/MemoryFileSystem.h"
#include "settings/Settings.h"

namespace tavik::settings {
namespace {

using engine::DateKind;
using engine::KindFlags;
using engine::OptionSet;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

constexpr const char* kUserFile = "/home/user/my.ini";
constexpr const char* kOtherFile = "/home/user/other.ini";

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override { fs.addDirectory("/home/user"); }
  void addFile(const std::string& path, const std::string& text) {
    fs.addFile(path, bytesOf(text));
  }
  std::string fileText(const std::string& path) const { return textOf(fs.content(path)); }
  // Reads `body` as the content of the settings section.
  bool readSection(const std::string& body) {
    addFile(kUserFile, "[Tavik Settings]\r\n" + body);
    return settings.ReadSettingsFile(kUserFile, LanguageKey::Included);
  }

  platform::MemoryFileSystem fs;
  OptionSet options;
  Settings settings{fs, options};
};

// Every option away from its default.
OptionSet changedOptions() {
  OptionSet o;
  o.OptTime = false;
  o.OptDate = false;
  o.OptSource_EachTarget = true;
  o.OptSource_Created = true;
  o.OptSource_Modified = false;
  o.OptSource_Access = true;
  o.OptSource_EXIF_DateTime = true;
  o.OptSource_EXIF_DateTimeOriginal = true;
  o.OptSource_EXIF_DateTimeDigitized = true;
  o.OptSource_FileName = true;
  o.OptNamePattern = "IMG_YYYYMMDD*";
  o.OptNameFromFolder = true;
  o.OptSource_Takeout = true;
  o.OptSource_XmpSidecar = true;
  o.OptSource_Gps = true;
  o.OptSource_Earliest = true;
  o.OptTarget_Source = false;
  o.OptTarget_Created = true;
  o.OptTarget_Modified = false;
  o.OptTarget_Access = true;
  o.OptTarget_EXIF_DateTime = true;
  o.OptTarget_EXIF_DateTimeOriginal = true;
  o.OptTarget_EXIF_DateTimeDigitized = true;
  o.OptTarget_XmpSidecar = true;
  o.OptHidden = false;
  o.OptSystem = true;
  o.OptWriteProtected = true;
  o.OptUndo = false;
  o.OptErrDetails = false;
  o.OptLogDetails = true;
  o.OptSetDirCreateTime = true;
  o.SetFtConversion("FileTimeToLocalFileTime");
  o.OptToolsSetDirTime = true;
  o.OptFilesFirst = true;
  o.OptBreadthFirst = true;
  o.OptOriginalTime = true;
  o.SetIncreaseAmounts(-5, 7, 2147483647, -2147483647 - 1, 3);
  o.OptMainTime2 = true;
  o.OptLatestSubdir = true;
  o.OptVideoLocalTime = true;
  o.OptPairs = true;
  o.OptPairsFromStill = true;
  o.OptPreview = false;
  o.OptZone = "Europe/Berlin";
  o.OptLanguage = "de_DE";
  return o;
}

void expectSameOptions(const OptionSet& a, const OptionSet& b) {
  EXPECT_EQ(a.OptTime, b.OptTime);
  EXPECT_EQ(a.OptDate, b.OptDate);
  EXPECT_EQ(a.OptSource_EachTarget, b.OptSource_EachTarget);
  EXPECT_EQ(a.SourceFlags(), b.SourceFlags());
  EXPECT_EQ(a.OptSource_FileName, b.OptSource_FileName);
  EXPECT_EQ(a.OptNamePattern, b.OptNamePattern);
  EXPECT_EQ(a.OptNameFromFolder, b.OptNameFromFolder);
  for (const engine::ItemSourceOption& option : engine::kItemSourceOptions) {
    EXPECT_EQ(a.*option.flag, b.*option.flag);
  }
  EXPECT_EQ(a.OptTarget_Source, b.OptTarget_Source);
  EXPECT_EQ(a.TargetSet(), b.TargetSet());
  EXPECT_EQ(a.OptTarget_XmpSidecar, b.OptTarget_XmpSidecar);
  EXPECT_EQ(a.OptHidden, b.OptHidden);
  EXPECT_EQ(a.OptSystem, b.OptSystem);
  EXPECT_EQ(a.OptWriteProtected, b.OptWriteProtected);
  EXPECT_EQ(a.OptUndo, b.OptUndo);
  EXPECT_EQ(a.OptErrDetails, b.OptErrDetails);
  EXPECT_EQ(a.OptLogDetails, b.OptLogDetails);
  EXPECT_EQ(a.OptSetDirCreateTime, b.OptSetDirCreateTime);
  EXPECT_EQ(a.OptFtConversion(), b.OptFtConversion());
  EXPECT_EQ(a.ActiveConversion(), b.ActiveConversion());
  EXPECT_EQ(a.OptToolsSetDirTime, b.OptToolsSetDirTime);
  EXPECT_EQ(a.OptFilesFirst, b.OptFilesFirst);
  EXPECT_EQ(a.OptBreadthFirst, b.OptBreadthFirst);
  EXPECT_EQ(a.OptOriginalTime, b.OptOriginalTime);
  EXPECT_EQ(a.GetIncreaseAmounts(), b.GetIncreaseAmounts());
  EXPECT_EQ(a.OptMainTime2, b.OptMainTime2);
  EXPECT_EQ(a.OptLatestSubdir, b.OptLatestSubdir);
  EXPECT_EQ(a.OptVideoLocalTime, b.OptVideoLocalTime);
  EXPECT_EQ(a.OptPairs, b.OptPairs);
  EXPECT_EQ(a.OptPairsFromStill, b.OptPairsFromStill);
  EXPECT_EQ(a.OptPreview, b.OptPreview);
  EXPECT_EQ(a.OptZone, b.OptZone);
  EXPECT_EQ(a.OptLanguage, b.OptLanguage);
}

TEST_F(SettingsFile, ANewFileListsTheVersionFirstThenEveryKeyInOrder) {
  ASSERT_TRUE(settings.WriteSettingsFile(kUserFile, LanguageKey::Included));
  EXPECT_EQ(fileText(kUserFile),
            "[Tavik Settings]\r\n"
            "Version=1.5\r\n"
            "OptTime=1\r\n"
            "OptDate=1\r\n"
            "OptSource_EachTarget=0\r\n"
            "OptSource_Created=0\r\n"
            "OptSource_Modified=1\r\n"
            "OptSource_Access=0\r\n"
            "OptSource_EXIF_DateTime=0\r\n"
            "OptSource_EXIF_DateTimeOriginal=0\r\n"
            "OptSource_EXIF_DateTimeDigitized=0\r\n"
            "OptSource_FileName=0\r\n"
            "OptNamePattern=\r\n"
            "OptNameFromFolder=0\r\n"
            "OptSource_Takeout=0\r\n"
            "OptSource_XmpSidecar=0\r\n"
            "OptSource_Gps=0\r\n"
            "OptSource_Earliest=0\r\n"
            "OptTarget_Source=1\r\n"
            "OptTarget_Created=0\r\n"
            "OptTarget_Modified=1\r\n"
            "OptTarget_Access=0\r\n"
            "OptTarget_EXIF_DateTime=0\r\n"
            "OptTarget_EXIF_DateTimeOriginal=0\r\n"
            "OptTarget_EXIF_DateTimeDigitized=0\r\n"
            "OptTarget_XmpSidecar=0\r\n"
            "OptHidden=1\r\n"
            "OptSystem=0\r\n"
            "OptWriteProtected=0\r\n"
            "OptUndo=1\r\n"
            "OptErrDetails=1\r\n"
            "OptLogDetails=0\r\n"
            "OptSetDirCreateTime=0\r\n"
            "OptFtConversion=default\r\n"
            "OptToolsSetDirTime=0\r\n"
            "OptFilesFirst=0\r\n"
            "OptBreadthFirst=0\r\n"
            "OptOriginalTime=0\r\n"
            "OptIncreaseTimeS=0\r\n"
            "OptIncreaseTimeM=0\r\n"
            "OptIncreaseTimeH=0\r\n"
            "OptIncreaseTimeD=0\r\n"
            "OptIncreaseTimeA=0\r\n"
            "OptMainTime2=0\r\n"
            "OptLatestSubdir=0\r\n"
            "OptExifOffsets=1\r\n"
            "OptAddMissing=0\r\n"
            "OptVideoLocalTime=0\r\n"
            "OptZone=\r\n"
            "OptPairs=0\r\n"
            "OptPairsFromStill=0\r\n"
            "OptPreview=1\r\n"
            "OptReadAhead=16\r\n"
            "OptLanguage=default\r\n"
            "\r\n");
}

TEST_F(SettingsFile, SavingAndLoadingRestoresEveryOption) {
  options = changedOptions();
  ASSERT_TRUE(settings.WriteSettingsFile(kUserFile, LanguageKey::Included));
  options = OptionSet();
  EXPECT_TRUE(settings.ReadSettingsFile(kUserFile, LanguageKey::Included));
  expectSameOptions(options, changedOptions());
  EXPECT_EQ(settings.lastReadVersion(), "1.5");
  EXPECT_TRUE(settings.unknownValues().empty());
}

TEST_F(SettingsFile, WithoutTheLanguageFlagTheLanguageIsNeitherWrittenNorRead) {
  options.OptLanguage = "de_DE";
  ASSERT_TRUE(settings.WriteSettingsFile(kUserFile, LanguageKey::LeftOut));
  EXPECT_EQ(fileText(kUserFile).find("OptLanguage"), std::string::npos);

  addFile(kOtherFile, "[Tavik Settings]\r\nOptLanguage=en_US\r\n");
  EXPECT_TRUE(settings.ReadSettingsFile(kOtherFile, LanguageKey::LeftOut));
  EXPECT_EQ(options.OptLanguage, "de_DE");
  EXPECT_TRUE(settings.ReadSettingsFile(kOtherFile, LanguageKey::Included));
  EXPECT_EQ(options.OptLanguage, "en_US");
}

TEST_F(SettingsFile, ValuesThatDoNotParseTakeTheirDefaultsAndSectionCaseDoesNotMatter) {
  options.SetFtConversion("FileTimeToLocalFileTime");
  options.OptLanguage = "de_DE";
  addFile(kUserFile,
          "[tavik settings]\r\n"
          "OptLanguage=fr_FR\r\n"
          "OptFtConversion=bogus\r\n"
          "OptUndo=0x0\r\n"
          "OptTime=2\r\n"
          "OptHidden=yes\r\n"
          "OptErrDetails=1a\r\n"
          "OptSystem=-1\r\n"
          "OptLogDetails=$1\r\n"
          "OptIncreaseTimeS=-5\r\n"
          "OptIncreaseTimeM=$10\r\n"
          "OptIncreaseTimeH=abc\r\n"
          "OptIncreaseTimeD=99999999999\r\n");
  EXPECT_TRUE(settings.ReadSettingsFile(kUserFile, LanguageKey::Included));
  EXPECT_FALSE(options.OptUndo);
  EXPECT_TRUE(options.OptTime);
  EXPECT_TRUE(options.OptHidden);
  EXPECT_TRUE(options.OptErrDetails);
  EXPECT_TRUE(options.OptSystem);
  EXPECT_TRUE(options.OptLogDetails);
  EXPECT_EQ(options.GetIncreaseAmounts(), (engine::IncreaseAmounts{-5, 16, 0, 0, 0}));
  EXPECT_EQ(options.OptFtConversion(), "default");
  EXPECT_EQ(options.ActiveConversion(), engine::DefaultConversion());
  EXPECT_EQ(options.OptLanguage, "default");
  EXPECT_EQ(settings.lastReadVersion(), "") << "no Version key";
  // In the order of the keys, each with the value as the file has it.
  EXPECT_EQ(settings.unknownValues(), (std::vector<UnknownSetting>{
                                          {"OptHidden", "yes"},
                                          {"OptErrDetails", "1a"},
                                          {"OptFtConversion", "bogus"},
                                          {"OptIncreaseTimeH", "abc"},
                                          {"OptIncreaseTimeD", "99999999999"},
                                          {"OptLanguage", "fr_FR"},
                                      }));

  // Without the language flag the language is not read, so it is not looked at either.
  EXPECT_TRUE(settings.ReadSettingsFile(kUserFile, LanguageKey::LeftOut));
  EXPECT_EQ(settings.unknownValues().back().key, "OptIncreaseTimeD");
  readSection("OptHidden=0\r\n");
  EXPECT_TRUE(settings.unknownValues().empty());
}

TEST_F(SettingsFile, OnlyAVersionAfterThisProgramsIsNewer) {
  const struct {
    const char* version;
    bool newer;
  } cases[] = {{"1.5", false}, {"1.4", false},  {"", false},     {"1.6", true},  {"2", true},
               {"1.10", true}, {"1.5.1", true}, {"1.6a", false}, {"abc", false}, {"1..6", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(IsNewerSettingsVersion(c.version), c.newer);
  }
}

TEST_F(SettingsFile, TargetsThatFollowTheSourceIgnoreTheirOwnKeys) {
  readSection(
      "OptTarget_Source=1\r\nOptSource_Created=1\r\nOptSource_Modified=0\r\n"
      "OptTarget_Modified=1\r\n");
  const KindFlags onlyCreated{true, false, false, false, false, false};
  EXPECT_EQ(options.TargetSet(), onlyCreated);

  readSection("OptTarget_Source=0\r\nOptSource_Created=1\r\nOptTarget_Modified=1\r\n");
  const KindFlags onlyModified{false, true, false, false, false, false};
  EXPECT_EQ(options.TargetSet(), onlyModified);
}

TEST_F(SettingsFile, TheFileNameSourceTakesItsTargetsFromTheirKeysAndEachItemsOwnDate) {
  readSection(
      "OptSource_FileName=1\r\nOptSource_Modified=1\r\nOptTarget_Source=1\r\n"
      "OptTarget_Created=1\r\nOptOriginalTime=0\r\nOptNamePattern=IMG_YYYYMMDD*\r\n");
  EXPECT_TRUE(options.NameSource());
  EXPECT_EQ(options.SourceFlags(), KindFlags{});
  EXPECT_FALSE(options.OptTarget_Source);
  EXPECT_EQ(options.TargetSet(), (KindFlags{true, false, false, false, false, false}));
  EXPECT_TRUE(options.OptOriginalTime);
  EXPECT_EQ(options.OptNamePattern, "IMG_YYYYMMDD*");
}

TEST_F(SettingsFile, TheConversionSettingIsKeptAsWrittenAndDecidesTheAlgorithm) {
  const struct {
    const char* line;
    const char* setting;
    bool zoneRules;
  } cases[] = {
      {"", "default", engine::usesZoneRules(engine::DefaultConversion())},
      {"OptFtConversion=default\r\n", "default",
       engine::usesZoneRules(engine::DefaultConversion())},
      // A setting of no known spelling is none: the system's choice, as for a missing key.
      {"OptFtConversion=Default\r\n", "default",
       engine::usesZoneRules(engine::DefaultConversion())},
      {"OptFtConversion=FileTimeToLocalFileTime\r\n", "FileTimeToLocalFileTime", false},
      {"OptFtConversion=SystemTimeToTzSpecificLocalTime\r\n", "SystemTimeToTzSpecificLocalTime",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    options.SetFtConversion("FileTimeToLocalFileTime");
    readSection(c.line);
    EXPECT_EQ(options.OptFtConversion(), c.setting);
    EXPECT_EQ(engine::usesZoneRules(options.ActiveConversion()), c.zoneRules);
    ASSERT_TRUE(settings.WriteSettingsFile(kOtherFile, LanguageKey::LeftOut));
    EXPECT_NE(fileText(kOtherFile).find(std::string("OptFtConversion=") + c.setting + "\r\n"),
              std::string::npos)
        << "the setting is written, not the algorithm it resolves to";
  }
}

TEST_F(SettingsFile, AFileWithoutTheSectionIsRejectedWithDefaults) {
  options = changedOptions();
  addFile(kUserFile, "[Other]\r\nOptTime=0\r\n");
  EXPECT_FALSE(settings.ReadSettingsFile(kUserFile, LanguageKey::LeftOut));
  OptionSet expected;
  expected.OptLanguage = "de_DE";  // kept without the language flag
  expectSameOptions(options, expected);
}

TEST_F(SettingsFile, AMissingFileOrNoNameYieldsDefaultsWithoutComplaint) {
  options = changedOptions();
  EXPECT_TRUE(settings.ReadSettingsFile("/home/user/missing.ini", LanguageKey::Included));
  expectSameOptions(options, OptionSet());

  addFile(kUserFile, "[Tavik Settings]\r\nVersion=1.4\r\n[Extra]\r\nk=v\r\n");
  EXPECT_TRUE(settings.ReadSettingsFile(kUserFile, LanguageKey::Included));
  EXPECT_EQ(settings.lastReadVersion(), "1.4");
  options = changedOptions();
  EXPECT_TRUE(settings.ReadSettingsFile("", LanguageKey::Included));
  expectSameOptions(options, OptionSet());
  EXPECT_EQ(settings.store().fileName(), "");
  EXPECT_FALSE(settings.store().hasSection("Extra")) << "the reset empties the store";
}

TEST_F(SettingsFile, UnknownSectionsAndLinesAreCarriedIntoTheNextWrite) {
  addFile(kUserFile,
          "[Before]\r\nkeep=me\r\n"
          "[Tavik Settings]\r\nOptTime=0\r\nSomeFutureKey=7\r\nno equals here\r\n"
          "; comments are not kept\r\n"
          "[After]\r\nx=1\r\n");
  ASSERT_TRUE(settings.ReadSettingsFile(kUserFile, LanguageKey::LeftOut));
  ASSERT_TRUE(settings.WriteSettingsFile(kOtherFile, LanguageKey::Included));
  const std::string written = fileText(kOtherFile);
  EXPECT_TRUE(
      written.starts_with("[Before]\r\nkeep=me\r\n\r\n"
                          "[Tavik Settings]\r\nOptTime=0\r\nSomeFutureKey=7\r\n"));
  EXPECT_NE(written.find("SomeFutureKey=7\r\nno equals here\r\nVersion=1.5\r\nOptDate=1\r\n"),
            std::string::npos);
  EXPECT_EQ(written.find("comments"), std::string::npos);
  EXPECT_TRUE(written.ends_with("OptLanguage=default\r\n\r\n[After]\r\nx=1\r\n\r\n"));
  EXPECT_EQ(fileText(kUserFile).find("Version"), std::string::npos) << "the source is unchanged";
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsReportedAndKeepsItsContent) {
  addFile(kUserFile, "[Tavik Settings]\r\nOptTime=0\r\n");
  fs.failWrite(kUserFile);
  EXPECT_FALSE(settings.WriteSettingsFile(kUserFile, LanguageKey::Included));
  EXPECT_EQ(fileText(kUserFile), "[Tavik Settings]\r\nOptTime=0\r\n");
  EXPECT_FALSE(settings.WriteSettingsFile("/no/such/folder/x.ini", LanguageKey::LeftOut));
}

TEST_F(SettingsFile, DialogFoldersComeBackExactlyAndOnlyNamesTheFileCanHoldAreKept) {
  const std::string odd = "/home/user/a=b; [c] ä";
  settings.setLastFolder(DialogFolder::ExportCsv, odd);
  settings.setLastFolder(DialogFolder::Directories, "/home/user/trees");
  for (const char* unsafe : {"/home/x\ny=1", "/home/x\ry", " /home/lead", "/home/trail ", ""}) {
    SCOPED_TRACE(unsafe);
    settings.setLastFolder(DialogFolder::Directories, unsafe);
    EXPECT_EQ(settings.lastFolder(DialogFolder::Directories), "/home/user/trees");
  }
  ASSERT_TRUE(settings.WriteSettingsFile(kUserFile, LanguageKey::Included));

  OptionSet otherOptions;
  Settings next(fs, otherOptions);
  ASSERT_TRUE(next.ReadSettingsFile(kUserFile, LanguageKey::Included));
  EXPECT_EQ(next.lastFolder(DialogFolder::ExportCsv), odd);
  EXPECT_EQ(next.lastFolder(DialogFolder::Directories), "/home/user/trees");
  EXPECT_EQ(next.lastFolder(DialogFolder::ImportCsv), "");
}

}  // namespace
}  // namespace tavik::settings
