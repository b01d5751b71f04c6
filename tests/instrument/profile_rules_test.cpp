/*
 * Checks how include and exclude rules decide whether a routine is profiled. One set of tables
 * puts single patterns to RuleNames, which tells whether a pattern names a routine; another puts
 * whole rule lists to ProfilesRoutine, where the last rule that matches decides. The remaining
 * tests cover the marks telling which rules have matched, the two functions that derive a new rule
 * list from an old one, and the settings text of a rule, written and parsed back. Exclude and
 * Include build the rules used in those lists.
 */
#include "instrument/profile_rules.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TProfileRule Exclude(std::string pattern) { return {TRuleKind::kExclude, std::move(pattern)}; }
TProfileRule Include(std::string pattern) { return {TRuleKind::kInclude, std::move(pattern)}; }

// One pattern and the two names it is tried on; names is true where the pattern must match at
// least one of them.
struct TNameCase {
  const char* pattern;
  const char* unit;
  const char* routine;
  bool names;
};

// Without a wildcard a pattern has to cover the whole name, so Geometry does not name Geometry2. A
// '*' runs across dots as well: TStore.* takes TStore.TCursor.Next. The unit is not put in front
// of the routine, which is why *.Swap misses a plain Swap in unit Sorting.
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

// Every name the results or the viewer show is a pattern that names its routine.
TEST(ProfileRules, NamesAsShownAreAcceptedAndNameTheirRoutine) {
  struct TShownCase {
    const char* pattern;
    const char* routine;  ///< as the results name it
    const char* shown;    ///< as the viewer shows it
    bool names;
  };
  const TShownCase cases[] = {
      {"Outer.Inner", "Inner", "Outer.Inner", true},
      {"*.Inner", "Inner", "Outer.Inner", true},
      {"Inner", "Inner", "Outer.Inner", true},  // the results' name still names it
      {"*.Inner", "Inner", "Inner", false},     // at the top: no parent to stand for
      {"Outer.Inner", "Inner", "Inner", false},
      {"Outer.*", "Inner", "Outer.Inner", true},
      {"Other.Inner", "Inner", "Outer.Inner", false},
      {"TList.Sort.Swap", "Swap", "TList.Sort.Swap", true},
      {"Sort.Swap", "Swap", "TList.Sort.Swap", false},
      {"*.Sort.*", "Swap", "TList.Sort.Swap", true},
      {"TPair<K, V>.Get", "TPair<K, V>.Get", "TPair<K, V>.Get", true},
      {"TPair<*>.Get", "TPair<K, V>.Get", "TPair<K, V>.Get", true},
      {"\xc3\x9c" "ber.Gr\xc3\xb6\xc3\x9f" "e", "Gr\xc3\xb6\xc3\x9f" "e", "\xc3\x9c" "ber.Gr\xc3\xb6\xc3\x9f" "e", true},
      {"Shapes.initialization", "Shapes.initialization", "Shapes.initialization", true},
      {"TToken.&Type", "TToken.&Type", "TToken.&Type", true},  // an escaped keyword
  };
  for (const TShownCase& c : cases) {
    EXPECT_TRUE(IsRulePattern(c.pattern)) << c.pattern;
    // No pattern in the table matches Unit1, so a match has to come from the routine's own name or
    // from the shown one.
    EXPECT_EQ(RuleNames(c.pattern, "Unit1", c.routine, c.shown), c.names) << c.pattern << " / " << c.shown;
    // With a lone exclude the answer is the reverse of the match, since a list without includes
    // keeps what it does not name.
    EXPECT_EQ(ProfilesRoutine({Exclude(c.pattern)}, "Unit1", c.routine, c.shown), !c.names) << c.pattern;
  }
  // A blank passes after a comma, as in TPair<K, V>.Get above, but not before one or between two
  // words.
  for (const char* notShown : {"a b", "a;b", "'x'", "a ,b", "a\tb", "a=b"})
    EXPECT_FALSE(IsRulePattern(notShown)) << notShown;
}

TEST(ProfileRules, TheRulesThatNamedARoutineAreMarked) {
  const TProfileRules rules = {Exclude("Nothing*"), Include("Geometry"), Exclude("*.Inner")};
  TRulesNamed named;
  ProfilesRoutine(rules, "Geometry", "Area", "", &named);
  EXPECT_EQ(named, (TRulesNamed{false, true, false}));
  // The marks add up over calls: Geometry does not name this routine, yet its mark from the first
  // call must remain. That lets one TRulesNamed gather the matches of many routines, and a rule
  // still unmarked at the end is one to warn about.
  ProfilesRoutine(rules, "Shapes", "Inner", "TShape.Draw.Inner", &named);
  EXPECT_EQ(named, (TRulesNamed{false, true, true}));
  EXPECT_EQ(UnmatchedRuleWarning(rules[0]), "--exclude Nothing*: no routine of the project matches");
  EXPECT_EQ(UnmatchedRuleWarning(rules[1]), "--include Geometry: no routine of the project matches");
}

struct TRulesCase {
  const char* what;
  TProfileRules rules;
  const char* unit;
  const char* routine;
  bool profiled;
};

TEST(ProfileRules, TheLastRuleThatNamesARoutineDecides) {
  // Where no rule names the routine, the list itself decides: it is profiled unless the list holds
  // an include. So Main stays in under a lone exclude of NextRandom, while Report's PrintTable is
  // out as soon as Shapes is included.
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
  EXPECT_EQ(RulesLeavingOut({}, "NextRandom"), (TProfileRules{Exclude("NextRandom")}));
  // The older exclude goes although its letter case differs, so the list gains no duplicate. The
  // new one is put at the end, where no earlier include can overrule it.
  EXPECT_EQ(RulesLeavingOut({Include("Shapes"), Exclude("nextrandom"), Exclude("Power")}, "NextRandom"),
            (TProfileRules{Include("Shapes"), Exclude("Power"), Exclude("NextRandom")}));
  // An include of the same name is replaced, so the routine really is left out.
  EXPECT_FALSE(ProfilesRoutine(RulesLeavingOut({Include("Area")}, "Area"), "Geometry", "Area"));

  // The include comes first so that the excludes kept after it still win inside the unit. The
  // include of Report would let a second unit in, and the exclude of Geometry would, standing
  // later, undo the new include; both are dropped.
  EXPECT_EQ(RulesOnlyForUnit({Include("Report"), Exclude("NextRandom"), Exclude("Geometry")}, "Geometry"),
            (TProfileRules{Include("Geometry"), Exclude("NextRandom")}));
  const TProfileRules only = RulesOnlyForUnit({Exclude("NextRandom")}, "Geometry");
  EXPECT_TRUE(ProfilesRoutine(only, "Geometry", "Power"));
  EXPECT_FALSE(ProfilesRoutine(only, "Geometry", "NextRandom"));
  EXPECT_FALSE(ProfilesRoutine(only, "Shapes", "TCircle.Area"));
}

TEST(ProfileRules, SettingsTextRoundTripsAndRefusesWhatIsNoRule) {
  EXPECT_EQ(RuleText(Exclude("TStore.*")), "exclude TStore.*");
  EXPECT_EQ(RuleText(Include("Lib*")), "include Lib*");
  // The leading word is read in any letter case and the blanks around both parts are dropped, so
  // the parsed rule equals one built directly.
  EXPECT_EQ(ParseRuleText("  Include   Lib* "), Include("Lib*"));
  EXPECT_EQ(ParseRuleText("exclude *.Swap"), Exclude("*.Swap"));
  EXPECT_EQ(ParseRuleText("exclude TPair<K, V>.Get"), Exclude("TPair<K, V>.Get"));
  for (const char* bad : {"", "exclude", "exclude ", "leave NextRandom", "exclude a b", "exclude a;b",
                          "include 'x'"})
    EXPECT_FALSE(ParseRuleText(bad)) << bad;
  // The limit is inclusive: a pattern of exactly kMaxRulePattern characters is accepted, one more
  // is refused.
  EXPECT_TRUE(IsRulePattern(std::string(kMaxRulePattern, 'a')));
  EXPECT_FALSE(IsRulePattern(std::string(kMaxRulePattern + 1, 'a')));
}

}  // namespace
}  // namespace qv
