/*
 * Decides from an ordered list of include and exclude patterns whether a routine is profiled, and
 * also edits, prints and parses such rules. ProfilesRoutine tries the rules in turn through
 * RuleNames and lets the last match win, so the functions that derive a new list choose the place
 * of their own rule with care. No state is kept between calls.
 */
#include "instrument/profile_rules.h"

#include <algorithm>

#include "platform/strings.h"

namespace qv {

namespace {

constexpr std::string_view kExcludeWord = "exclude";
constexpr std::string_view kIncludeWord = "include";

bool IsPatternChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) > 127 || c == '_' || c == '.' || c == '*' || c == '?' || c == '<' ||
         c == '>' || c == ',' || c == '&';
}

}  // namespace

bool RuleNames(std::string_view pattern, std::string_view unitName, std::string_view routineName,
               std::string_view shownName) {
  return GlobMatch(pattern, unitName) || GlobMatch(pattern, routineName) ||
         (!shownName.empty() && shownName != routineName && GlobMatch(pattern, shownName));
}

bool ProfilesRoutine(const TProfileRules& rules, std::string_view unitName, std::string_view routineName,
                     std::string_view shownName, TRulesNamed* named) {
  bool profiled = true;
  // One include rule anywhere turns the default to not profiled: with just "exclude A*" a routine
  // B is profiled, with "include C*" added it is not.
  for (const TProfileRule& rule : rules)
    if (rule.Kind == TRuleKind::kInclude) profiled = false;
  // Grows but never shrinks, so marks from earlier routines stay when one vector serves many
  // calls.
  if (named) named->resize(std::max(named->size(), rules.size()));
  for (size_t k = 0; k < rules.size(); ++k)
    if (RuleNames(rules[k].Pattern, unitName, routineName, shownName)) {
      profiled = rules[k].Kind == TRuleKind::kInclude;
      if (named) (*named)[k] = true;
    }
  return profiled;
}

void NoteRulesNamed(TRulesNamed& named, const TRulesNamed& more) {
  named.resize(std::max(named.size(), more.size()));
  for (size_t k = 0; k < more.size(); ++k)
    if (more[k]) named[k] = true;
}

std::string UnmatchedRuleWarning(const TProfileRule& rule) {
  return "--" + RuleText(rule) + ": no routine of the project matches";
}

bool IsRulePattern(std::string_view pattern) {
  if (pattern.empty() || Length(pattern) > kMaxRulePattern) return false;
  for (size_t k = 0; k < pattern.size(); ++k)
    if (!IsPatternChar(pattern[k]) && !(pattern[k] == ' ' && k > 0 && pattern[k - 1] == ','))
      return false;
  return true;
}

TProfileRules RulesLeavingOut(const TProfileRules& rules, const std::string& routineName) {
  TProfileRules result;
  // Texts are compared here, not wildcards: a wider pattern such as "T*" stays and is overridden
  // by the exclude appended last.
  for (const TProfileRule& rule : rules)
    if (!SameText(rule.Pattern, routineName)) result.push_back(rule);
  result.push_back({TRuleKind::kExclude, routineName});
  return result;
}

TProfileRules RulesOnlyForUnit(const TProfileRules& rules, const std::string& unitName) {
  TProfileRules result{{TRuleKind::kInclude, unitName}};
  // An exclude of the unit itself would come after the include and undo it; other includes would
  // let in more than the unit.
  for (const TProfileRule& rule : rules)
    if (rule.Kind == TRuleKind::kExclude && !SameText(rule.Pattern, unitName)) result.push_back(rule);
  return result;
}

std::string RuleText(const TProfileRule& rule) {
  return std::string(rule.Kind == TRuleKind::kInclude ? kIncludeWord : kExcludeWord) + " " + rule.Pattern;
}

std::optional<TProfileRule> ParseRuleText(std::string_view text) {
  const std::string t = Trim(text);
  // Positions count from 1: in "exclude Foo" blank is 8, the word is characters 1 to 7 and the
  // pattern starts at 9.
  const int blank = Pos(" ", t);
  if (blank == 0) return std::nullopt;
  const std::string word = LowerCase(Copy(t, 1, blank - 1));
  TProfileRule rule;
  if (word == kIncludeWord) rule.Kind = TRuleKind::kInclude;
  else if (word != kExcludeWord) return std::nullopt;
  rule.Pattern = Trim(CopyFrom(t, blank + 1));
  if (!IsRulePattern(rule.Pattern)) return std::nullopt;
  return rule;
}

}  // namespace qv
