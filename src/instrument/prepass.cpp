#include "instrument/prepass.h"

#include <array>
#include <string_view>

#include "instrument/lexical.h"

namespace qv {

namespace {

/// Mode 'b' breaks the line before the keyword, mode 'a' after it.
struct TBlockRule {
  char mode;
  std::string_view keyword;
};

// The order matters: a line is cut at most once per rule, and each later rule sees the
// shortened line.
constexpr std::array<TBlockRule, 20> kBlockKeywordRules{{
    {'b', "end"},   {'a', "end"},   {'b', "end;"},           {'a', "end;"},
    {'b', "begin"}, {'a', "begin"}, {'b', "try"},            {'a', "try"},
    {'b', "case"},  {'b', "var"},   {'b', "asm"},            {'a', "asm"},
    {'b', "record"}, {'a', "record"}, {'b', "class"},        {'a', "class"},
    {'b', "initialization"}, {'a', "initialization"}, {'b', "finalization"}, {'a', "finalization"},
}};

/// Applies every rule to line l; the parts split off are pushed on pending, the one that
/// belongs right after l last.
void SplitLine(std::string& l, StringList& pending) {
  std::string n = NormalizeLine(l);  // kept while l is unchanged
  for (const auto& [mode, ruleKeyword] : kBlockKeywordRules) {
    std::string_view keyword = ruleKeyword;
    int p = FindKeyword(keyword, n);
    if (p == 0) continue;
    if (keyword == "class") {
      if (int q = FindKeyword("class of", n)) {
        keyword = "class of";
        p = q;
      }
    }
    // n is l with one blank in front, so the keyword stands at p in l.
    std::string before = Copy(l, 1, p - 1);
    std::string after = CopyFrom(l, p + Length(keyword));
    if (mode == 'a' && !IsBlank(after)) {
      pending.push_back(std::move(after));
      l = std::move(before) + std::string(keyword);
      n = NormalizeLine(l);
    } else if (mode == 'b' && !IsBlank(before)) {
      pending.push_back(std::string(keyword) + " " + after);
      l = std::move(before);
      n = NormalizeLine(l);
    }
  }
}

}  // namespace

void SplitBlockKeywords(StringList& lines) {
  // A line split off goes right after the line it came from and is visited next; keeping
  // those lines on a stack instead of inserting them keeps the pass linear.
  StringList result;
  result.reserve(lines.size());
  StringList pending;
  size_t next = 0;
  while (!pending.empty() || next < lines.size()) {
    std::string l;
    if (!pending.empty()) {
      l = std::move(pending.back());
      pending.pop_back();
    } else {
      l = std::move(lines[next++]);
    }
    l = BlankChars(Trim(l), "\t");
    if (!l.empty()) SplitLine(l, pending);
    result.push_back(std::move(l));
  }
  lines = std::move(result);
}

}  // namespace qv
