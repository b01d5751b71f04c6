#include "preparation/choices.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/paths.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(RecentList, LoadsFiveEntriesSkippingBlankRepeatedAndMissingFiles) {
  TempDir dir;
  WriteFile(dir / "A.dpr", "");
  WriteFile(dir / "b.dpr", "");
  const std::string ini = dir / "Quorvex.Ini";
  WriteFile(ini, "[Projects]\r\nMRUFile1=" + dir / "A.dpr" + "\r\nMRUFile2=  \r\nMRUFile3=" + dir / "gone.dpr" +
                     "\r\nMRUFile4=" + dir / "a.DPR" + "\r\nMRUFile5=" + dir / "A.dpr" +
                     "\r\nMRUFile6=" + dir / "b.dpr" + "\r\n");
  const TEnvironment env(ini);

  // Existing files only: the missing one goes, a different spelling stays (it names an existing
  // file when matched ignoring case), the exact repeat goes, and a sixth key is never read.
  TComboChoice projects{"typed", {"old"}};
  LoadRecentList(env, "Projects", projects, true);
  EXPECT_EQ(projects.items, (StringList{dir / "A.dpr", dir / "a.DPR"}));
  // The text becomes the first item that was kept, in place of what was typed.
  EXPECT_EQ(projects.text, dir / "A.dpr");

  TComboChoice all{"typed", {"old"}};
  LoadRecentList(env, "Projects", all, false);
  // Without the check for existence gone.dpr stays, but the blank entry and the exact repeat still
  // go.
  EXPECT_EQ(all.items, (StringList{dir / "A.dpr", dir / "gone.dpr", dir / "a.DPR"}));

  TComboChoice none{"typed", {"old"}};
  LoadRecentList(env, "Output", none, false);
  // Nothing is stored for this section, so the old text and items are cleared and not kept.
  EXPECT_EQ(none.text, "");
  EXPECT_TRUE(none.items.empty());
}

TEST(RecentList, AddPutsTheTextFirstDropsEveryCaseVariantAndKeepsFive) {
  TempDir dir;
  const std::string ini = dir / "Quorvex.Ini";
  WriteFile(ini,
            "[Projects]\r\nMRUFile1=P1\r\nMRUFile2=p0\r\nMRUFile9=stale\r\n"
            "[Output]\r\nMRUFile1=keep.txt\r\n");
  const TEnvironment env(ini);
  TComboChoice combo{"P0", {"P1", "p0", "P2", "P0", "P3", "P4", "P5"}};
  AddToRecentList(env, "Projects", combo);
  EXPECT_EQ(combo.text, "P0");
  EXPECT_EQ(combo.items, (StringList{"P0", "P1", "P2", "P3", "P4", "P5"}));
  EXPECT_EQ(ReadFile(ini),
            "[Output]\r\nMRUFile1=keep.txt\r\n"
            "[Projects]\r\nMRUFile1=P0\r\nMRUFile2=P1\r\nMRUFile3=P2\r\nMRUFile4=P3\r\nMRUFile5=P4\r\n");

  // A full path replaces the entries that lead to the same file from here, however written.
  const std::string full = CurrentDirectory() + "P2";
  TComboChoice fullCombo{full, {"P1", "./P2", "sub/../P2", "/elsewhere/P2"}};
  AddToRecentList(env, "Projects", fullCombo);
  EXPECT_EQ(fullCombo.items, (StringList{full, "P1", "/elsewhere/P2"}));
}

class ProjectSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* h = std::getenv("HOME")) m_oldHome = h;
    setenv("HOME", m_dir.Path().c_str(), 1);
  }
  void TearDown() override { setenv("HOME", m_oldHome.c_str(), 1); }

  TempDir m_dir;
  std::string m_oldHome;
  // Initialised from m_dir, so it has to be declared after it: members are built in the order of
  // declaration.
  const std::string m_ini = m_dir / "Quorvex.Ini";
};

TEST_F(ProjectSettings, LoadsStoredChoicesOrTheDefaults) {
  // The first section sets both AppendToFile and OverwriteFile, and overwriting wins. Its support
  // files end at the empty SupportFile2, so stale.bmp is not read. In Neither, a stored 0 for both
  // leaves both off and does not bring back the default, and ProjectType=2 loads as -1.
  WriteFile(m_ini,
            "[C:\\Proj\\P.dpr]\r\nProjectType=0\r\nSortMode=3\r\nUncalledFuncs=1\r\nAppendToFile=1\r\n"
            "OverwriteFile=1\r\nShowBreakdown=1\r\nOutputFile=C:\\out.txt\r\n"
            "SupportFile0= a.bmp \r\nSupportFile1=b.ini\r\nSupportFile2=\r\nSupportFile3=stale.bmp\r\n"
            "[Neither]\r\nAppendToFile=0\r\nOverwriteFile=0\r\nProjectType=2\r\nSortMode=-1\r\n");
  const TEnvironment env(m_ini);
  struct Case {
    // Blanks around the name are dropped before the section is looked up. The name has to match as
    // a whole, so the last row finds no section and shows the defaults: type 1, sort mode 0,
    // appending to QVOutput.txt under HOME.
    std::string project;
    int type, sort;
    bool uncalled, append, overwrite, breakdown;
    std::string output;
    StringList support;
  } cases[] = {
      {"  C:\\Proj\\P.dpr ", 0, 3, true, false, true, true, "C:\\out.txt", {"a.bmp", "b.ini"}},
      {"Neither", -1, -1, false, false, false, false, m_dir / "QVOutput.txt", {}},
      {"C:\\Proj\\P.dp", 1, 0, false, true, false, false, m_dir / "QVOutput.txt", {}},  // a partial name
  };
  for (const auto& c : cases) {
    TWizardChoices choices;
    choices.m_cboProjectName.text = c.project;
    // Has to be gone after loading, even for a project with nothing stored.
    choices.m_rsgSupportFiles = {"left over"};
    LoadProjectSettings(env, choices);
    EXPECT_EQ(choices.m_cboProjectType, c.type) << c.project;
    EXPECT_EQ(choices.m_cboSortMode, c.sort) << c.project;
    EXPECT_EQ(choices.m_cbIncludeUncalledFuncs, c.uncalled) << c.project;
    EXPECT_EQ(choices.m_rbAppendToFile, c.append) << c.project;
    EXPECT_EQ(choices.m_rbOverwriteFile, c.overwrite) << c.project;
    EXPECT_EQ(choices.m_cbShowBreakdown, c.breakdown) << c.project;
    EXPECT_EQ(choices.m_cboOutputFile.text, c.output) << c.project;
    EXPECT_EQ(choices.m_rsgSupportFiles, c.support) << c.project;
  }
}

TEST_F(ProjectSettings, SavedUnderTheFirstRecentProjectOnlyOnceAPreparationStarted) {
  // A section an earlier version filed under the name as typed is left as it is.
  const std::string legacy = "[P.dpr]\r\nSupportFile0=1\r\nSupportFile1=2\r\nSupportFile2=3\r\nSupportFile3=4\r\n";
  WriteFile(m_ini, legacy);
  const TEnvironment env(m_ini);
  TWizardChoices choices;
  choices.m_cboProjectName = {"typed but not prepared", {" P.dpr ", "Other.dpr"}};
  choices.m_cboProjectType = 0;
  choices.m_cboSortMode = 4;
  choices.m_cbShowBreakdown = true;
  choices.m_rbAppendToFile = false;
  choices.m_rbOverwriteFile = true;
  choices.m_cboOutputFile.text = "results.txt";
  choices.m_rsgSupportFiles = {"/p/a.bmp", "sub/../b.ini"};

  SaveSettings(env, choices, "/opt/quorvex", false);
  const std::string notStarted = legacy + "[Install]\r\nRootDir=/opt/quorvex/\r\n";
  EXPECT_EQ(ReadFile(m_ini), notStarted);

  // Every path is remembered in full, as the same file is named from anywhere.
  const std::string here = CurrentDirectory();
  SaveSettings(env, choices, "/opt/quorvex/", true);
  EXPECT_EQ(ReadFile(m_ini),
            notStarted + "[" + here + "P.dpr]\r\nProjectType=0\r\nSortMode=4\r\nUncalledFuncs=0\r\n"
                         "AppendToFile=0\r\nOverwriteFile=1\r\nShowBreakdown=1\r\nOutputFile=" + here +
                "results.txt\r\nSupportFile0=/p/a.bmp\r\nSupportFile1=" + here + "b.ini\r\nSupportFile2=\r\n");

  // Read back by the name as typed or in full, the full section wins over the old one.
  for (const std::string& name : {std::string("P.dpr"), here + "P.dpr", here + "./sub/../P.dpr"}) {
    TWizardChoices loaded;
    loaded.m_cboProjectName.text = name;
    LoadProjectSettings(env, loaded);
    EXPECT_EQ(loaded.m_rsgSupportFiles, (StringList{"/p/a.bmp", here + "b.ini"})) << name;
    EXPECT_EQ(loaded.m_cboSortMode, 4) << name;
    EXPECT_TRUE(loaded.m_rbOverwriteFile) << name;
    EXPECT_FALSE(loaded.m_rbAppendToFile) << name;
  }
}

TEST_F(ProjectSettings, ASectionFiledUnderARelativeNameIsFoundFromWhereItLeads) {
  const std::string here = CurrentDirectory();
  WriteFile(m_ini, "[proj/Old.dpr]\r\nSortMode=2\r\n[Both.dpr]\r\nSortMode=1\r\n[" + here +
                       "Both.dpr]\r\nSortMode=3\r\n[Projects]\r\nMRUFile1=x\r\n");
  const TEnvironment env(m_ini);
  const struct {
    std::string typed;
    std::string section;
  } cases[] = {
      {"proj/Old.dpr", "proj/Old.dpr"},
      {" " + here + "proj/Old.dpr ", "proj/Old.dpr"},  // leads to the same file from here
      {here + "other/../proj/old.DPR", "proj/Old.dpr"},  // sections match ignoring case
      {"/elsewhere/proj/Old.dpr", "/elsewhere/proj/Old.dpr"},  // where it was written is not known
      {"Both.dpr", here + "Both.dpr"},  // the full name wins
      {"Projects", here + "Projects"},  // the program's own sections name no project
      {"C:\\Proj\\P.dpr", "C:\\Proj\\P.dpr"},
      {"  ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectSection(env, c.typed), c.section) << c.typed;

  TWizardChoices loaded;
  loaded.m_cboProjectName.text = here + "proj/Old.dpr";
  LoadProjectSettings(env, loaded);
  EXPECT_EQ(loaded.m_cboSortMode, 2);
}

TEST_F(ProjectSettings, ProfileRulesAreKeptLikeTheSupportFiles) {
  const TEnvironment env(m_ini);
  TWizardChoices choices;
  choices.m_cboProjectName = {"P.dpr", {"P.dpr"}};
  // A rule is stored as its kind and its pattern with a blank between them, in list order, so the
  // three rules take keys 0 to 2 and an empty ProfileRule3 ends the list.
  choices.m_profileRules = {{TRuleKind::kInclude, "Shapes"}, {TRuleKind::kExclude, "TCircle.*"},
                            {TRuleKind::kExclude, "NextRandom"}};
  SaveProjectSettings(env, choices);
  // Searched for as a part of the file, because the other project settings are saved along with
  // the rules.
  EXPECT_NE(ReadFile(m_ini).find("ProfileRule0=include Shapes\r\nProfileRule1=exclude TCircle.*\r\n"
                                 "ProfileRule2=exclude NextRandom\r\nProfileRule3=\r\n"),
            std::string::npos)
      << ReadFile(m_ini);

  TWizardChoices loaded;
  loaded.m_cboProjectName.text = "P.dpr";
  LoadProjectSettings(env, loaded);
  EXPECT_EQ(loaded.m_profileRules, choices.m_profileRules);

  // Fewer rules: the list ends at the new empty key; the stale ones are never read.
  for (const size_t count : {size_t{2}, size_t{0}}) {
    // Counting down from two to zero lets resize cut the same list further. Since loaded is used
    // again, the last round also shows that loading removes rules from before.
    choices.m_profileRules.resize(count);
    SaveProjectSettings(env, choices);
    LoadProjectSettings(env, loaded);
    EXPECT_EQ(loaded.m_profileRules, choices.m_profileRules);
  }
  EXPECT_NE(ReadFile(m_ini).find("ProfileRule0=\r\n"), std::string::npos);

  // A line edited by hand into something that is no rule is passed over; the rest still count.
  WriteFile(m_ini, "[P.dpr]\r\nProfileRule0=leave Geometry\r\nProfileRule1= Exclude  Lib* \r\nProfileRule2=\r\n");
  LoadProjectSettings(env, loaded);
  // The first line has no known kind and is skipped without ending the list. The second counts in
  // spite of its capital letter and extra blanks.
  EXPECT_EQ(loaded.m_profileRules, (TProfileRules{{TRuleKind::kExclude, "Lib*"}}));
}

}  // namespace
}  // namespace qv
