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
    // No close after this opener: none after a later one either, so nothing more is blanked
    // (searching again from each later opener would take time growing with the square).
    if (b == 0) return r;
    for (int k = a + openLen; k <= b - 1; ++k) r[static_cast<size_t>(k - 1)] = ' ';
    p = b;
  }
}

using TCharSet = std::array<bool, 256>;

constexpr TCharSet CharSet(std::string_view chars) {
  TCharSet set{};
  for (char c : chars) set[static_cast<unsigned char>(c)] = true;
  return set;
}

std::string BlankChars(std::string_view s, std::string_view chars) {
  // A table rather than a search of chars per character: this runs over whole files.
  const TCharSet blanked = CharSet(chars);
  std::string r(s);
  for (char& c : r)
    if (blanked[static_cast<unsigned char>(c)]) c = ' ';
  return r;
}

static bool BeginsWithComment(std::string_view t) {
  return (!t.empty() && t[0] == '{') || StartsWith(t, "(*") || StartsWith(t, "//");
}

static std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Every line of a unit is normalized at least once: the form is made in one string, in place
// (a copy per step cost more than the rest of the work).
static std::string Normalize(std::string_view s, const TCharSet& blanked, bool minimumLength) {
  const std::string_view t = TrimView(s);
  if ((minimumLength && t.size() < 2) || BeginsWithComment(t)) return {};
  std::string n;
  n.reserve(t.size() + 2);
  n += ' ';
  if (t.find('\'') == std::string_view::npos) n += t;
  else n += BlankDelimited(t, "'", "'");
  n += ' ';
  for (size_t k = 1; k + 1 < n.size(); ++k) {
    char& c = n[k];
    if (blanked[static_cast<unsigned char>(c)]) c = ' ';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return n;
}

std::string NormalizeLine(std::string_view s) {
  static constexpr TCharSet kBlanked = CharSet("(),:\t");
  return Normalize(s, kBlanked, true);
}

std::string NormalizeLineKeepParens(std::string_view s) {
  static constexpr TCharSet kBlanked = CharSet(",:\t");
  return Normalize(s, kBlanked, false);
}

// Searched without building the patterns, since every line is asked about a dozen words.
int FindKeyword(std::string_view word, std::string_view text) {
  // The delimiter before and after the word; the two "=" forms come last so that a
  // declaration such as TPoint=record is still seen, without moving any earlier answer.
  static constexpr std::array<std::pair<char, char>, 8> kWordDelimiters{{
      {' ', ' '}, {' ', ';'}, {';', ' '}, {';', ';'}, {'(', ' '}, {'(', ';'}, {'=', ' '}, {'=', ';'}}};
  const std::string_view w = TrimView(word);
  const size_t n = w.size();
  // The answer is the first place of the earliest form in the list that occurs at all. One
  // scan finds it: an occurrence counts only when its form comes before the best one so far.
  size_t bestForm = kWordDelimiters.size();
  int best = 0;
  for (size_t p = text.find(w, 1); p != std::string_view::npos && p + n < text.size(); p = text.find(w, p + 1)) {
    for (size_t k = 0; k < bestForm; ++k) {
      if (text[p - 1] == kWordDelimiters[k].first && text[p + n] == kWordDelimiters[k].second) {
        bestForm = k;
        best = static_cast<int>(p);
        break;
      }
    }
    if (bestForm == 0) break;
  }
  return best;
}

bool IsDirectiveLine(std::string_view line) {
  const std::string_view t = TrimView(line);
  return StartsWith(t, "{$") || StartsWith(t, "(*$");
}

int FindInNormalizedLine(std::string_view fragment, std::string_view line) {
  return Pos(fragment, NormalizeLine(line));
}

std::string BlankCommentsAndStrings(std::string_view line) {
  std::string l = BlankDelimited(line, "{", "}");
  l = BlankDelimited(l, "(*", "*)");
  l = BlankDelimited(l, "'", "'");
  return BlankDelimited(l, "//", kEndOfLine);
}

std::string BlankCommentsAndLiterals(std::string_view line) {
  std::string r(line);
  // What opens at p and is opener long ends after its closer, or at the line's end; it is
  // blanked from first up to its end, the closer too unless keepCloser.
  const auto blank = [&r](size_t p, size_t opener, size_t first, std::string_view closer, bool keepCloser) {
    const size_t found = closer.empty() ? std::string::npos : r.find(closer, p + opener);
    const size_t end = found == std::string::npos ? r.size() : found + closer.size();
    const size_t last = found != std::string::npos && keepCloser ? found : end;
    for (size_t k = first; k < last; ++k) r[k] = ' ';
    return end;
  };
  for (size_t p = 0; p < r.size();) {
    const std::string_view rest = std::string_view(r).substr(p);
    if (rest[0] == '\'') p = blank(p, 1, p + 1, "'", true);  // the quotes stay
    else if (rest[0] == '{') p = blank(p, 1, p, "}", false);
    else if (StartsWith(rest, "(*")) p = blank(p, 2, p, "*)", false);
    else if (StartsWith(rest, "//")) p = blank(p, 2, p, {}, false);
    else ++p;
  }
  return r;
}

bool LineHoldsWord(std::string_view word, std::string_view line) {
  const std::string l = BlankCommentsAndStrings(line);
  // Not lower-cased: only "end" written in lower case counts.
  if (word == " end ") return FindKeyword(" end ", " " + l + " ") > 0;
  return FindInNormalizedLine(word, l) > 0;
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

std::string DoubleSingleQuotes(std::string_view s) { return ReplaceAll(s, "'", "''"); }

int EndOfStringLiteral(std::string_view s, int q) {
  for (int p = CharPosFrom('\'', s, q + 1); p > 0; p = CharPosFrom('\'', s, p + 2))
    if (CharAt(s, p + 1) != '\'') return p;
  return 0;
}

std::string StringLiteralText(std::string_view s, int q, int e) {
  return ReplaceAll(Copy(s, q + 1, e - q - 1), "''", "'");
}

std::string AddTrailingBackslash(std::string_view path) { return IncludeTrailingSeparator(path); }

}  // namespace qv
