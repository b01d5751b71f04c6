#include "instrument/lexical.h"

#include <algorithm>
#include <array>

#include "platform/paths.h"

namespace qv {

std::string BlankDelimited(std::string_view s, std::string_view open, std::string_view close) {
  std::string r(s);
  int p = 0;  // the next opener is searched after this position
  const int openLen = Length(open);
  while (true) {
    const int a = PosEx(open, r, p + 1);
    if (a == 0) return r;
    if (close.empty()) {
      for (int k = a + openLen; k <= Length(r); ++k) r[static_cast<size_t>(k - 1)] = ' ';
      return r;
    }
    const int b = PosEx(close, r, a + 1);
    if (b > 0) {
      for (int k = a + openLen; k <= b - 1; ++k) r[static_cast<size_t>(k - 1)] = ' ';
      p = b;
    } else {
      p = a;
    }
  }
}

std::string BlankChars(std::string_view s, std::string_view chars) {
  std::string r(s);
  for (char& c : r)
    if (chars.find(c) != std::string_view::npos) c = ' ';
  return r;
}

static bool BeginsWithComment(std::string_view t) {
  return (!t.empty() && t[0] == '{') || StartsWith(t, "(*") || StartsWith(t, "//");
}

static std::string Normalize(std::string_view s, std::string_view blanked, bool minimumLength) {
  std::string t = Trim(s);
  if ((minimumLength && t.size() < 2) || BeginsWithComment(t)) return {};
  if (t.find('\'') != std::string::npos) t = BlankDelimited(t, "'", "'");
  t = BlankChars(t, blanked);
  return " " + LowerCase(t) + " ";
}

std::string NormalizeLine(std::string_view s) { return Normalize(s, "(),:\t", true); }

std::string NormalizeLineKeepParens(std::string_view s) { return Normalize(s, ",:\t", false); }

int FindKeyword(std::string_view word, std::string_view text) {
  // The delimiter before and after the word; the two "=" forms come last so that a
  // declaration such as TPoint=record is still seen, without moving any earlier answer.
  static constexpr std::array<std::pair<char, char>, 8> kWordDelimiters{{
      {' ', ' '}, {' ', ';'}, {';', ' '}, {';', ';'}, {'(', ' '}, {'(', ';'}, {'=', ' '}, {'=', ';'}}};
  const std::string w = Trim(word);
  for (const auto& [before, after] : kWordDelimiters)
    if (int p = Pos(before + w + after, text)) return p;
  return 0;
}

int FindInNormalizedLine(std::string_view fragment, std::string_view line) {
  return Pos(fragment, NormalizeLine(line));
}

int FindLineWithWord(std::string_view word, const StringList& lines, int startIndex) {
  for (int i = std::max(startIndex, 0); i < static_cast<int>(lines.size()); ++i) {
    std::string l = BlankDelimited(lines[static_cast<size_t>(i)], "{", "}");
    l = BlankDelimited(l, "(*", "*)");
    l = BlankDelimited(l, "'", "'");
    l = BlankDelimited(l, "//", kEndOfLine);
    const int found = word == " end " ? FindKeyword(" end ", " " + l + " ") : FindInNormalizedLine(word, l);
    if (found > 0) return i;
  }
  return -1;
}

int PosFrom(std::string_view fragment, std::string_view s, int start) {
  return PosEx(fragment, s, std::max(start, 1));
}

int CharPosFrom(char ch, std::string_view s, int start) {
  return PosEx(std::string_view(&ch, 1), s, std::max(start, 1));
}

int FirstPosition(int p, int q) {
  constexpr int kAbsent = 100000;
  return std::min(p >= 1 ? p : kAbsent, q >= 1 ? q : kAbsent);
}

bool IsLater(const TLinePosition& a, const TLinePosition& b) {
  return a.line > b.line || (a.line == b.line && a.column > b.column);
}

TLinePosition FindPrecedingChar(char ch, const StringList& lines, int startLine, std::string_view text) {
  if (int p = Pos(std::string_view(&ch, 1), text)) return {startLine, p};
  for (int line = std::min(startLine - 1, static_cast<int>(lines.size()) - 1); line >= 0; --line)
    if (int p = LastPos(ch, lines[static_cast<size_t>(line)])) return {line, p};
  return {};
}

std::string DoubleSingleQuotes(std::string_view s) { return ReplaceAll(s, "'", "''"); }

std::string AddTrailingBackslash(std::string_view path) { return IncludeTrailingSeparator(path); }

}  // namespace qv
