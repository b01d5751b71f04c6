#include "instrument/type_skip.h"

#include <array>
#include <string>

#include "instrument/lexical.h"
#include "shell/wizard_host.h"

namespace qv {

namespace {

constexpr const char* kTypeEndNotFound = "End statement not found in type definition";

/// First line from start on that holds the word end in any letter case (a declaration
/// closed by END is common in older code); -1 if none.
int FindClosingEndLine(const TSourceLines& lines, int start) {
  for (int i = std::max(start, 0); i < lines.Count(); ++i)
    if (FindKeyword(" end ", " " + LowerCase(BlankCommentsAndStrings(lines[static_cast<size_t>(i)])) + " ") > 0)
      return i;
  return -1;
}

/// FindLineWithWord over the lines from start to last only; -1 if none holds the word there.
int FindLineWithWordUpTo(std::string_view word, const TSourceLines& lines, int start, int last) {
  for (int k = std::max(start, 0); k <= last && k < lines.Count(); ++k)
    if (LineHoldsWord(word, lines[static_cast<size_t>(k)])) return k;
  return -1;
}

void ReportTypeEndNotFound(TInstrumentContext& context) {
  context.ShowUserMessage(kTypeEndNotFound, kMessageCaption, kMbIconWarning);
  context.CloseWizard();
}

/// Position of keyword directly followed by "(" (TChild = object(TParent)), with the
/// delimiters FindKeyword accepts before a word; 0 if none.
int FindKeywordBeforeParen(std::string_view keyword, std::string_view text) {
  static constexpr std::array<char, 4> kBefore{' ', ';', '(', '='};
  for (char before : kBefore)
    if (int p = Pos(std::string(1, before) + std::string(keyword) + "(", text)) return p;
  return 0;
}

}  // namespace

bool SkipRecordType(TInstrumentContext& context, const TSourceLines& lines, int& i) {
  // A nested record is the word, not a name such as TRecordInfo. Only a record up to the
  // end found matters, so the search stops there instead of running on to the next record
  // of the file.
  int e = FindClosingEndLine(lines, i);
  int r = FindLineWithWordUpTo(" record ", lines, i + 1, e);
  while (r > 0 && r <= e) {
    const std::string_view word = r == e ? "record" : " record ";
    if (r == e) {
      const std::string line = LowerCase(lines[static_cast<size_t>(e)]);
      if (Pos(" record", line) >= Pos(" end", line)) break;  // this end closes the outer record
    }
    const int from = ++e;
    e = FindClosingEndLine(lines, from);
    r = FindLineWithWordUpTo(word, lines, from, e);
  }
  if (e < 0) {
    ReportTypeEndNotFound(context);
    return false;
  }
  i = e;
  return true;
}

TClassSkip SkipClassType(TInstrumentContext& context, const TSourceLines& lines, std::string_view normalizedLine,
                         int& i) {
  if (FindKeyword(" class of ", normalizedLine) > 0) return TClassSkip::kNextLine;  // a class reference type
  const std::string keyword = FindKeyword("object", normalizedLine) > 0 ? "object" : "class";

  // The heading up to its first semicolon.
  std::string a = NormalizeLineKeepParens(lines[static_cast<size_t>(i)]);
  for (int j = i; a.find(';') == std::string::npos && j < lines.Count() - 1;) {
    ++j;
    a += " " + NormalizeLineKeepParens(lines[static_cast<size_t>(j)]);
  }
  const int found = FindKeyword(keyword, a);
  const int keywordAt = found > 0 ? found : FindKeywordBeforeParen(keyword, a);
  if (keywordAt == 0) return TClassSkip::kNextLine;

  int p = keywordAt + Length(keyword) + 1;  // just after the keyword
  if (StartsWith(TrimLeft(CopyFrom(a, p)), "(")) {  // a parent list
    p = PosFrom(")", a, p);
    if (p < 1) return TClassSkip::kNextLine;
    ++p;
  }
  const int s = Pos(";", a);
  if (s <= p || IsBlank(Copy(a, p, s - p))) return TClassSkip::kContinue;  // forward or procedural type

  // The heading before the keyword: does the keyword follow an "=" that follows the last ";"?
  int h = Pos(" " + keyword + "(", a);
  if (h == 0) h = Pos(" " + keyword + " ", a);
  if (h == 0 && CharAt(a, keywordAt) == '=') h = keywordAt;  // TNode=object
  const std::string heading = Copy(a, 1, h);
  const TLinePosition semicolon = FindPrecedingChar(';', lines, i, heading);
  const TLinePosition equals = FindPrecedingChar('=', lines, i, heading);
  if (!IsLater(equals, semicolon)) return TClassSkip::kContinue;  // class procedure, class function

  const int closing = FindClosingEndLine(lines, i);
  if (closing < 0) {
    ReportTypeEndNotFound(context);
    return TClassSkip::kEndPass;
  }
  i = closing;
  return TClassSkip::kContinue;
}

}  // namespace qv
