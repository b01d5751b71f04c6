/*
 * Checks the rules that decide which routines are profiled. RuleNames matches one pattern against
 * a unit and a routine name, and ProfilesRoutine applies a list of such rules in order.
 * RulesLeavingOut and RulesOnlyForUnit derive a new list from an existing one, and their results
 * are checked both as lists and by what they make ProfilesRoutine answer. The last test covers the
 * text form of a rule, written by RuleText and read by ParseRuleText.
 */
#include "instrument/profile_rules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TProfileRule Exclude(std::string pattern) { return {TRuleKind::kExclude, std::move(pattern)}; }
TProfileRule Include(std::string pattern) { return {TRuleKind::kInclude, std::move(pattern)}; }

struct TNameCase {
  const char* pattern;
  const char* unit;
  const char* routine;
  // Whether the pattern names the routine, through either the unit name or the routine name.
  bool names;
};

// A pattern has to cover the whole name. The dot is an ordinary character, so "TStore.*" does not
// take "TStoreItem.Add", but "*" runs across further dots and does take "TStore.TCursor.Next". "?"
// stands for one character.
TEST(ProfileRules, PatternsAgainstUnitAndRoutineNames) {
  const TNameCase cases[] = {
      {"Geometry", "Geometry", "Area", true},
      {"geometry", "GEOMETRY", "Area", true},         // Pascal names: letter case ignored
      {"Geometry", "Geometry2", "Area", false},
      {"Lib*", "LibZip", "Inflate", true},
      {"Lib*", "Lib", "Inflate", true},               // '*' also takes nothing
      {"Lib*", "MyLib", "Inflate", false},
      {"Lib*", "Shapes", "LibraryVersion", true},     // a routine name matches as well
      {"TStore.*", "Stores", "TStore.Add", true},
      {"TStore.*", "Stores", "TStore.TCursor.Next", true},
      {"TStore.*", "Stores", "TStoreItem.Add", false},
      {"TStore.*", "Stores", "TStore", false},
      {"*.Swap", "Sorting", "TList.Swap", true},
      {"*.Swap", "Sorting", "Swap", false},           // a plain routine has no qualifier
      {"*.Swap", "Sorting", "TList.SwapAll", false},
      {"NextRandom", "ShapeStats", "NextRandom", true},
      {"NextRandom", "ShapeStats", "NextRandomized", false},
      {"Next?andom", "ShapeStats", "NextRandom", true},
      {"*.initialization", "Shapes", "Shapes.initialization", true},
      {"*", "Shapes", "Area", true},
  };
  for (const TNameCase& c : cases)
    EXPECT_EQ(RuleNames(c.pattern, c.unit, c.routine), c.names) << c.pattern << " / " << c.unit << " / " << c.routine;
}

struct TRulesCase {
  const char* what;
  // Order matters: a later rule overrides an earlier one that names the same routine.
  TProfileRules rules;
  const char* unit;
  const char* routine;
  bool profiled;
};

// A routine that no rule names is profiled as long as the list holds no include; one include is
// enough to turn that default round. With Exclude("Shapes") and Include("TCircle.Area"), Report's
// PrintTable is named by neither rule and is out because of the include.
TEST(ProfileRules, TheLastRuleThatNamesARoutineDecides) {
  const TRulesCase cases[] = {
      {"no rules", {}, "Shapes", "Area", true},
      {"excluded by name", {Exclude("NextRandom")}, "ShapeStats", "NextRandom", false},
      {"another routine stays", {Exclude("NextRandom")}, "ShapeStats", "Main", true},
      {"excluded by unit", {Exclude("Geometry")}, "Geometry", "Area", false},
      {"only what an include names", {Include("Shapes")}, "Shapes", "TCircle.Area", true},
      {"what no include names is out", {Include("Shapes")}, "Report", "PrintTable", false},
      {"include unit, then exclude a method", {Include("Shapes"), Exclude("TCircle.*")}, "Shapes", "TCircle.Area",
       false},
      {"the unit's other routines stay", {Include("Shapes"), Exclude("TCircle.*")}, "Shapes", "Rounded", true},
      {"exclude unit, then include one routine", {Exclude("Shapes"), Include("TCircle.Area")}, "Shapes",
       "TCircle.Area", true},
      {"and only it", {Exclude("Shapes"), Include("TCircle.Area")}, "Report", "PrintTable", false},
      {"two includes add up", {Include("Shapes"), Include("Report")}, "Report", "PrintTable", true},
  };
  for (const TRulesCase& c : cases) EXPECT_EQ(ProfilesRoutine(c.rules, c.unit, c.routine), c.profiled) << c.what;
}

TEST(ProfileRules, LeavingOutAndTakingOnlyAUnitIn) {
  // The new exclude goes to the end, where no other rule can override it. Earlier rules with the
  // same pattern, compared without letter case, are dropped so that the list does not grow on
  // repeated use.
  EXPECT_EQ(RulesLeavingOut({}, "NextRandom"), (TProfileRules{Exclude("NextRandom")}));
  EXPECT_EQ(RulesLeavingOut({Include("Shapes"), Exclude("nextrandom"), Exclude("Power")}, "NextRandom"),
            (TProfileRules{Include("Shapes"), Exclude("Power"), Exclude("NextRandom")}));
  // An include of the same name is replaced, so the routine really is left out.
  EXPECT_FALSE(ProfilesRoutine(RulesLeavingOut({Include("Area")}, "Area"), "Geometry", "Area"));

  // Other includes go, and so does an exclude of the unit itself. The unit's include is put first,
  // which lets the remaining excludes still take single routines out of it.
  EXPECT_EQ(RulesOnlyForUnit({Include("Report"), Exclude("NextRandom"), Exclude("Geometry")}, "Geometry"),
            (TProfileRules{Include("Geometry"), Exclude("NextRandom")}));
  // The same by effect: NextRandom stays out even inside the chosen unit, and Shapes is out
  // because no rule names it.
  const TProfileRules only = RulesOnlyForUnit({Exclude("NextRandom")}, "Geometry");
  EXPECT_TRUE(ProfilesRoutine(only, "Geometry", "Power"));
  EXPECT_FALSE(ProfilesRoutine(only, "Geometry", "NextRandom"));
  EXPECT_FALSE(ProfilesRoutine(only, "Shapes", "TCircle.Area"));
}

TEST(ProfileRules, SettingsTextRoundTripsAndRefusesWhatIsNoRule) {
  EXPECT_EQ(RuleText(Exclude("TStore.*")), "exclude TStore.*");
  EXPECT_EQ(RuleText(Include("Lib*")), "include Lib*");
  // Reading accepts extra blanks around and between the two words; RuleText writes a single one.
  EXPECT_EQ(ParseRuleText("  Include   Lib* "), Include("Lib*"));
  EXPECT_EQ(ParseRuleText("exclude *.Swap"), Exclude("*.Swap"));
  // Refused are a missing pattern, an unknown first word, and a pattern that holds a blank, a
  // semicolon or a quote.
  for (const char* bad : {"", "exclude", "exclude ", "leave NextRandom", "exclude a b", "exclude a;b",
                          "include 'x'"})
    EXPECT_FALSE(ParseRuleText(bad)) << bad;
  // The length limit is inclusive.
  EXPECT_TRUE(IsRulePattern(std::string(kMaxRulePattern, 'a')));
  EXPECT_FALSE(IsRulePattern(std::string(kMaxRulePattern + 1, 'a')));
}

}  // namespace
}  // namespace qv
