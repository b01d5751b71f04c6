/*
 * Implements the text helpers on byte strings, with positions counted from 1 as in Delphi. The
 * search functions turn the library's npos into 0, and the copying functions clip ranges instead
 * of throwing, so a position from Pos can be passed on after a plain test for 0. Trimming and
 * blank tests share one definition of a blank, and comparisons ignoring case fold ASCII letters
 * only.
 */
#include "platform/strings.h"

#include <algorithm>

namespace qv {

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

int PosEx(std::string_view sub, std::string_view s, int start) {
  // The search starts at offset start - 1, and the result counts from the beginning of s:
  // PosEx("a", "banana", 3) is 4.
  if (sub.empty() || start < 1 || start > Length(s)) return 0;
  const auto p = s.find(sub, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int LastPos(char ch, std::string_view s) {
  const auto p = s.rfind(ch);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
  // An index below 1 is moved to 1 without shortening count, so Copy("abc", 0, 2) is "ab".
  if (index < 1) index = 1;
  if (count <= 0 || index > Length(s)) return {};
  return std::string(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

std::string CopyFrom(std::string_view s, int index) { return Copy(s, index, Length(s)); }

char CharAt(std::string_view s, int p) {
  return (p >= 1 && p <= Length(s)) ? s[static_cast<size_t>(p - 1)] : '\0';
}

// Without the cast, bytes from 0x80 up would be negative where char is signed, and trimming would
// eat accented letters.
static bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

bool IsBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), IsTrimmed); }

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool SameText(std::string_view a, std::string_view b) { return LowerCase(a) == LowerCase(b); }

// Matches greedily and remembers the latest '*'. On a mismatch it goes back there and lets the
// star take one more character. With "*.dpr" and "a.b.dpr" the first '.' matches, 'd' fails
// against 'b', and the retries reach the second '.', from where the rest fits.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string IntToStr(long long value) { return std::to_string(value); }

long long StrToIntLeading(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  bool negative = false;
  // Either sign is consumed, and the digits must follow directly: "- 5" gives 0.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // The test comes before the multiplication, so later digits are dropped: fourteen nines give
    // thirteen nines.
    if (v > (1LL << 40)) break;  // keeps absurd values from overflowing
    v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty from would be found at every position without moving i on, and the loop would never
  // end.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t i = 0;
  // The search resumes behind the replaced part, so to may itself contain from without being
  // replaced again.
  for (size_t p; (p = s.find(from, i)) != std::string_view::npos; i = p + from.size()) {
    r.append(s.substr(i, p - i));
    r.append(to);
  }
  r.append(s.substr(i));
  return r;
}

// Without a ';' the whole text is the item and rest becomes empty. "a; b" gives "a" and leaves
// "b", while ";x" gives an empty item and leaves "x", so an empty item does not mean the list is
// finished.
std::string TakeListItem(std::string& rest) {
  int p = Pos(";", rest);
  if (p == 0) p = Length(rest);
  std::string item = Trim(Copy(rest, 1, p));
  if (EndsWith(item, ";")) item = TrimRight(item.substr(0, item.size() - 1));
  rest = Trim(CopyFrom(rest, p + 1));
  return item;
}

StringList SplitLines(std::string_view text) {
  // Counted first: an array grown by doubling is held twice while it moves, on a long file
  // the largest block of a preparation.
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      ++count;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  StringList lines;
  // One more than the line ends, for a last line without one. Both loops must count CR LF as a
  // single end.
  lines.reserve(count + 1);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Line ends come out uniform: "a\nb" split and joined again is "a\r\nb\r\n".
std::string JoinLines(const StringList& lines) {
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string r;
  r.reserve(total);
  for (const auto& l : lines) {
    r += l;
    r += "\r\n";
  }
  return r;
}

}  // namespace qv

namespace qv {

bool RemoveByteOrderMark(std::string& line) {
  if (!StartsWith(line, kUtf8ByteOrderMark)) return false;
  line.erase(0, kUtf8ByteOrderMark.size());
  return true;
}

bool RemoveByteOrderMark(StringList& lines) { return !lines.empty() && RemoveByteOrderMark(lines.front()); }

void PutByteOrderMark(StringList& lines) {
  if (lines.empty()) lines.emplace_back();
  lines.front().insert(0, kUtf8ByteOrderMark);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

std::string ShowLineBreaks(std::string_view s) {
  return ReplaceAll(ReplaceAll(s, "\r", "<CR>"), "\n", "<LF>");
}

// The width counts bytes, so a text with multi-byte characters gets fewer blanks than its visible
// length suggests.
std::string PadRight(const std::string& text, size_t width) {
  return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

}  // namespace qv
