#include "instrument/type_skip.h"

#include <array>
#include <string>

#include "instrument/lexical.h"

namespace qv {

namespace {

/// The keywords that begin a type whose declaration has a body closed by end, apart from
/// record: object first, so that a procedural type "of object" is read as such. A class or
/// record helper is found by its first word; a type helper has neither.
constexpr std::array<std::string_view, 5> kClassKeywords{"object", "dispinterface", "interface", "class",
                                                         "type helper"};

/// Line text for the closing search: comments and strings blanked, lower case, one blank at
/// each end (a declaration closed by END is common in older code).
std::string LineWords(std::string_view line) { return " " + LowerCase(BlankCommentsAndStrings(line)) + " "; }

/// Position of keyword directly followed by "(" (TChild = object(TParent)), with the
/// delimiters FindKeyword accepts before a word; 0 if none.
int FindKeywordBeforeParen(std::string_view keyword, std::string_view text) {
  static constexpr std::array<char, 4> kBefore{' ', ';', '(', '='};
  for (char before : kBefore)
    if (int p = Pos(std::string(1, before) + std::string(keyword) + "(", text)) return p;
  return 0;
}

/// Where keyword stands in text as a word, or directly before a parent list; 0 if not.
int FindClassKeywordAt(std::string_view keyword, std::string_view text) {
  const int found = FindKeyword(keyword, text);
  return found > 0 ? found : FindKeywordBeforeParen(keyword, text);
}

/// The class-like keyword that text holds, and its position; an empty keyword when it holds none.
std::pair<std::string_view, int> FindClassKeyword(std::string_view text) {
  // Most lines of a type's body hold none of the keywords: one search each tells.
  for (std::string_view keyword : kClassKeywords)
    if (text.find(keyword) != std::string_view::npos)
      if (int p = FindClassKeywordAt(keyword, text)) return {keyword, p};
  return {};
}

/// What a class-like keyword on a line begins.
enum class TClassHeading {
  kNoType,  ///< not the keyword of a type heading at all (a class reference, an unclosed parent list)
  kNoBody,  ///< a forward declaration, a procedural type, a class method, the unit's interface section
  kBody,    ///< a type with a body, closed by end
};

/// How the heading shows that the keyword follows the "=" of a type declaration.
enum class TEqualsRule {
  kAfterLastSemicolon,  ///< an "=" stands after the last ";" before the keyword
  kDirectlyBefore,      ///< the "=" stands right before the keyword, or ends the line above
};

/// Reads the heading of the type keyword on line i, up to its first ";".
template <typename TLines>
TClassHeading ReadClassHeading(const TLines& lines, int i, std::string_view normalizedLine, TEqualsRule rule) {
  if (FindKeyword(" class of ", normalizedLine) > 0) return TClassHeading::kNoType;  // a class reference type
  std::string a = NormalizeLineKeepParens(lines[static_cast<size_t>(i)]);
  for (int j = i; a.find(';') == std::string::npos && j < static_cast<int>(lines.size()) - 1;) {
    ++j;
    a += " " + NormalizeLineKeepParens(lines[static_cast<size_t>(j)]);
  }
  const std::string_view keyword = FindClassKeyword(normalizedLine).first;
  const int keywordAt = keyword.empty() ? 0 : FindClassKeywordAt(keyword, a);
  if (keywordAt == 0) return TClassHeading::kNoType;

  int p = keywordAt + Length(keyword) + 1;  // just after the keyword
  if (StartsWith(TrimLeft(CopyFrom(a, p)), "(")) {  // a parent list
    p = PosFrom(")", a, p);
    if (p < 1) return TClassHeading::kNoType;
    ++p;
  }
  const int s = Pos(";", a);
  if (s <= p || IsBlank(Copy(a, p, s - p))) return TClassHeading::kNoBody;  // forward or procedural type

  // The heading before the keyword: does the keyword follow the "=" of a declaration?
  int h = Pos(" " + std::string(keyword) + "(", a);
  if (h == 0) h = Pos(" " + std::string(keyword) + " ", a);
  if (h == 0 && CharAt(a, keywordAt) == '=') h = keywordAt;  // TNode=object
  const std::string heading = Copy(a, 1, h);
  if (rule == TEqualsRule::kDirectlyBefore) {
    const std::string before = IsBlank(heading) ? PrecedingLine(lines, i) : Trim(heading);
    return EndsWith(before, "=") ? TClassHeading::kBody : TClassHeading::kNoBody;
  }
  const TLinePosition semicolon = FindPrecedingChar(';', lines, i, heading);
  const TLinePosition equals = FindPrecedingChar('=', lines, i, heading);
  return IsLater(equals, semicolon) ? TClassHeading::kBody : TClassHeading::kNoBody;  // else a class method
}

/// Where line words opens a nested declaration with a body (a record, or a class-like type
/// declared right after its "="); 0 when it opens none.
template <typename TLines>
int NestedOpening(const TLines& lines, int j, std::string_view words) {
  int opening = FindKeyword("record", words);
  const auto [keyword, keywordAt] = FindClassKeyword(words);
  if (keywordAt > 0 && (opening == 0 || keywordAt < opening) &&
      ReadClassHeading(lines, j, NormalizeLine(lines[static_cast<size_t>(j)]), TEqualsRule::kDirectlyBefore) ==
          TClassHeading::kBody)
    opening = keywordAt;
  return opening;
}

/// The line whose end closes the declaration that opens on line i at position opening of
/// its words; -1 when there is none. The declarations nested in it (records, classes,
/// records in classes, at any depth) each take their own end.
template <typename TLines>
int FindDeclarationEnd(const TLines& lines, int i, int opening) {
  const int count = static_cast<int>(lines.size());
  if (i < 0 || i >= count) return -1;
  if (FindKeyword("end", CopyFrom(LineWords(lines[static_cast<size_t>(i)]), opening + 1)) > 0)
    return i;  // opened and closed on one line
  int depth = 1;
  for (int j = i + 1; j < count; ++j) {
    const std::string words = LineWords(lines[static_cast<size_t>(j)]);
    const int end = FindKeyword("end", words);
    const int open = NestedOpening(lines, j, words);
    if (end > 0 && (open == 0 || end < open)) {
      if (--depth == 0) return j;
      if (open > 0) ++depth;
    } else {
      if (open > 0) ++depth;
      if (end > 0 && --depth == 0) return j;
    }
  }
  return -1;
}

}  // namespace

bool SkipRecordType(const TSourceLines& lines, int& i) {
  const int closing = FindDeclarationEnd(lines, i, FindKeyword("record", LineWords(lines[static_cast<size_t>(i)])));
  if (closing < 0) return false;
  i = closing;
  return true;
}

TClassSkip SkipClassType(const TSourceLines& lines, std::string_view normalizedLine, int& i) {
  // The unit's interface section is no type: an interface type follows its "=" directly.
  const TEqualsRule rule = FindKeyword("interface", normalizedLine) > 0 || FindKeyword("dispinterface", normalizedLine) > 0
                               ? TEqualsRule::kDirectlyBefore
                               : TEqualsRule::kAfterLastSemicolon;
  switch (ReadClassHeading(lines, i, normalizedLine, rule)) {
    case TClassHeading::kNoType:
      return TClassSkip::kNextLine;
    case TClassHeading::kNoBody:
      return TClassSkip::kContinue;
    case TClassHeading::kBody:
      break;
  }
  const int closing = FindDeclarationEnd(lines, i, FindClassKeyword(LineWords(lines[static_cast<size_t>(i)])).second);
  if (closing < 0) return TClassSkip::kEndPass;
  i = closing;
  return TClassSkip::kContinue;
}

}  // namespace qv
