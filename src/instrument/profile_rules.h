#pragma once
/// The project's rules of what to profile: patterns over unit names and over routine names
/// as the results name them, each leaving what it names out or taking only it in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class TRuleKind { kExclude, kInclude };

struct TProfileRule {
  TRuleKind Kind = TRuleKind::kExclude;
  std::string Pattern;  ///< '*' and '?' as wildcards, letter case ignored
  bool operator==(const TProfileRule&) const = default;
};

/// In the order given: a later rule overrides an earlier one for what both name.
using TProfileRules = std::vector<TProfileRule>;

/// Longest pattern kept: its settings line must fit what the settings file reads back.
inline constexpr int kMaxRulePattern = 100;

/// For each rule, by its index, whether it named some routine.
using TRulesNamed = std::vector<bool>;

/// True when pattern matches the unit's name, the routine's name as the results give it, or
/// the name the viewer shows it by (a nested routine under its parents: Outer.Inner); an
/// empty shownName is the routine's name.
bool RuleNames(std::string_view pattern, std::string_view unitName, std::string_view routineName,
               std::string_view shownName = {});

/// True when the routine gets probes and a number: the last rule that names it decides;
/// a routine no rule names is probed unless some rule takes only what it names in. named,
/// when given, gets the rules that name the routine marked.
bool ProfilesRoutine(const TProfileRules& rules, std::string_view unitName, std::string_view routineName,
                     std::string_view shownName = {}, TRulesNamed* named = nullptr);

/// "--exclude X: no routine of the project matches": the warning for a rule that named nothing.
std::string UnmatchedRuleWarning(const TProfileRule& rule);
/// Marks in named every rule that more marks.
void NoteRulesNamed(TRulesNamed& named, const TRulesNamed& more);

/// A pattern may hold what routine names hold: letters (any byte above 127 among them),
/// digits, '_', '.', a generic's '<', '>' and ',' (a blank only after the comma), the '&'
/// of an escaped keyword, and '*' and '?' as wildcards; at most kMaxRulePattern.
bool IsRulePattern(std::string_view pattern);

/// The rules with the routine left out from now on: an exclude of its name last, and any
/// earlier rule of that very pattern dropped.
TProfileRules RulesLeavingOut(const TProfileRules& rules, const std::string& routineName);
/// The rules that take only the unit in: its include first, then the exclude rules kept,
/// so that what was left out inside the unit stays out.
TProfileRules RulesOnlyForUnit(const TProfileRules& rules, const std::string& unitName);

/// "exclude PATTERN" or "include PATTERN", as the settings file keeps a rule.
std::string RuleText(const TProfileRule& rule);
/// The rule of such a text (word and pattern trimmed, the word in any letter case); nothing
/// when the text is not one.
std::optional<TProfileRule> ParseRuleText(std::string_view text);

}  // namespace qv
