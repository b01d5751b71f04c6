#pragma once
/// Line-level questions about Object Pascal source text: keywords as words, normalized
/// forms, delimiter blanking. Pure functions; positions 1-based, 0 for "not found".

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/strings.h"

namespace qv {

/// Passed as Close to BlankDelimited: the delimited part runs to the end of the line.
inline constexpr std::string_view kEndOfLine{};

/// S with every character strictly between Open and the next Close blanked.
std::string BlankDelimited(std::string_view s, std::string_view open, std::string_view close);
/// S with every character that occurs in chars replaced by a blank.
std::string BlankChars(std::string_view s, std::string_view chars);
/// A letter, digit or underscore: a character of a Pascal identifier.
inline bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
/// Lower case, one blank at each end, string contents and ( ) , : tab blanked;
/// empty for a line shorter than 2 characters or one that begins with a comment.
std::string NormalizeLine(std::string_view s);
/// As NormalizeLine, but keeps parentheses and has no minimum length.
std::string NormalizeLineKeepParens(std::string_view s);
/// Position at which word stands in text as a word (by the delimiter patterns in order); 0 if not.
int FindKeyword(std::string_view word, std::string_view text);
/// Position of fragment in NormalizeLine(line); 0 if absent.
int FindInNormalizedLine(std::string_view fragment, std::string_view line);
/// The line with the insides of comments ({ }, (* *), //) and string literals blanked.
std::string BlankCommentsAndStrings(std::string_view line);
/// The line as the compiler reads it, position for position: every comment blanked with its
/// delimiters, and the text of every string literal blanked between its quotes.
std::string BlankCommentsAndLiterals(std::string_view line);
/// The test FindLineWithWord makes of one line: " end " as a lower-case word, any other
/// word as a fragment of the normalized line.
bool LineHoldsWord(std::string_view word, std::string_view line);
/// First line at or after startIndex whose text, comments and strings blanked, holds word; -1 if none.
/// Any list of lines with size() and operator[] will do.
template <typename TLines>
int FindLineWithWord(std::string_view word, const TLines& lines, int startIndex) {
  for (size_t i = static_cast<size_t>(std::max(startIndex, 0)); i < lines.size(); ++i)
    if (LineHoldsWord(word, lines[i])) return static_cast<int>(i);
  return -1;
}
/// True when line, its blanks aside, begins with a compiler directive: the preparation gives
/// every directive a line of its own, and such a line holds no code.
bool IsDirectiveLine(std::string_view line);
/// The last line before i that holds code (not blank, no directive line), trimmed; empty when
/// there is none.
template <typename TLines>
std::string PrecedingLine(const TLines& lines, int i) {
  for (int k = i - 1; k >= 0; --k) {
    const auto& line = lines[static_cast<size_t>(k)];
    if (!IsBlank(line) && !IsDirectiveLine(line)) return Trim(line);
  }
  return {};
}
/// First occurrence of fragment in s at or after start; 0 if none.
int PosFrom(std::string_view fragment, std::string_view s, int start);
/// The same for one character.
int CharPosFrom(char ch, std::string_view s, int start);
/// The smaller of two positions, a position below 1 counting as absent; 100000 if both are absent.
int FirstPosition(int p, int q);

/// A place in a list of lines: 0-based line index, 1-based column.
struct TLinePosition {
  int line = -1;
  int column = 0;
  friend bool operator==(const TLinePosition&, const TLinePosition&) = default;
};
/// True when a stands after b (greater line, or same line and greater column).
bool IsLater(const TLinePosition& a, const TLinePosition& b);
/// ch searched first in text (standing for line startLine, first occurrence), then in the
/// lines above it (last occurrence); (-1, 0) when absent.
template <typename TLines>
TLinePosition FindPrecedingChar(char ch, const TLines& lines, int startLine, std::string_view text) {
  if (int p = Pos(std::string_view(&ch, 1), text)) return {startLine, p};
  for (int line = std::min(startLine - 1, static_cast<int>(lines.size()) - 1); line >= 0; --line)
    if (int p = LastPos(ch, lines[static_cast<size_t>(line)])) return {line, p};
  return {};
}

/// Every single quote doubled, for use inside a Pascal string literal.
std::string DoubleSingleQuotes(std::string_view s);
/// Position of the quote that closes the string literal opened by the quote at q (a doubled
/// quote inside it stands for one quote of its text); 0 when it does not close in s.
int EndOfStringLiteral(std::string_view s, int q);
/// The text of the literal from its opening quote at q to its closing quote at e, each
/// doubled quote made single again.
std::string StringLiteralText(std::string_view s, int q, int e);
/// Path with one directory separator at its end.
std::string AddTrailingBackslash(std::string_view path);

}  // namespace qv
