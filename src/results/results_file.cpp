/*
 * Reads the text of a results file, which may hold several appended dumps, into a TResultsFile.
 * TResultsReader goes through the lines once; its state says which part of a dump the next line
 * must belong to, and each line either fills the last dump, moves the state on or fails. Column
 * titles are read before the rows and decide how the numbers are assigned. A failure stops the
 * reading, records the line and drops the dump being read, while the finished ones stay.
 * ReadResultsFile adds the checks on the file itself.
 */
#include "results/results_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <unordered_map>
#include <system_error>

#include "platform/file_system.h"
#include "platform/strings.h"

namespace qv {

// The position in this list is the value stored as SortMode, so the order must stay as it is.
const std::vector<std::string> kSortOrderNames = {
    "Function Time Only (Minus Called Functions)", "Function + Child Time", "Function Hit Count",
    "Function Name", "Average Time Per Function Call"};

// The parent must have been added before, as its entry is used here to record the child. The
// returned index stays valid because nodes are appended.
int TCallTree::Add(TPathNode node) {
  const int index = static_cast<int>(Nodes.size());
  if (node.Parent < 0)
    Roots.push_back(index);
  else
    Nodes[static_cast<size_t>(node.Parent)].Children.push_back(index);
  Nodes.push_back(std::move(node));
  return index;
}

std::vector<std::string> TCallTree::PathOf(int node) const {
  std::vector<std::string> path;
  // Climbs from the node to its root, whose parent is -1, and so collects the names innermost
  // first; they are turned round on return.
  for (int n = node; n >= 0; n = Nodes[static_cast<size_t>(n)].Parent) path.push_back(Nodes[static_cast<size_t>(n)].Name);
  return {path.rbegin(), path.rend()};
}

std::string TResultsDump::Label(size_t index) const {
  const std::string run = "Run " + IntToStr(static_cast<long long>(index + 1));
  return Written.empty() ? run : run + " (" + Written + ")";
}

namespace {

constexpr std::string_view kTitle = "Quorvex profile results";
constexpr std::string_view kBreakdownTitle = "Breakdown of called routines";
constexpr std::string_view kPathsTitle = "Call paths (version ";
/// The mark before an own time that is a bound, and the line under the table that says so.
constexpr char kBoundMark = '~';
constexpr std::string_view kBoundFootnote = "~ the probe correction is larger than the time shown: treat it as a bound";
constexpr int kPathsVersion = 1;

/// What a numeric column holds, by its title.
enum class TColumn { Count, Own, Total, PerCall, Share, Correction, Other };

// Both tables use this: the routine table calls its count "Hits", the breakdown "Calls". An
// unknown title becomes Other, which keeps its place in the row so that the columns after it are
// still read correctly.
TColumn ColumnOf(const std::string& title) {
  if (title == "Hits" || title == "Calls") return TColumn::Count;
  if (title == "Own (us)") return TColumn::Own;
  if (title == "Own+callees (us)") return TColumn::Total;
  if (title == "Per call (us)") return TColumn::PerCall;
  if (title == "Share (%)") return TColumn::Share;
  if (title == "Correction (us)") return TColumn::Correction;
  return TColumn::Other;
}

/// The titles of a column header line: the cells stand apart by two blanks or more, a title
/// holds single blanks. The first one names the routine column.
std::vector<std::string> ColumnTitles(const std::string& line) {
  std::vector<std::string> titles;
  std::string cell;
  int blanks = 0;
  // Blanks are counted and judged when the next character arrives. In "Routine   Hits  Own (us)"
  // the runs of three and two blanks end a title, while the single one before "(us)" is put back
  // into it, giving "Routine", "Hits" and "Own (us)".
  for (char c : line) {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    if (blanks >= 2 && !cell.empty()) {
      titles.push_back(cell);
      cell.clear();
    } else if (blanks == 1 && !cell.empty()) {
      cell += ' ';
    }
    blanks = 0;
    cell += c;
  }
  if (!cell.empty()) titles.push_back(cell);
  return titles;
}

// The whole word must be a number: "1.5x" fails because the parse stops early. from_chars ignores
// the locale but accepts "inf" and "nan", which isfinite turns away.
bool ParseNumber(const std::string& word, double& value) {
  const char* end = word.data() + word.size();
  const auto [p, ec] = std::from_chars(word.data(), end, value);
  return ec == std::errc() && p == end && std::isfinite(value);
}

/// A count: a whole number that fits (the run-time writes counts without decimals).
bool ParseCount(const std::string& word, long long& count) {
  double value = 0;
  // The upper limit lies below the largest long long, about 9.22e18, so the cast cannot overflow.
  // "12" and "12.0" pass; "1.5" and "-1" do not.
  if (!ParseNumber(word, value) || value < 0 || value > 9.0e18 || value != std::floor(value)) return false;
  count = static_cast<long long>(value);
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  for (char c : line) {
    // Control characters such as tabs separate words too. Without the cast, bytes from 128 up
    // would be negative where char is signed and would split names that contain them.
    if (static_cast<unsigned char>(c) <= ' ') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

/// A line as a message quotes it: in quotes, and cut short when long.
std::string Quoted(const std::string& line) {
  constexpr size_t kShown = 80;
  return "\"" + (line.size() > kShown ? line.substr(0, kShown) + "..." : line) + "\"";
}

/// A line of a table: a routine name followed by one number per numeric column.
struct TTableLine {
  std::string Name;
  long long Count = 0;
  double Own = 0, Total = 0, PerCall = 0, Share = 0, Correction = 0;
  bool Bound = false;
};

// Good for one text: Read moves the members on and does not reset them. While m_inDump is set, the
// last dump counts as unfinished and Failed removes it.
class TResultsReader {
 public:
  explicit TResultsReader(std::string_view text) : m_lines(SplitLines(text)) {}

  TResultsFile Read() {
    for (m_line = 1; m_line <= static_cast<int>(m_lines.size()); ++m_line) {
      if (!Step(m_lines[static_cast<size_t>(m_line - 1)])) return Failed();
    }
    // In these states a part that was begun still lacks its titles or rows. Ending within the rows
    // of a table or in a section is accepted, since the final empty line may be missing.
    if (m_state == kHeader || m_state == kTableHead || m_state == kDashes || m_state == kBreakdownHead ||
        m_state == kPathsCount || m_state == kPathsHead) {
      // The loop leaves m_line one past the end; the message should name the last line.
      m_line = static_cast<int>(m_lines.size());
      Fail("the file ends inside the dump that begins on line " + IntToStr(Dump().FirstLine));
      return Failed();
    }
    return m_file;
  }

 private:
  enum TState {
    kOutside, kHeader, kTableHead, kDashes, kRows, kAfterTable, kBreakdownHead, kBreakdown,
    kAfterBreakdown, kPathsCount, kPathsHead, kPaths, kSkippedSection
  };

  TResultsDump& Dump() { return m_file.Dumps.back(); }

  // Returns false so that a parsing method can record the error and give up in one statement.
  bool Fail(const std::string& message) {
    m_file.ErrorLine = m_line;
    m_file.Error = "line " + IntToStr(m_line) + ": " + message;
    return false;
  }

  /// The dump being read is incomplete and left out; those before it stay.
  TResultsFile Failed() {
    // The flag also guards the case in which no dump was begun, where there would be nothing to
    // remove.
    if (m_inDump) m_file.Dumps.pop_back();
    return m_file;
  }

  void BeginDump() {
    // Node numbers are unique within a dump, so the next one may use the same numbers again.
    m_pathIndex.clear();
    m_file.Dumps.emplace_back();
    Dump().FirstLine = m_line;
    m_inDump = true;
    m_state = kHeader;
  }

  // Handles one line and returns false after a failure. Blanks are trimmed at the right end alone,
  // because indentation tells a called routine from its caller in the breakdown.
  bool Step(const std::string& raw) {
    const std::string line = TrimRight(raw);
    // A new dump may follow wherever the one before could end, even without its empty line
    // (a run that stopped while writing, then another that appended).
    const bool canEnd = m_state == kOutside || m_state == kRows || m_state == kAfterTable || m_state == kBreakdown ||
                        m_state == kAfterBreakdown || m_state == kPaths || m_state == kSkippedSection;
    if (canEnd && line == kTitle) {
      BeginDump();
      return true;
    }
    switch (m_state) {
      case kOutside:
        if (line.empty()) return true;
        return Fail(m_file.Dumps.empty() ? "not a Quorvex profile results file (it should begin with \"" +
                                               std::string(kTitle) + "\")"
                                         : "expected \"" + std::string(kTitle) + "\" or an empty line");
      case kHeader:
        if (line.empty()) {
          m_state = kTableHead;
          return true;
        }
        return HeaderLine(line);
      case kTableHead:
        if (!StartsWith(line, "Routine")) return Fail("expected the table's column titles");
        return Columns(line, m_rowColumns, kDashes);
      case kDashes:
        if (line.empty() || line.find_first_not_of('-') != std::string::npos)
          return Fail("expected the line of dashes under the column titles");
        m_state = kRows;
        return true;
      case kRows:
        if (line.empty()) {
          m_state = kAfterTable;
          return true;
        }
        // Has to be tested before RoutineRow, which would reject the footnote as a row without
        // numbers.
        if (line == kBoundFootnote) return true;
        return RoutineRow(line);
      case kAfterTable:
        if (line.empty()) return true;
        if (line == kBreakdownTitle) {
          Dump().HasBreakdown = true;
          m_state = kBreakdownHead;
          return true;
        }
        // A dump without a breakdown may go straight from its table to the call paths.
        if (StartsWith(line, kPathsTitle)) return PathsTitle(line);
        return Fail("expected \"" + std::string(kBreakdownTitle) + "\", \"" + std::string(kTitle) +
                    "\" or an empty line");
      case kBreakdownHead:
        if (!StartsWith(line, "Routine")) return Fail("expected the breakdown's column titles");
        return Columns(line, m_callColumns, kBreakdown);
      case kBreakdown:
        if (line.empty()) {
          m_state = kAfterBreakdown;
          // The dump is complete from here, so a fault in later lines no longer removes it.
          m_inDump = false;
          return true;
        }
        return BreakdownLine(line);
      case kAfterBreakdown:
        // The sections after the breakdown belong to the dump that ended just before.
        if (StartsWith(line, kPathsTitle)) return PathsTitle(line);
        // The line belongs to no further section, so it is handled again as one between dumps.
        // That state does not come back here, so the call nests once.
        m_state = kOutside;
        return Step(raw);
      case kPathsCount:
        if (!StartsWith(line, "Nodes:")) return Fail("expected the number of call paths: " + Quoted(line));
        // Of this line the sixth word is kept, the number of folded calls. The node count is not
        // compared with the lines that follow.
        if (const auto w = Words(line); w.size() < 7 || !ParseCount(w[5], Dump().Paths.FoldedCalls))
          return Fail("the number of folded calls cannot be read: " + Quoted(line));
        m_state = kPathsHead;
        return true;
      case kPathsHead:
        if (!StartsWith(Trim(line), "Node")) return Fail("expected the call paths' column titles");
        m_state = kPaths;
        return true;
      case kPaths:
        if (line.empty()) return EndSection();
        return PathLine(line);
      case kSkippedSection:
        // Passes over the unknown section up to its empty line; the title of a new dump ends it as
        // well.
        if (line.empty()) return EndSection();
        return true;
    }
    return true;
  }

  // Sections end like the breakdown does, so that another may follow directly and the dump is kept
  // whatever comes after.
  bool EndSection() {
    m_state = kAfterBreakdown;
    m_inDump = false;
    return true;
  }

  /// "Call paths (version N)": a version this reader does not know is skipped and named.
  bool PathsTitle(const std::string& line) {
    long long version = 0;
    m_inDump = true;  // a fault in the section leaves out its dump, as one anywhere else does
    // Takes what stands between the title and the closing bracket. The title has 20 characters and
    // "Call paths (version 1)" has 22, so one character is copied from position 21: "1".
    const std::string number = Copy(line, Length(kPathsTitle) + 1, Length(line) - Length(kPathsTitle) - 1);
    if (!EndsWith(line, ")") || !ParseCount(number, version) || version < 1)
      return Fail("the call paths' version cannot be read: " + Quoted(line));
    if (version != kPathsVersion || Dump().Paths.Version != 0) {  // set once a section is taken
      Dump().Notes.push_back(version != kPathsVersion ? "call paths of version " + IntToStr(version) + " not read"
                                                      : "a second section of call paths not read");
      m_state = kSkippedSection;
      return true;
    }
    Dump().Paths.Version = static_cast<int>(version);
    m_state = kPathsCount;
    return true;
  }

  /// "node parent hits folded own total name": parents come before their children.
  bool PathLine(const std::string& line) {
    const auto words = Words(line);
    TCallTree& tree = Dump().Paths;
    long long id = 0, parent = 0;
    TPathNode n;
    // The word count is tested first, as the later conditions index into words.
    if (words.size() < 7 || !ParseCount(words[0], id) || !ParseCount(words[1], parent) ||
        !ParseCount(words[2], n.Hits) || !ParseCount(words[3], n.Folded) || !ParseNumber(words[4], n.Own) ||
        !ParseNumber(words[5], n.Total))
      return Fail("expected a call path's node, parent, hits, folded calls, two times and routine: " + Quoted(line));
    // The map leads from the file's node numbers to indexes in the tree, which need not agree.
    // Requiring a parent to be listed earlier also rules out loops, on which PathOf relies to come
    // to an end.
    if (m_pathIndex.count(id)) return Fail("call path node " + IntToStr(id) + " is listed twice");
    const auto p = m_pathIndex.find(parent);
    if (parent != 0 && p == m_pathIndex.end())
      return Fail("call path node " + IntToStr(id) + " names parent " + IntToStr(parent) + " before it is listed");
    // The name is the rest of the line after the sixth number.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t at = 0;
    // Each round skips blanks and then one word. Cutting the line there, rather than joining the
    // remaining words, keeps the blanks within a name as written.
    for (int k = 0; k < 6; ++k) {
      while (at < line.size() && blank(line[at])) ++at;
      while (at < line.size() && !blank(line[at])) ++at;
    }
    n.Name = Trim(line.substr(at));
    // Parent 0 in the file means a root, which the tree marks with -1. For any other number the
    // check above has made sure that p points to an entry.
    n.Parent = parent == 0 ? -1 : p->second;
    m_pathIndex.emplace(id, tree.Add(std::move(n)));
    return true;
  }

  // Header lines may come in any order, and one with an unknown label is kept as a note instead of
  // failing, so extra lines do not make a file unreadable.
  bool HeaderLine(const std::string& line) {
    TResultsDump& d = Dump();
    const auto value = [&](std::string_view label) { return Trim(CopyFrom(line, Length(label) + 1)); };
    if (StartsWith(line, "Program:")) {
      d.Program = value("Program:");
    } else if (StartsWith(line, "Project:")) {
      d.Project = value("Project:");
    } else if (StartsWith(line, "Written:")) {
      d.Written = value("Written:");
    } else if (StartsWith(line, "Sort order:")) {
      d.SortOrder = value("Sort order:");
      // A sort order that is not in the list keeps its text, and SortMode stays at its initial
      // value.
      for (size_t k = 0; k < kSortOrderNames.size(); ++k)
        if (kSortOrderNames[k] == d.SortOrder) d.SortMode = static_cast<int>(k);
    } else if (StartsWith(line, "Probe cost:")) {
      // "<inner> ns inside a routine, <call> ns per call; <rate> probed calls per ms"
      const auto w = Words(value("Probe cost:"));
      // Numbers are picked by position among the words: in "5 ns inside a routine, 20 ns per call;
      // 300 probed calls per ms" they are words 0, 5 and 9. A change to that wording has to be
      // matched here.
      if (w.size() < 12 || !ParseNumber(w[0], d.InnerCostNs) || !ParseNumber(w[5], d.CallCostNs) ||
          !ParseNumber(w[9], d.CallsPerMs))
        return Fail("the probe cost cannot be read: " + Quoted(line));
      // The presence of this line, not of a correction column, is what marks the dump as having
      // corrections.
      d.HasCorrection = true;
    } else if (StartsWith(line, "Total time:")) {
      // "<time> us in <calls> calls of <routines> routines"
      const auto w = Words(value("Total time:"));
      if (w.size() < 7 || !ParseNumber(w[0], d.TotalTime) || !ParseCount(w[3], d.TotalCalls) ||
          !ParseCount(w[6], d.RoutinesRun))
        return Fail("the total time cannot be read: " + Quoted(line));
    } else {
      d.Notes.push_back(line);
    }
    return true;
  }

  // Records what each numeric column holds, in the order of the titles, so that columns may be
  // added or moved. The state moves on to next when a count and an own time are among them.
  bool Columns(const std::string& line, std::vector<TColumn>& columns, TState next) {
    const auto titles = ColumnTitles(line);
    columns.clear();
    bool count = false, own = false;
    // Starts at 1 because the first title stands over the names.
    for (size_t k = 1; k < titles.size(); ++k) {
      columns.push_back(ColumnOf(titles[k]));
      count = count || columns.back() == TColumn::Count;
      own = own || columns.back() == TColumn::Own;
    }
    if (!count || !own) return Fail("the column titles name no count or no own time: " + Quoted(line));
    m_state = next;
    return true;
  }

  /// Splits a line into the name and the numbers of the columns, from the right: the name
  /// is whatever stands before them.
  bool TableLine(const std::string& line, const std::vector<TColumn>& columns, TTableLine& out) {
    const auto words = Words(line);
    // Equality is refused as well, since at least one word must be left for the name.
    if (words.size() <= columns.size())
      return Fail("expected a routine name and " + IntToStr(static_cast<long long>(columns.size())) +
                  " numbers: " + Quoted(line));
    // Names may contain blanks, hence the count from the right: "Foo bar 3 1.5 2.0" with three
    // columns has 5 words, so the numbers begin at word 2.
    const size_t first = words.size() - columns.size();
    for (size_t k = 0; k < columns.size(); ++k) {
      double v = 0;
      std::string word = words[first + k];
      // "~0.5" sets Bound and is then read as 0.5; in other columns the mark is an error.
      if (columns[k] == TColumn::Own && !word.empty() && word[0] == kBoundMark) {
        out.Bound = true;
        word.erase(0, 1);
      }
      // A count goes straight into out.Count and leaves v at 0, which is why its case in the
      // switch does nothing.
      if (columns[k] == TColumn::Count ? !ParseCount(word, out.Count) : !ParseNumber(word, v))
        return Fail("\"" + word + "\" is not a " + (columns[k] == TColumn::Count ? "count" : "number") + ": " +
                    Quoted(line));
      switch (columns[k]) {
        case TColumn::Count: break;
        case TColumn::Own: out.Own = v; break;
        case TColumn::Total: out.Total = v; break;
        case TColumn::PerCall: out.PerCall = v; break;
        case TColumn::Share: out.Share = v; break;
        case TColumn::Correction: out.Correction = v; break;
        case TColumn::Other: break;
      }
    }
    // The name runs up to the first number's word.
    size_t end = 0;
    for (size_t k = 0, seen = 0; k < line.size(); ++k) {
      const bool startsWord = static_cast<unsigned char>(line[k]) > ' ' &&
                              (k == 0 || static_cast<unsigned char>(line[k - 1]) <= ' ');
      // Finds where word number first starts in the line itself. In "Foo bar 3 1.5 2.0" words
      // start at 0, 4 and 8; the third matches first = 2, so end is 8 and the name is "Foo bar".
      // The test for blanks must agree with the one in Words, or the two would count differently.
      if (startsWord && seen++ == first) {
        end = k;
        break;
      }
    }
    out.Name = Trim(line.substr(0, end));
    return true;
  }

  // A value whose column the table does not have stays 0 in the result.
  bool RoutineRow(const std::string& line) {
    TTableLine t;
    if (!TableLine(line, m_rowColumns, t)) return false;
    TRoutineResult r;
    r.Name = t.Name;
    r.Hits = t.Count;
    r.Own = t.Own;
    r.Total = t.Total;
    r.PerCall = t.PerCall;
    r.Share = t.Share;
    r.Correction = t.Correction;
    r.Bound = t.Bound;
    r.Line = m_line;
    Dump().Routines.push_back(r);
    return true;
  }

  bool BreakdownLine(const std::string& line) {
    TResultsDump& d = Dump();
    // A caller stands at the left edge and the routines it calls are indented below it. The line
    // is not empty here, as Step has dealt with empty lines, so its first character can be read.
    if (line[0] != ' ') {
      d.Breakdown.push_back({Trim(line), {}});
      return true;
    }
    if (d.Breakdown.empty()) return Fail("a called routine before its caller: " + Quoted(line));
    TTableLine t;
    if (!TableLine(line, m_callColumns, t)) return false;
    // Goes to the caller listed last. Other columns, such as a share, are checked as numbers but
    // not kept.
    d.Breakdown.back().Callees.push_back({t.Name, t.Count, t.Own, t.Total});
    return true;
  }

  StringList m_lines;
  TResultsFile m_file;
  TState m_state = kOutside;
  bool m_inDump = false;  ///< the last dump is still being read
  int m_line = 0;
  // Replaced at each table's title line, so dumps in one file may have different columns.
  std::vector<TColumn> m_rowColumns, m_callColumns;
  std::unordered_map<long long, int> m_pathIndex;  ///< the file's node numbers of this dump's paths
};

}  // namespace

TResultsFile ReadResultsText(std::string_view text) { return TResultsReader(text).Read(); }

// Problems with the file are reported in Error without a line number, and the result then holds no
// dumps. Faults in the content come from the reader, together with the dumps before them.
TResultsFile ReadResultsFile(const std::string& path) {
  // Only a regular file: a pipe or a device would never end.
  std::error_code ec;
  // The overload with ec reports a path that cannot be examined through its result instead of an
  // exception.
  if (!std::filesystem::is_regular_file(path, ec)) {
    TResultsFile f;
    f.Error = std::filesystem::exists(path, ec) ? "it is not a regular file" : "there is no such file";
    return f;
  }
  // Appended runs can make a results file larger than a source file ever is.
  constexpr long long kResultsSizeLimit = 512LL * 1024 * 1024;
  TResultsFile f;
  try {
    return ReadResultsText(LoadFileText(path, kResultsSizeLimit));
  } catch (const EFileTooLarge&) {
    f.Error = "it is larger than " + IntToStr(kResultsSizeLimit / (1024 * 1024)) + " MB";
  } catch (const EFileError&) {
    f.Error = "it cannot be read";
  }
  return f;
}

}  // namespace qv
