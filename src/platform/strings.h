#pragma once
/// Delphi-style text helpers: 8-bit strings, 1-based positions, 0 for "not found".

#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// An ordered list of text lines or entries.
using StringList = std::vector<std::string>;

/// Position of the first occurrence of sub in s (1-based); 0 when absent or sub is empty.
int Pos(std::string_view sub, std::string_view s);
/// Position of the first occurrence of sub in s that begins at or after start; 0 when absent.
int PosEx(std::string_view sub, std::string_view s, int start);
/// Position of the last occurrence of ch in s; 0 when absent.
int LastPos(char ch, std::string_view s);
/// Count characters of s from 1-based index; out-of-range parts are simply empty.
std::string Copy(std::string_view s, int index, int count);
/// Everything of s from 1-based index to its end.
std::string CopyFrom(std::string_view s, int index);
/// The length of s as a signed position.
inline int Length(std::string_view s) { return static_cast<int>(s.size()); }
/// Character at 1-based position p; '\0' when p is outside s.
char CharAt(std::string_view s, int p);

/// Every character <= ' ' removed at both ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
/// True when s holds nothing but characters <= ' '.
bool IsBlank(std::string_view s);

/// True when s holds a CR or an LF.
bool HasLineBreak(std::string_view s);
/// s with every CR and LF shown as "<CR>" and "<LF>", for naming such a text in a message.
std::string ShowLineBreaks(std::string_view s);

/// ASCII A-Z only.
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
/// '*' (any run, also empty) and '?' (any one character) matched ignoring ASCII case, as
/// FindFirst matches a name.
bool GlobMatch(std::string_view pattern, std::string_view name);

std::string IntToStr(long long value);
/// Leading sign and digits after blanks; 0 when there are none.
long long StrToIntLeading(std::string_view s);

bool StartsWith(std::string_view s, std::string_view prefix);
bool EndsWith(std::string_view s, std::string_view suffix);
/// Every occurrence of from replaced by to.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);

/// Takes the first item off a ';'-separated list: the text before the first ';', trimmed;
/// rest becomes what follows that ';', trimmed.
std::string TakeListItem(std::string& rest);
/// The text left-justified in a field of width characters; longer texts are not cut.
std::string PadRight(const std::string& text, size_t width);

/// Splits at CR LF, LF or CR; an empty text gives no lines; a final line end adds no line.
StringList SplitLines(std::string_view text);
/// Every line followed by CR LF.
std::string JoinLines(const StringList& lines);

}  // namespace qv

namespace qv {
/// The UTF-8 byte-order mark.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
/// Removes a byte-order mark from the start of the line; true when there was one.
bool RemoveByteOrderMark(std::string& line);
/// Removes a byte-order mark from the start of the first line; true when there was one.
bool RemoveByteOrderMark(StringList& lines);
/// Puts the byte-order mark back in front of the first line (adding a line when there is none).
void PutByteOrderMark(StringList& lines);
}  // namespace qv
