/*
 * Decides from an ordered list of include and exclude patterns whether a routine is profiled,
 * derives new lists from an existing one, and converts single rules to and from text. Order
 * carries the meaning throughout: ProfilesRoutine lets later matches override earlier ones, so the
 * list builders place their new rule where it has the intended weight.
 */
#include "instrument/profile_rules.h"

#include "platform/strings.h"

namespace qv {

namespace {

constexpr std::string_view kExcludeWord = "exclude";
constexpr std::string_view kIncludeWord = "include";

bool IsPatternChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '*' || c == '?';
}

}  // namespace

bool RuleNames(std::string_view pattern, std::string_view unitName, std::string_view routineName) {
  return GlobMatch(pattern, unitName) || GlobMatch(pattern, routineName);
}

bool ProfilesRoutine(const TProfileRules& rules, std::string_view unitName, std::string_view routineName) {
  bool profiled = true;
  // One include anywhere turns the default for unnamed routines to not profiled.
  for (const TProfileRule& rule : rules)
    if (rule.Kind == TRuleKind::kInclude) profiled = false;
  // No early exit, so the last match wins: "include Main" then "exclude Main.Draw" leaves
  // Main.Draw out and keeps the rest of unit Main.
  for (const TProfileRule& rule : rules)
    if (RuleNames(rule.Pattern, unitName, routineName)) profiled = rule.Kind == TRuleKind::kInclude;
  return profiled;
}

bool IsRulePattern(std::string_view pattern) {
  if (pattern.empty() || Length(pattern) > kMaxRulePattern) return false;
  for (const char c : pattern)
    if (!IsPatternChar(c)) return false;
  return true;
}

TProfileRules RulesLeavingOut(const TProfileRules& rules, const std::string& routineName) {
  TProfileRules result;
  for (const TProfileRule& rule : rules)
    if (!SameText(rule.Pattern, routineName)) result.push_back(rule);
  // Placed last so that no earlier include, of the unit for instance, can override it.
  result.push_back({TRuleKind::kExclude, routineName});
  return result;
}

TProfileRules RulesOnlyForUnit(const TProfileRules& rules, const std::string& unitName) {
  TProfileRules result{{TRuleKind::kInclude, unitName}};
  // Other includes are dropped since they would let more units in; an exclude of the unit itself
  // would follow the new include and cancel it.
  for (const TProfileRule& rule : rules)
    if (rule.Kind == TRuleKind::kExclude && !SameText(rule.Pattern, unitName)) result.push_back(rule);
  return result;
}

std::string RuleText(const TProfileRule& rule) {
  return std::string(rule.Kind == TRuleKind::kInclude ? kIncludeWord : kExcludeWord) + " " + rule.Pattern;
}

std::optional<TProfileRule> ParseRuleText(std::string_view text) {
  const std::string t = Trim(text);
  const int blank = Pos(" ", t);
  // A lone word has no pattern and is no rule; after Trim the blank cannot come first.
  if (blank == 0) return std::nullopt;
  const std::string word = LowerCase(Copy(t, 1, blank - 1));
  TProfileRule rule;
  // Kind already defaults to exclude, so the other branch only has to reject unknown words.
  if (word == kIncludeWord) rule.Kind = TRuleKind::kInclude;
  else if (word != kExcludeWord) return std::nullopt;
  rule.Pattern = Trim(CopyFrom(t, blank + 1));
  if (!IsRulePattern(rule.Pattern)) return std::nullopt;
  return rule;
}

}  // namespace qv
