#include "preparation/line_map.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>
#include <utility>

#include "directives/conditionals.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv {

namespace {

/// How far ahead of the last match a prepared line's text is looked for, in characters of
/// the original text; a line of the preparation's own is looked for this far in vain.
constexpr size_t kSearchWindow = 1 << 16;
/// A line shorter than this ("end;", "begin") is common enough to match text it did not come
/// from; it is taken only close to the last match.
constexpr size_t kShortLine = 8;
constexpr size_t kShortLineGap = 16;
constexpr int kMaxIncludeDepth = 16;
/// While the original is read, the prepared lines are matched each time its text has grown by
/// this many characters, not after every line.
constexpr size_t kMatchEvery = 4096;

/// A line that calls the run-time's Profiler object is the preparation's own (a probe, the
/// results call) and is only looked for close by: looking for each probe through the whole
/// window would cost the window's length per routine.
bool CallsTheRuntime(std::string_view compactLine) { return compactLine.find("Profiler.") != std::string_view::npos; }

/// The conditional directives the preparation resolves, and so leaves out of the prepared
/// text, as far as the map follows them: $IFDEF and $IFNDEF blocks over the define list, with
/// $DEFINE and $UNDEF where they count; the blocks the compiler decides ($IF, $IFOPT) stay
/// whole. Without a define list every branch counts as kept.
class TConditionalReading {
 public:
  explicit TConditionalReading(std::string defines) : m_bEvaluate(!defines.empty()), m_defines(std::move(defines)) {}

  bool Active() const { return m_levels.empty() || m_levels.back().active; }

  /// Follows one directive; true when its own text stays in the prepared copy.
  bool Directive(const std::string& name, const std::string& argument) {
    const bool carried = !m_levels.empty() && m_levels.back().carried;
    if (name == "IFDEF" || name == "IFNDEF") {
      const bool defined = !m_bEvaluate || IsSymbolDefined(LowerCase(FirstWord(argument)), m_defines);
      const bool condition = !m_bEvaluate || defined == (name == "IFDEF");
      m_levels.push_back({condition && Active(), Active(), false});
      return false;
    }
    if (name == "IF" || name == "IFOPT") {
      const bool kept = Active();
      m_levels.push_back({kept, kept, true});
      return kept;
    }
    if ((name == "ELSE" || name == "ENDIF") && !carried) {
      if (m_levels.empty()) return false;
      if (name == "ENDIF")
        m_levels.pop_back();
      else if (m_bEvaluate && m_levels.back().enclosingActive)
        m_levels.back().active = !m_levels.back().active;
      return false;
    }
    const bool kept = Active();
    if ((name == "ENDIF" || name == "IFEND") && carried) m_levels.pop_back();
    if (kept && m_bEvaluate && (name == "DEFINE" || name == "UNDEF"))
      (name == "DEFINE" ? DefineSymbol : UndefineSymbol)(LowerCase(FirstWord(argument)), m_defines);
    return kept;
  }

 private:
  static std::string FirstWord(const std::string& text) {
    const size_t end = text.find_first_of(" \t}");
    return text.substr(0, end);
  }
  struct TLevel {
    bool active;
    bool enclosingActive;
    bool carried;
  };
  bool m_bEvaluate;
  std::string m_defines;
  std::vector<TLevel> m_levels;
};

/// The upper-case name of a directive's body ("$I file" -> "I") and its argument.
void SplitDirective(std::string_view body, std::string& name, std::string& argument) {
  size_t p = body.find('$');
  p = p == std::string_view::npos ? body.size() : p + 1;
  name.clear();
  while (p < body.size() && (std::isalnum(static_cast<unsigned char>(body[p])) || body[p] == '_'))
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(body[p++])));
  argument = Trim(body.substr(p));
  if (argument.size() >= 2 && argument.front() == '\'' && argument.back() == '\'')
    argument = argument.substr(1, argument.size() - 2);
}

/// The text of a file without blanks and comments, with the file and line each character
/// stands on: one run per line with text, not an entry per character. Only a window of it is
/// held, from Base on: what the matching has passed is dropped as the file is read.
struct TCompactText {
  std::string Text;  ///< the characters from Base on
  size_t Base = 0;
  /// Where a run of characters of one line begins (a position in the whole text), its file's
  /// index into Files and the line.
  struct TRun {
    size_t Start;
    int File;
    int Line;  ///< 1-based
  };
  std::vector<TRun> Runs;  ///< from the run that holds Base on
  StringList Files;
  /// Called after each line read, of the file or of an include file.
  std::function<void()> AfterLine;

  /// The length of the whole text read so far.
  size_t End() const { return Base + Text.size(); }
  void Add(char c, int file, int line) {
    if (Runs.empty() || Runs.back().File != file || Runs.back().Line != line) Runs.push_back({End(), file, line});
    Text += c;
  }
  /// At most length characters from p (at least Base) on.
  std::string_view From(size_t p, size_t length) const {
    return std::string_view(Text).substr(std::min(p - Base, Text.size()), length);
  }
  /// The run of the character at p (at least Base).
  const TRun& RunAt(size_t p) const {
    auto run = std::upper_bound(Runs.begin(), Runs.end(), p, [](size_t at, const TRun& r) { return at < r.Start; });
    return *std::prev(run);
  }
  /// Forgets the text before p, a large piece at a time.
  void DropBefore(size_t p) {
    constexpr size_t kDropAtLeast = 1 << 20;
    if (p < Base + kDropAtLeast || Runs.empty()) return;
    Runs.erase(Runs.begin(), std::prev(std::upper_bound(Runs.begin(), Runs.end(), p,
                                                        [](size_t at, const TRun& r) { return at < r.Start; })));
    Text.erase(0, p - Base);
    Base = p;
  }
};

/// Reads Pascal lines as the compiler does, calling onText for each non-blank character outside
/// comments and onDirective for each directive comment (its whole text, on its opening line).
/// State carries across lines; string literals are kept whole.
class TPascalReader {
 public:
  template <typename OnText, typename OnDirective>
  void Read(const StringList& lines, OnText onText, OnDirective onDirective) {
    for (size_t i = 0; i < lines.size(); ++i) ReadLine(lines[i], static_cast<int>(i) + 1, onText, onDirective);
  }

  /// The next line, the 1-based line-th.
  template <typename OnText, typename OnDirective>
  void ReadLine(const std::string& s, int line, OnText onText, OnDirective onDirective) {
    size_t p = 0;
    while (p < s.size()) {
      if (!m_closer.empty()) {  // inside a comment opened before
        const size_t e = s.find(m_closer, p);
        const size_t end = e == std::string::npos ? s.size() : e + m_closer.size();
        if (m_bDirective) m_directive.append(s, p, end - p);
        p = end;
        if (e != std::string::npos) {
          m_closer.clear();
          if (m_bDirective) onDirective(m_directive, m_iDirectiveLine);
        } else if (m_bDirective) {
          m_directive += ' ';
        }
        continue;
      }
      const char c = s[p];
      if (c == '/' && p + 1 < s.size() && s[p + 1] == '/') break;
      if (c == '{' || (c == '(' && p + 1 < s.size() && s[p + 1] == '*')) {
        const size_t openerLength = c == '{' ? 1 : 2;
        m_closer = c == '{' ? "}" : "*)";
        m_bDirective = p + openerLength < s.size() && s[p + openerLength] == '$';
        m_directive.clear();
        m_iDirectiveLine = line;
        if (m_bDirective) m_directive.append(s, p, openerLength);
        p += openerLength;
        continue;
      }
      if (c == '\'') {  // a literal, blanks and all, up to its closing quote or the line's end
        const size_t e = s.find('\'', p + 1);
        const size_t end = e == std::string::npos ? s.size() : e + 1;
        for (size_t k = p; k < end; ++k)
          if (static_cast<unsigned char>(s[k]) > ' ') onText(s[k], line);
        p = end;
        continue;
      }
      if (static_cast<unsigned char>(c) > ' ') onText(c, line);
      ++p;
    }
    if (m_bDirective && !m_closer.empty()) m_directive += ' ';
  }

 private:
  std::string m_closer;  ///< the closer of the comment that is open, or empty
  bool m_bDirective = false;
  std::string m_directive;
  int m_iDirectiveLine = 0;
};

/// The compacted directive text, as it would stand in the prepared file.
void AddCompacted(const std::string& text, TCompactText& out, int file, int line) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) > ' ') out.Add(c, file, line);
}

void CompactOriginal(const std::string& path, const TIncludeResolver& resolve, TConditionalReading& conditionals,
                     TCompactText& out, int depth) {
  const int file = static_cast<int>(out.Files.size());
  out.Files.push_back(path);
  // Read line by line, and matched as it is read: neither the original nor its compacted text
  // is held whole beside the prepared text.
  TPascalReader reader;
  const auto onText = [&](char c, int line) {
    if (conditionals.Active()) out.Add(c, file, line);
  };
  const auto onDirective = [&](const std::string& directive, int line) {
    std::string name, argument;
    SplitDirective(directive.substr(0, directive.size() - (directive.back() == ')' ? 2 : 1)), name, argument);
    const bool includes = ((name == "I" && !argument.empty() && argument != "+" && argument != "-") ||
                           name == "INCLUDE") &&
                          !IsCompileTimeInformation(argument);
    if (includes && !conditionals.Active()) return;
    if (includes && resolve && depth < kMaxIncludeDepth) {
      const std::string found = resolve(argument, path);
      if (!found.empty() && std::find(out.Files.begin(), out.Files.end(), found) == out.Files.end()) {
        CompactOriginal(found, resolve, conditionals, out, depth + 1);
        return;
      }
    }
    if (conditionals.Directive(name, argument)) AddCompacted(directive, out, file, line);
  };
  int line = 0;
  try {
    ReadLines(path, [&](std::string& text) {
      // A byte-order mark is no text of the first line.
      if (++line == 1) RemoveByteOrderMark(text);
      reader.ReadLine(text, line, onText, onDirective);
      if (out.AfterLine) out.AfterLine();
    });
  } catch (const std::exception&) {
    // A file that cannot be read counts as empty.
    if (line == 0 && static_cast<int>(out.Files.size()) == file + 1) out.Files.pop_back();
  }
}

/// The prepared lines without blanks and comments, one at a time, each once the reader has
/// passed it: a directive's text belongs to its opening line, which no text after it has
/// passed yet.
class TCompactLines {
 public:
  explicit TCompactLines(const StringList& prepared) : m_prepared(prepared) {}

  /// The next 0-based line and its text; false after the last.
  bool Next(size_t& k, std::string& line) {
    const auto add = [&](char c, int lineNumber) {
      for (; m_current + 1 < static_cast<size_t>(lineNumber); ++m_current) {
        m_ready.emplace_back(m_current, std::move(m_line));
        m_line.clear();
      }
      m_line += c;
    };
    const auto directive = [&](const std::string& text, int lineNumber) {
      for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') add(c, lineNumber);
    };
    if (m_next == m_ready.size()) {
      m_ready.clear();
      m_next = 0;
    }
    while (m_next == m_ready.size() && m_read < m_prepared.size()) {
      m_reader.ReadLine(m_prepared[m_read], static_cast<int>(m_read) + 1, add, directive);
      ++m_read;
    }
    if (m_next == m_ready.size())
      for (; m_current < m_prepared.size(); ++m_current) {
        m_ready.emplace_back(m_current, std::move(m_line));
        m_line.clear();
      }
    if (m_next == m_ready.size()) return false;
    k = m_ready[m_next].first;
    line.swap(m_ready[m_next].second);
    ++m_next;
    return true;
  }

 private:
  const StringList& m_prepared;
  TPascalReader m_reader;
  size_t m_read = 0;     ///< the next prepared line to read
  size_t m_current = 0;  ///< the 0-based line being collected
  std::string m_line;
  std::vector<std::pair<size_t, std::string>> m_ready;  ///< lines passed, from m_next on not taken
  size_t m_next = 0;
};

/// Matches the prepared lines against the original in order, calling onLine(k, origin) for
/// each 0-based prepared line k with wanted(k) true. Each prepared line is matched as soon as
/// the original has been read far enough for its search.
template <typename Wanted, typename OnLine>
void MatchLines(const std::string& originalPath, const StringList& prepared, const TIncludeResolver& resolveInclude,
                const std::string& defines, Wanted wanted, OnLine onLine) {
  TCompactText original;
  TConditionalReading conditionals(defines);
  bool readWhole = false;

  size_t cursor = 0;  // the original text after the last match
  auto originAt = [&](size_t p, bool generated) {
    if (original.End() == 0) return TLineOrigin{{}, 0, generated};
    const TCompactText::TRun& run = original.RunAt(std::min(p, original.End() - 1));
    return TLineOrigin{original.Files[static_cast<size_t>(run.File)], run.Line, generated};
  };
  const auto reachOf = [](std::string_view line) {
    return line.size() < kShortLine || CallsTheRuntime(line) ? kShortLineGap : kSearchWindow;
  };
  const auto match = [&](size_t k, std::string_view line) {
    if (line.empty()) {
      if (wanted(k)) onLine(k, originAt(cursor, false));
      return;
    }
    const std::string_view ahead = original.From(std::min(cursor, original.End()), reachOf(line) + line.size());
    const size_t found = ahead.find(line);
    if (found == std::string_view::npos) {
      if (wanted(k)) onLine(k, originAt(cursor, true));
      return;
    }
    if (wanted(k)) onLine(k, originAt(cursor + found, false));
    cursor += found + line.size();
  };
  TCompactLines lines(prepared);
  size_t k = 0;
  std::string line;
  bool waiting = lines.Next(k, line);
  size_t matchedTo = 0;  // the end of the text when the lines were last matched
  const auto matchWhatCanBe = [&] {
    if (!readWhole && original.End() < matchedTo + kMatchEvery) return;
    matchedTo = original.End();
    while (waiting && (readWhole || original.End() >= cursor + reachOf(line) + line.size())) {
      match(k, line);
      waiting = lines.Next(k, line);
    }
    original.DropBefore(cursor);
  };
  original.AfterLine = matchWhatCanBe;
  CompactOriginal(originalPath, resolveInclude, conditionals, original, 0);
  readWhole = true;
  matchWhatCanBe();
}

}  // namespace

TLineOrigin TLineMap::At(int n) const {
  if (n < 1 || n > static_cast<int>(Lines.size())) return {};
  return Lines[static_cast<size_t>(n - 1)];
}

TLineMap BuildLineMap(const std::string& originalPath, const StringList& prepared,
                      const TIncludeResolver& resolveInclude, const std::string& defines) {
  TLineMap map;
  map.Lines.reserve(prepared.size());
  MatchLines(
      originalPath, prepared, resolveInclude, defines, [](size_t) { return true; },
      [&](size_t, TLineOrigin origin) { map.Lines.push_back(std::move(origin)); });
  return map;
}

void ForEachLineOrigin(const std::string& originalPath, const StringList& prepared, const std::vector<int>& lines,
                       const TIncludeResolver& resolveInclude, const std::string& defines,
                       const std::function<void(size_t, const TLineOrigin&)>& each) {
  // Which of the asked lines each prepared line is, in the order of the prepared lines.
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lines[a] < lines[b]; });
  size_t next = 0;
  const auto asked = [&](size_t k) { return next < order.size() && lines[order[next]] == static_cast<int>(k) + 1; };
  while (next < order.size() && lines[order[next]] < 1) ++next;
  MatchLines(originalPath, prepared, resolveInclude, defines, asked, [&](size_t k, const TLineOrigin& origin) {
    for (; next < order.size() && lines[order[next]] == static_cast<int>(k) + 1; ++next) each(order[next], origin);
  });
}

std::vector<TLineOrigin> LineOrigins(const std::string& originalPath, const StringList& prepared,
                                     const std::vector<int>& lines, const TIncludeResolver& resolveInclude,
                                     const std::string& defines) {
  std::vector<TLineOrigin> origins(lines.size());
  ForEachLineOrigin(originalPath, prepared, lines, resolveInclude, defines,
                    [&](size_t i, const TLineOrigin& origin) { origins[i] = origin; });
  return origins;
}

TLineMap BuildLineMapOfFiles(const std::string& originalPath, const std::string& preparedPath,
                             const TIncludeResolver& resolveInclude, const std::string& defines) {
  StringList prepared;
  try {
    prepared = LoadStringList(preparedPath);
  } catch (const std::exception&) {
    return {};
  }
  RemoveByteOrderMark(prepared);
  return BuildLineMap(originalPath, prepared, resolveInclude, defines);
}

}  // namespace qv
