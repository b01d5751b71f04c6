#include "directives/project_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>
#include <vector>

#include "directives/conditionals.h"
#include "instrument/lexical.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv {

namespace {

/// Where word stands as a word in line, as a position in the line without its surrounding
/// blanks; 0 when it does not. (Position k of the normalized line is position k - 1 of the
/// trimmed line, and the match reports the delimiter before the word.)
int WordPosition(std::string_view word, std::string_view line) { return FindKeyword(word, NormalizeLine(line)); }

int LeadingBlankCount(std::string_view s) { return Length(s) - Length(TrimLeft(s)); }

/// WordPosition in a trimmed line, past the directives in front of the word on it
/// ("{$APPTYPE CONSOLE} uses A;"), which the normalized line would hide it behind.
int WordPositionAfterDirectives(std::string_view word, std::string_view trimmedLine) {
  std::string_view rest = trimmedLine;
  int skipped = 0;
  while (StartsWith(rest, "{$")) {
    const size_t close = rest.find('}');
    if (close == std::string_view::npos) return 0;
    skipped += static_cast<int>(close + 1);
    rest.remove_prefix(close + 1);
    const int blanks = LeadingBlankCount(rest);
    skipped += blanks;
    rest.remove_prefix(static_cast<size_t>(blanks));
  }
  const int p = WordPosition(word, rest);
  return p == 0 ? 0 : skipped + p;
}

/// What stood before a keyword on its trimmed line, with one blank after it; kept so that a
/// program heading sharing the line with the uses clause is not lost.
std::string TextBeforeKeyword(std::string_view trimmedLine, int keywordPos) {
  const std::string before = TrimRight(Copy(trimmedLine, 1, keywordPos - 1));
  return before.empty() ? before : before + " ";
}

std::string UsesLine(const std::string& runtimeUnit) { return "uses " + runtimeUnit + "; "; }

/// One entry of a uses-clause line and where it begins in that line (1-based).
struct TUsesEntry {
  int first = 1;
  std::string text;
};

/// The entries of one uses-clause line, split at the commas that stand outside quotes.
std::vector<TUsesEntry> SplitUsesEntries(const std::string& text) {
  std::vector<TUsesEntry> entries;
  bool inQuotes = false;
  int first = 1;
  for (int p = 1; p <= Length(text); ++p) {
    const char c = CharAt(text, p);
    if (c == '\'') {
      inQuotes = !inQuotes;
    } else if (c == ',' && !inQuotes) {
      entries.push_back({first, Copy(text, first, p - first)});
      first = p + 1;
    }
  }
  entries.push_back({first, CopyFrom(text, first)});
  return entries;
}

/// The quotes of an explicit unit path (positions in the line) and the path to put between them.
struct TPathRewrite {
  int q1 = 0;
  int q2 = 0;
  std::string newPath;
};

/// Looks one entry up, appends it to units and logs it; for an explicit path that was
/// found, the rewrite that points it at the workspace copy.
std::optional<TPathRewrite> ReadUsesEntry(const TUnitLocator& locator, TReporter& reporter, const TUsesEntry& entry,
                                          StringList& units, std::unordered_set<std::string>& listed) {
  const std::string& t = entry.text;
  const bool explicitPath = FindInNormalizedLine(" in '", t) > 0;
  int q1 = 0;
  int q2 = 0;
  std::string name;
  if (explicitPath) {
    q1 = Pos("'", t);
    q2 = EndOfStringLiteral(t, q1);
    if (q2 > 0) name = StringLiteralText(t, q1, q2);  // an unclosed quote names no file
  } else {
    name = Trim(t);
    if (const int semicolon = Pos(";", name)) name = Trim(Copy(name, 1, semicolon - 1));
  }
  const std::string written = name;
  // A separator or a directive on a line of its own.
  if (IsBlank(written) || IsDirectiveLine(written)) return std::nullopt;

  name = locator.ResolveUnitAlias(name, reporter);
  name = explicitPath ? locator.LocateSourceFile(name, locator.projectDir, ".pas")
                      : locator.LocateUnitSource(name, locator.projectDir);
  if (!locator.is32Bit && !name.empty()) name = ShortPathName(name);
  if (name.empty()) {
    reporter.WriteWorkLog("No source for " + ExtractFileName(written));
    return std::nullopt;
  }
  if (listed.insert(LowerCase(name)).second) units.push_back(name);
  reporter.WriteWorkLog(PadRight(written, 20) + " is located in '" + name + "'");

  if (!explicitPath) return std::nullopt;
  std::string newPath = locator.WorkspaceFilePath(name);
  if (!locator.is32Bit) newPath = ShortPathName(newPath);
  // The workspace's path may hold a quote of its own.
  return TPathRewrite{entry.first + q1 - 1, entry.first + q2 - 1, DoubleSingleQuotes(newPath)};
}

/// The identifier that text begins with, after its blanks; empty when it begins otherwise.
std::string LeadingIdentifier(std::string_view text) {
  const std::string t = TrimLeft(text);
  size_t n = 0;
  while (n < t.size() && IsIdentifierChar(t[n])) ++n;
  return t.substr(0, n);
}

/// Where the directive that begins at 1-based position p of line ends (its last character);
/// 0 when no directive begins there or it does not end on the line.
int DirectiveEnd(std::string_view line, int p) {
  const std::string_view rest = line.substr(static_cast<size_t>(p - 1));
  if (StartsWith(rest, "{$")) {
    const size_t close = rest.find('}');
    return close == std::string_view::npos ? 0 : p + static_cast<int>(close);
  }
  if (StartsWith(rest, "(*$")) {
    const size_t close = rest.find("*)");
    return close == std::string_view::npos ? 0 : p + static_cast<int>(close) + 1;
  }
  return 0;
}

/// A conditional or include left in the text is code's business: the clause stays in front of it.
bool StaysBehindClause(std::string_view directive) {
  const std::string name = LowerCase(LeadingIdentifier(directive.substr(StartsWith(directive, "{$") ? 2 : 3)));
  return name.empty() || name == "if" || name == "ifdef" || name == "ifndef" || name == "ifopt" || name == "else" ||
         name == "elseif" || name == "endif" || name == "ifend" || name == "i" || name == "include";
}

/// The first character at or after from that is neither a blank nor a directive that may stand
/// before the uses clause; line is the number of lines when there is none.
TLinePosition SkipLeadingDirectives(const StringList& lines, TLinePosition from) {
  for (int i = from.line; i < static_cast<int>(lines.size()); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    int p = i == from.line ? from.column : 1;
    for (;;) {
      while (p <= Length(line) && CharAt(line, p) <= ' ') ++p;
      if (p > Length(line)) break;
      const int end = DirectiveEnd(line, p);
      if (end == 0 || StaysBehindClause(Copy(line, p, end - p + 1))) return {i, p};
      p = end + 1;
    }
  }
  return {static_cast<int>(lines.size()), 1};
}

void InsertLine(StringList& lines, int index, std::string line) {
  lines.insert(lines.begin() + index, std::move(line));
}

/// Thread and memory managers: the program stops at its start when any unit that uses threads
/// or memory is initialized before them, so they stay in front of the run-time unit.
constexpr std::array<std::string_view, 3> kUnitsThatStandFirst{"cthreads", "cmem", "cwstring"};

/// The unit an entry names, in lower case: its first word, without a closing ";".
std::string EntryUnitName(const std::string& entry) {
  std::string name = LowerCase(Trim(BlankChars(entry, ";")));
  if (const int blank = Pos(" ", name)) name = Copy(name, 1, blank - 1);  // Name in 'path'
  return name;
}

bool MustStandFirst(const std::string& unitName) {
  return std::find(kUnitsThatStandFirst.begin(), kUnitsThatStandFirst.end(), unitName) != kUnitsThatStandFirst.end();
}

/// Where the run-time unit goes in a uses clause.
struct TRuntimePlace {
  int line = -1;           ///< -1: in front of every entry
  int position = 0;        ///< the "," after which it goes, or the ";" before which it goes
  bool endsClause = false;  ///< position is the clause's ";"
  bool afterLine = false;   ///< after the whole line (the directive that closes a carried block)
};

/// The place of the run-time unit in the clause whose entries begin on line first: after the
/// units that must stand first, and after a carried conditional block that holds one.
TRuntimePlace FindRuntimePlace(const StringList& lines, int first) {
  TRuntimePlace place;
  int depth = 0;  // carried conditional blocks open around the entry
  bool blockHoldsOne = false;
  bool awaitingSeparator = false;  // the last unit that stands first has its "," on a later line
  for (int k = first; k < static_cast<int>(lines.size()); ++k) {
    const std::string& line = lines[static_cast<size_t>(k)];
    if (const std::string directive = BraceDirectiveName(line); !directive.empty()) {
      if (directive == "if" || directive == "ifdef" || directive == "ifndef" || directive == "ifopt") {
        if (depth++ == 0) blockHoldsOne = false;
      } else if ((directive == "endif" || directive == "ifend") && depth > 0 && --depth == 0 && blockHoldsOne) {
        place = {k, 0, false, true};
      }
      continue;
    }
    const std::vector<TUsesEntry> entries = SplitUsesEntries(line);
    for (size_t e = 0; e < entries.size(); ++e) {
      const TUsesEntry& entry = entries[e];
      const int comma = e + 1 < entries.size() ? entry.first + Length(entry.text) : 0;
      const int semicolon = Pos(";", entry.text) > 0 ? entry.first + Pos(";", entry.text) - 1 : 0;
      const bool separated = semicolon > 0 || comma > 0;
      const TRuntimePlace afterSeparator = semicolon > 0 ? TRuntimePlace{k, semicolon, true, false}
                                                         : TRuntimePlace{k, comma, false, false};
      const std::string name = EntryUnitName(entry.text);
      if (name.empty()) {
        if (awaitingSeparator && separated) {
          place = afterSeparator;
          awaitingSeparator = false;
        }
      } else if (MustStandFirst(name)) {
        if (depth > 0)
          blockHoldsOne = true;
        else if (separated)
          place = afterSeparator;
        else
          awaitingSeparator = true;
      } else if (depth == 0) {
        return place;
      }
      // A clause that ends inside a carried block leaves nothing to stand after that block.
      if (semicolon > 0) return place;
    }
  }
  return place;
}

/// Puts the run-time unit first in the clause of the first line that holds the word uses,
/// after the units that must stand first. False when no line does; interfaceLine is then the
/// first line holding the word interface, or -1.
bool PutRuntimeUnitFirst(const std::string& runtimeUnit, StringList& lines, int& interfaceLine) {
  interfaceLine = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string l = Trim(lines[i]);
    if (interfaceLine == -1 && WordPosition("interface", l) > 0) interfaceLine = static_cast<int>(i);
    const int p = WordPositionAfterDirectives("uses", l);
    if (p > 0) {
      const int k = static_cast<int>(i);
      InsertLine(lines, k + 1, CopyFrom(l, p + 4));
      lines[i] = TextBeforeKeyword(l, p) + "uses";
      const TRuntimePlace place = FindRuntimePlace(lines, k + 1);
      if (place.line < 0) {
        InsertLine(lines, k + 1, "   " + runtimeUnit + ", ");
      } else if (place.afterLine) {
        InsertLine(lines, place.line + 1, "   " + runtimeUnit + ", ");
      } else {
        std::string& line = lines[static_cast<size_t>(place.line)];
        if (place.endsClause) {
          line = Copy(line, 1, place.position - 1) + ", " + runtimeUnit + CopyFrom(line, place.position);
        } else {
          const std::string rest = CopyFrom(line, place.position + 1);
          line = Copy(line, 1, place.position);
          InsertLine(lines, place.line + 1, "   " + runtimeUnit + ", ");
          if (!IsBlank(rest)) InsertLine(lines, place.line + 2, rest);
        }
      }
      return true;
    }
  }
  return false;
}

}  // namespace

void ReadProjectUses(const TUnitLocator& locator, TReporter& reporter, StringList& lines, StringList& units) {
  reporter.WriteWorkLog("");
  reporter.WriteWorkLog("Examining DPR file...");
  // Lower case, as SameText compares: a project of thousands of units is not checked pairwise.
  std::unordered_set<std::string> listed;
  for (const std::string& unit : units) listed.insert(LowerCase(unit));

  // The keyword is looked for as a word: a program named CausesTest is no uses clause.
  int k = 0;
  while (k < static_cast<int>(lines.size()) && WordPositionAfterDirectives("uses", Trim(lines[k])) == 0) ++k;
  if (k == static_cast<int>(lines.size())) return;
  const int keywordLine = k;
  const std::string keywordTrimmed = Trim(lines[k]);
  const int keywordPos = WordPositionAfterDirectives("uses", keywordTrimmed);
  std::string t = CopyFrom(keywordTrimmed, keywordPos + 4);

  bool done = false;
  while (!done) {
    t = TrimRight(t);
    // The clause ends at its first ";" outside quotes; what follows on the line is other code
    // (uses A; procedure B(X, Y: Integer); ...).
    const int clauseEnd = Pos(";", BlankDelimited(t, "'", "'"));
    if (!t.empty()) {
      std::vector<TPathRewrite> rewrites;
      for (const TUsesEntry& entry : SplitUsesEntries(clauseEnd > 0 ? Copy(t, 1, clauseEnd) : t))
        if (auto rewrite = ReadUsesEntry(locator, reporter, entry, units, listed)) rewrites.push_back(*rewrite);
      // From the right, so that the positions of the earlier quotes still hold.
      for (auto r = rewrites.rbegin(); r != rewrites.rend(); ++r) {
        if (k == keywordLine) {
          t = Copy(t, 1, r->q1) + r->newPath + CopyFrom(t, r->q2);
        } else {
          std::string& line = lines[k];
          line = Copy(line, 1, r->q1 - 1) + " '" + r->newPath + "' " + CopyFrom(line, r->q2 + 1);
        }
      }
      if (k == keywordLine) lines[k] = TextBeforeKeyword(keywordTrimmed, keywordPos) + "uses " + t;
    }
    done = clauseEnd > 0;
    ++k;
    if (k >= static_cast<int>(lines.size()))
      done = true;
    else
      t = lines[k];
  }
}

namespace {

/// The words and separators of a prepared source, read once from the front: string
/// literals and directives are stepped over, also when a directive spans lines.
class TUsesScanner {
 public:
  explicit TUsesScanner(const StringList& lines) : m_lines(lines) {}

  /// The next identifier (dotted names whole) or separator character; empty at the end.
  std::string Next() {
    for (;;) {
      if (m_line >= m_lines.size()) return {};
      const std::string& line = m_lines[m_line];
      if (m_pos >= line.size()) {
        ++m_line;
        m_pos = 0;
        continue;
      }
      if (!m_closer.empty()) {  // inside a directive
        const size_t close = line.find(m_closer, m_pos);
        m_pos = close == std::string::npos ? line.size() : close + m_closer.size();
        if (close != std::string::npos) m_closer.clear();
        continue;
      }
      const char c = line[m_pos];
      const char next = m_pos + 1 < line.size() ? line[m_pos + 1] : '\0';
      if (c == '{') {
        m_closer = "}";
        ++m_pos;
      } else if (c == '(' && next == '*') {
        m_closer = "*)";
        m_pos += 2;
      } else if (c == '/' && next == '/') {
        m_pos = line.size();
      } else if (c == '\'') {
        const size_t close = line.find('\'', m_pos + 1);  // a doubled quote reads as two literals
        m_pos = close == std::string::npos ? line.size() : close + 1;
        return "'";
      } else if (IsIdentifierChar(c) || c == '&') {
        const size_t first = m_pos;
        ++m_pos;
        while (m_pos < line.size() && (IsIdentifierChar(line[m_pos]) ||
                                       (line[m_pos] == '.' && m_pos + 1 < line.size() && IsIdentifierChar(line[m_pos + 1]))))
          ++m_pos;
        return line.substr(first, m_pos - first);
      } else if (static_cast<unsigned char>(c) <= ' ') {
        ++m_pos;
      } else {
        ++m_pos;
        return std::string(1, c);
      }
    }
  }

 private:
  const StringList& m_lines;
  size_t m_line = 0;
  size_t m_pos = 0;
  std::string m_closer;  ///< what ends the directive being stepped over
};

}  // namespace

StringList ReadUsedUnitNames(const StringList& lines) {
  StringList names;
  std::unordered_set<std::string> seen;  // lower case, as SameText compares
  TUsesScanner scanner(lines);
  for (std::string word = scanner.Next(); !word.empty(); word = scanner.Next()) {
    if (LowerCase(word) != "uses") continue;
    // Name [in 'path'] {, Name [in 'path']} ;
    bool expectName = true;
    for (word = scanner.Next(); !word.empty() && word != ";"; word = scanner.Next()) {
      if (word == ",") {
        expectName = true;
      } else if (expectName && IsIdentifierChar(word[0])) {
        if (seen.insert(LowerCase(word)).second) names.push_back(word);
        expectName = false;
      }
    }
  }
  return names;
}

void AddRuntimeUnitToUses(const std::string& runtimeUnit, StringList& lines) {
  int interfaceLine = -1;
  if (PutRuntimeUnitFirst(runtimeUnit, lines, interfaceLine)) return;
  if (interfaceLine < 0) return;
  // Right after the word: "unit U; interface" may be the first line, and what follows the
  // word on its line ("interface type") belongs after the new clause.
  const std::string l = Trim(lines[static_cast<size_t>(interfaceLine)]);
  const int p = WordPosition("interface", l);
  const std::string rest = CopyFrom(l, p + 9);
  lines[static_cast<size_t>(interfaceLine)] = Copy(l, 1, p + 8);
  if (!IsBlank(rest)) InsertLine(lines, interfaceLine + 1, rest);
  InsertLine(lines, interfaceLine + 1, UsesLine(runtimeUnit));
}

void AddExceptionsSwitch(StringList& lines) {
  const int count = static_cast<int>(lines.size());
  int interfaceLine = -1;
  int implementationLine = -1;
  int keywordLine = -1;
  for (int i = 0; i < count && keywordLine < 0; ++i) {
    const std::string l = Trim(lines[i]);
    if (interfaceLine < 0 && WordPosition("interface", l) > 0) interfaceLine = i;
    if (implementationLine < 0 && WordPosition("implementation", l) > 0) implementationLine = i;
    if (WordPositionAfterDirectives("uses", l) > 0) keywordLine = i;
  }
  // The clause is the one the run-time unit was put into: the first of the source. The switch
  // shares a line that is there already, so that no line is added to the count of the
  // source's lines, and stands after the words the passes look for at a line's start.
  if (keywordLine < 0) return;
  if (interfaceLine >= 0 && implementationLine >= 0 && implementationLine <= keywordLine) {
    std::string& line = lines[interfaceLine];
    const int p = LeadingBlankCount(line) + WordPosition("interface", Trim(line));
    line = Copy(line, 1, p + 8) + " " + kExceptionsSwitch + CopyFrom(line, p + 9);
    return;
  }
  std::string& line = lines[keywordLine];
  const int p = WordPositionAfterDirectives("uses", Trim(line));
  if (p > 1 || keywordLine == 0) {
    const int at = LeadingBlankCount(line) + p;
    line = Copy(line, 1, at - 1) + kExceptionsSwitch + " " + CopyFrom(line, at);
    return;
  }
  std::string& before = lines[keywordLine - 1];
  before = TrimRight(before) + (IsBlank(before) ? "" : " ") + kExceptionsSwitch;
}

void AddRuntimeUnitToProjectUses(const std::string& runtimeUnit, StringList& lines) {
  int interfaceLine = -1;
  if (PutRuntimeUnitFirst(runtimeUnit, lines, interfaceLine)) return;

  // The heading, when there is one, is the first word of code; a hint directive named like
  // it further on (var Stock: Integer library;) is no heading.
  const int count = static_cast<int>(lines.size());
  TLinePosition code = SkipLeadingDirectives(lines, {0, 1});
  if (code.line >= count) return;  // no code at all
  const std::string firstWord = LowerCase(LeadingIdentifier(CopyFrom(lines[code.line], code.column)));
  if (firstWord == "program" || firstWord == "library") {
    // The heading ends at its first ";", on this line or a later one.
    int j = code.line;
    int c = PosEx(";", lines[j], code.column);
    while (c == 0 && ++j < count) c = Pos(";", lines[j]);
    if (c == 0) return;  // a heading that never ends: the compiler will say so
    code = SkipLeadingDirectives(lines, {j, c + 1});
  }
  // The global switches ({$mode}, {$codepage}, ...) are accepted only before the uses clause.
  if (code.line >= count) return InsertLine(lines, count, UsesLine(runtimeUnit));
  std::string& line = lines[code.line];
  if (IsBlank(Copy(line, 1, code.column - 1))) return InsertLine(lines, code.line, UsesLine(runtimeUnit));
  // Code after the heading or a directive on its line goes after the new clause.
  const int splitAt = Length(TrimRight(Copy(line, 1, code.column - 1))) + 1;
  const std::string rest = CopyFrom(line, splitAt);
  line = Copy(line, 1, splitAt - 1);
  InsertLine(lines, code.line + 1, rest);
  InsertLine(lines, code.line + 1, UsesLine(runtimeUnit));
}

}  // namespace qv
