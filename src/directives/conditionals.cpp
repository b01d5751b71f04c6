#include "directives/conditionals.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "directives/comments.h"
#include "directives/directive_lines.h"
#include "directives/if_expression.h"
#include "instrument/lexical.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "shell/user_message.h"
#include "shell/wizard_host.h"

namespace qv {

static std::optional<std::string> DirectiveText(std::string_view line);

namespace {

/// One spelling for every name of a file, so that an include of "unit1.pas" is known to be
/// the "Unit1.pas" being prepared.
std::string FileIdentity(const std::string& path) {
  const std::string existing = ResolveExistingPath(path);
  return ExpandFileName(existing.empty() ? path : existing);
}

/// The lines of one file while its conditionals are resolved, in the file's own list: those
/// before the write position are final, those from the read position on wait, and the lines of
/// the include files being expanded wait in lists of their own (the innermost last). Only a
/// kept line of an include file needs room between the two positions; the list grows there,
/// by at least as many lines as the include files have given so far, so that removing lines
/// and expanding includes in place costs no more than the lines themselves, and a long file
/// is held once.
class TResolution {
 public:
  TResolution(const TUnitLocator& locator, TReporter& reporter, const std::string& path, StringList& lines,
              int index)
      : m_locator(locator), m_reporter(reporter), m_path(path), m_lines(lines) {
    m_write = m_read = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(lines.size())));
    m_includeChain.push_back(FileIdentity(path));
  }

  /// Puts the lines not seen yet after the final ones; returns the index of the current line.
  int Finish() {
    StringList rest;
    for (auto frame = m_includes.rbegin(); frame != m_includes.rend(); ++frame)
      rest.insert(rest.end(), std::make_move_iterator(frame->lines.begin() + static_cast<std::ptrdiff_t>(frame->next)),
                  std::make_move_iterator(frame->lines.end()));
    m_includes.clear();
    const auto write = m_lines.begin() + static_cast<std::ptrdiff_t>(m_write);
    m_lines.erase(write, m_lines.begin() + static_cast<std::ptrdiff_t>(m_read));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(m_write), std::make_move_iterator(rest.begin()),
                   std::make_move_iterator(rest.end()));
    m_read = m_write;
    return static_cast<int>(m_write);
  }

  /// True while a line is left; leaves the include files whose lines have all been seen.
  bool HasLine() {
    while (!m_includes.empty() && m_includes.back().next == m_includes.back().lines.size()) {
      m_includes.pop_back();
      m_includeChain.pop_back();
    }
    return !m_includes.empty() || m_read < m_lines.size();
  }
  const std::string& Current() const {
    return m_includes.empty() ? m_lines[m_read] : m_includes.back().lines[m_includes.back().next];
  }
  void Keep() {
    if (m_includes.empty()) {
      if (m_write != m_read) m_lines[m_write] = std::move(m_lines[m_read]);
      ++m_write;
      ++m_read;
      return;
    }
    TInclude& include = m_includes.back();
    if (m_write == m_read) MakeRoom();
    m_lines[m_write++] = std::move(include.lines[include.next++]);
    ++m_includedKept;
  }
  void Remove() {
    std::string& line = m_includes.empty() ? m_lines[m_read++] : m_includes.back().lines[m_includes.back().next++];
    std::string().swap(line);
  }
  void KeepIf(bool active) { active ? Keep() : Remove(); }

  /// Replaces the current line by the include file's lines; raises EIncludeError when it
  /// cannot be expanded.
  void ExpandInclude(std::string name, const std::string& defines);

 private:
  [[noreturn]] void Fail(const std::string& fileName, const std::string& message, int flags);

  /// Room for the waiting lines of the include files, and for as many as they gave so far.
  void MakeRoom() {
    size_t waiting = 0;
    for (const TInclude& include : m_includes) waiting += include.lines.size() - include.next;
    const size_t room = std::max(waiting, m_includedKept);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(m_read), room, std::string());
    m_read += room;
  }

  struct TInclude {
    StringList lines;
    size_t next = 0;  ///< the index of its next line
  };
  const TUnitLocator& m_locator;
  TReporter& m_reporter;
  const std::string& m_path;
  StringList& m_lines;
  size_t m_write = 0;  ///< the lines before it are final
  size_t m_read = 0;   ///< the file's next line, when no include file is being expanded
  size_t m_includedKept = 0;
  std::vector<TInclude> m_includes;
  StringList m_includeChain;  ///< the file itself, then the include files being expanded
};

void TResolution::Fail(const std::string& fileName, const std::string& message, int flags) {
  m_reporter.WriteWorkLog("   Error including " + ExtractFileName(fileName));
  throw EIncludeError(message, flags);
}

void TResolution::ExpandInclude(std::string name, const std::string& defines) {
  if (std::string found = m_locator.LocateIncludeFile(name, m_path); !found.empty()) {
    name = found;
  } else {
    if (Pos(".", name) == 0) name += ".pas";
    if (!IsRootedPath(name) && !m_locator.projectDir.empty())
      // The directory the user browsed to the project from, rather than wherever the program
      // happened to be started.
      name = IncludeTrailingSeparator(m_locator.projectDir) + name;
  }

  const std::string identity = FileIdentity(name);
  if (std::find(m_includeChain.begin(), m_includeChain.end(), identity) != m_includeChain.end())
    Fail(name,
         "The source file '" + ExtractFileName(m_path) + "' includes '" + ExtractFileName(name) +
             "' within itself.  Please remove the circular $INCLUDE directive and try again.",
         kMbIconWarning);

  StringList included;
  try {
    included = LoadStringList(name);
  } catch (const EFileTooLarge&) {
    Fail(name, FileTooLargeMessage(name), kMbIconWarning);
  } catch (const EFileError&) {
    Fail(name,
         "The source file '" + ExtractFileName(m_path) + "'" + " uses an $INCLUDE directive to compile the " +
             " following file: " + "\r\r" + "\t" + ExtractFileName(name) + "\r\r" +
             "This included file could not be opened by Quorvex.  " +
             "  Please verify the correct path in your source file and try again.",
         kMbOk);
  }
  // A byte-order mark is no text of the including file.
  RemoveByteOrderMark(included);
  m_reporter.WriteWorkLog("   Included " + name);
  PreprocessLines(m_locator, m_reporter, included, name, defines, true);

  Remove();
  m_includes.push_back({std::move(included), 0});
  m_includeChain.push_back(identity);
}

struct TLevel {
  bool active;
  bool enclosingActive;
  /// A block the compiler decides ($IFOPT, $IF): its directive lines stay and invert nothing.
  bool carried;
  /// The compiler takes this branch as far as is known here: only there do $DEFINE, $UNDEF
  /// and switch directives count. Both branches of a carried block left undecided are live.
  bool live;
  bool enclosingLive;
  bool decided;  ///< a carried block whose condition is known here
  bool taken;    ///< decided, and a branch before this one is the compiler's
};

/// The condition of a carried block's branch, when the state known here decides it: $IFOPT by
/// the switch state, an $IF or $ELSEIF expression by the define list.
std::optional<bool> CarriedCondition(const std::string& name, const std::string& line, const std::string& defines,
                                     const TSwitchState& switches) {
  std::string argument;
  if (name == "ifopt" && MatchDirective(name, line, argument)) return switches.Holds(argument);
  if (name == "if" || name == "elseif") {
    std::string expression = CopyFrom(DirectiveText(line).value_or(""), Length(name) + 1);
    if (EndsWith(expression, "}")) expression.pop_back();
    return EvaluateIfExpression(expression, defines);
  }
  return std::nullopt;
}

void ResolveLevels(TResolution& resolution, std::string& defines, TSwitchState& switches, bool active,
                   bool enclosingActive) {
  std::vector<TLevel> levels{{active, enclosingActive, false, true, true, false, false}};
  while (resolution.HasLine()) {
    TLevel& level = levels.back();
    const std::string& line = resolution.Current();
    const std::string name = line.find('$') == std::string::npos ? std::string() : BraceDirectiveName(line);
    const bool counts = level.active && level.live;
    std::string argument;
    if (name.empty()) {
      resolution.KeepIf(level.active);
    } else if (name == "i" || name == "include") {
      MatchDirective(name, line, argument);
      if (IsCompileTimeInformation(argument))
        resolution.KeepIf(level.active);
      else if (level.active)
        resolution.ExpandInclude(argument, defines);
      else
        resolution.Remove();
    } else if (name == "define" || name == "undef") {
      MatchDirective(name, line, argument);
      if (counts) (name == "define" ? DefineSymbol : UndefineSymbol)(argument, defines);
      resolution.KeepIf(level.active);
    } else if (name == "mode") {
      // Only Free Pascal knows the directive, and its symbols follow it.
      MatchDirective(name, line, argument);
      if (counts && IsSymbolDefined("fpc", defines)) ApplyModeSymbols(argument, defines);
      resolution.KeepIf(level.active);
    } else if (name == "else" && !level.carried) {
      resolution.Remove();
      if (level.enclosingActive) level.active = !level.active;
    } else if (name == "endif" && !level.carried) {
      resolution.Remove();
      levels.pop_back();
      if (levels.empty()) return;  // an $ENDIF with no open level ends the file's resolution
    } else if (name == "ifdef" || name == "ifndef") {
      MatchDirective(name, line, argument);
      resolution.Remove();
      const bool condition = IsSymbolDefined(argument, defines) == (name == "ifdef");
      levels.push_back({condition && level.active, level.active, false, level.live, level.live, false, false});
    } else if (name == "ifopt" || name == "if") {
      const std::optional<bool> condition = CarriedCondition(name, line, defines, switches);
      const TLevel carried{level.active, level.active, true, level.live && condition.value_or(true), level.live,
                           condition.has_value(), condition.value_or(false)};
      resolution.KeepIf(level.active);
      levels.push_back(carried);
    } else if (level.carried && name == "elseif") {
      // Its branch is the compiler's when no earlier one is and its own condition holds.
      const std::optional<bool> condition =
          level.decided && !level.taken ? CarriedCondition(name, line, defines, switches) : std::nullopt;
      if (level.decided && level.taken) {
        level.live = false;
      } else if (condition) {
        level.live = level.enclosingLive && *condition;
        level.taken = *condition;
      } else {
        level.decided = false;
        level.live = level.enclosingLive;
      }
      resolution.KeepIf(level.active);
    } else if (level.carried && name == "else") {
      if (level.decided) level.live = level.enclosingLive && !level.taken;
      resolution.KeepIf(level.active);
    } else if (level.carried && (name == "endif" || name == "ifend")) {
      resolution.KeepIf(level.active);
      levels.pop_back();
    } else {
      if (counts) switches.ApplyDirective(line);
      resolution.KeepIf(level.active);
    }
  }
}

}  // namespace

/// The lower-case text after the brace and the dollar sign (blanks around them dropped), or
/// nothing when line is no brace-form directive.
static std::optional<std::string> DirectiveText(std::string_view line) {
  std::string s = Trim(LowerCase(line));
  // Only "{$" is a directive: "{ $X}" is a comment to the compiler.
  if (!StartsWith(s, "{$")) return std::nullopt;
  s = CopyFrom(s, 2);
  return Trim(CopyFrom(s, 2));
}

namespace {

/// The single-letter switch that a long switch name stands for.
constexpr std::pair<std::string_view, char> kLongSwitchNames[] = {
    {"align", 'a'},          {"booleval", 'b'},     {"assertions", 'c'},     {"debuginfo", 'd'},
    {"longstrings", 'h'},    {"iochecks", 'i'},     {"writeableconst", 'j'}, {"localsymbols", 'l'},
    {"typeinfo", 'm'},       {"optimization", 'o'}, {"openstrings", 'p'},    {"overflowchecks", 'q'},
    {"rangechecks", 'r'},    {"stackchecks", 's'},  {"typedaddress", 't'},   {"safedivide", 'u'},
    {"varstringchecks", 'v'}, {"stackframes", 'w'}, {"extendedsyntax", 'x'}, {"referenceinfo", 'y'},
};

/// A new project's switches in each version, as its option dialog shows them.
constexpr std::string_view kDelphi1Switches = "A+,B-,D+,F-,G+,I+,K+,L+,N+,P+,Q-,R-,S+,T-,V+,W-,X+,Y+";
constexpr std::string_view kDelphi2Switches = "A+,B-,C+,D+,E-,F-,G+,H+,I+,J+,K-,L+,M-,N+,O+,P+,Q-,R-,S-,T-,U-,V+,W-,X+,Y-";

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

/// "r+" as the letter and the sign; false for anything else.
bool ReadLetterSwitch(std::string_view word, char& letter, bool& on) {
  if (word.size() != 2 || !IsLetter(word[0]) || (word[1] != '+' && word[1] != '-')) return false;
  letter = word[0];
  on = word[1] == '+';
  return true;
}

/// One item of a switch list ("r+", "rangechecks on", "r+ with a remark"): its letter and state.
bool ReadSwitchItem(const std::string& item, char& letter, bool& on) {
  const int blank = Pos(" ", item);
  const std::string first = blank > 0 ? Copy(item, 1, blank - 1) : item;
  if (ReadLetterSwitch(first, letter, on)) return true;
  const std::string value = blank > 0 ? Trim(CopyFrom(item, blank + 1)) : std::string();
  if (value != "on" && value != "off") return false;
  for (const auto& [name, switchLetter] : kLongSwitchNames) {
    if (first == name) {
      letter = switchLetter;
      on = value == "on";
      return true;
    }
  }
  return false;
}

}  // namespace

TSwitchState TSwitchState::Defaults(bool is32Bit) {
  TSwitchState state;
  state.Apply(is32Bit ? kDelphi2Switches : kDelphi1Switches);
  return state;
}

bool TSwitchState::Apply(std::string_view text) {
  std::string rest = Trim(LowerCase(text));
  if (EndsWith(rest, "}")) rest = Trim(Copy(rest, 1, Length(rest) - 1));
  std::vector<std::pair<char, bool>> items;
  for (std::string item : SplitLines(ReplaceAll(rest, ",", "\n"))) {
    char letter = 0;
    bool on = false;
    if (!ReadSwitchItem(Trim(item), letter, on)) return false;
    items.emplace_back(letter, on);
  }
  if (items.empty()) return false;
  for (const auto& [letter, on] : items) m_switches[static_cast<size_t>(letter - 'a')] = on ? TSwitch::kOn : TSwitch::kOff;
  return true;
}

bool TSwitchState::ApplyDirective(std::string_view line) {
  const std::optional<std::string> text = DirectiveText(line);
  return text && Apply(*text);
}

std::optional<bool> TSwitchState::Holds(std::string_view argument) const {
  char letter = 0;
  bool on = false;
  if (!ReadLetterSwitch(LowerCase(Trim(argument)), letter, on)) return std::nullopt;
  const TSwitch state = m_switches[static_cast<size_t>(letter - 'a')];
  if (state == TSwitch::kUnknown) return std::nullopt;
  return (state == TSwitch::kOn) == on;
}

std::string BraceDirectiveName(std::string_view line) {
  std::optional<std::string> s = DirectiveText(line);
  const size_t end = s ? s->find_first_of(" }") : std::string::npos;
  if (end == std::string::npos || end == 0) return {};
  s->resize(end);
  return *s;
}

bool MatchDirective(std::string_view directive, std::string_view line, std::string& argument) {
  std::string d = LowerCase(directive);
  if (StartsWith(d, "$")) d.erase(0, 1);
  const std::optional<std::string> text = DirectiveText(line);
  if (!text) return false;
  const std::string& s = *text;
  const std::string head = Copy(s, 1, Length(d) + 1);
  if (head != d + " " && head != d + "}") return false;

  std::string a = Trim(CopyFrom(s, Length(d) + 1));
  if (EndsWith(a, "}")) a = Trim(Copy(a, 1, Length(a) - 1));
  if (StartsWith(a, "'")) {
    const int e = EndOfStringLiteral(a, 1);
    a = Trim(e > 0 ? StringLiteralText(a, 1, e) : CopyFrom(a, 2));
  } else if (const int b = Pos(" ", a)) {
    a = Copy(a, 1, b - 1);
  }
  argument = a;
  return true;
}

bool IsCompileTimeInformation(std::string_view includeArgument) { return StartsWith(includeArgument, "%"); }

static std::string Delimited(std::string_view symbol) { return ";" + LowerCase(Trim(symbol)) + ";"; }

bool IsSymbolDefined(std::string_view symbol, std::string_view defines) {
  return Pos(Delimited(symbol), LowerCase(defines)) > 0;
}

void DefineSymbol(std::string_view symbol, std::string& defines) {
  if (IsSymbolDefined(symbol, defines)) return;
  if (defines.empty()) defines = ";";  // keep the list's form when it starts out empty
  defines += LowerCase(Trim(symbol)) + ";";
}

void UndefineSymbol(std::string_view symbol, std::string& defines) {
  const std::string delimited = Delimited(symbol);
  if (const int p = Pos(delimited, LowerCase(defines))) defines.erase(static_cast<size_t>(p - 1), delimited.size() - 1);
}

void ApplyModeSymbols(std::string_view mode, std::string& defines) {
  struct TMode {
    const char* name;
    std::vector<const char*> symbols;
  };
  static const std::vector<TMode> kModes = {{"fpc", {}},
                                            {"objfpc", {"fpc_objfpc"}},
                                            {"delphi", {"fpc_delphi"}},
                                            {"delphiunicode", {"fpc_delphi", "fpc_unicodestrings", "unicode"}},
                                            {"tp", {"fpc_tp"}},
                                            {"macpas", {"fpc_macpas"}},
                                            {"iso", {"fpc_iso"}},
                                            {"extendedpascal", {"fpc_extendedpascal"}}};
  const std::string wanted = LowerCase(Trim(mode));
  const auto chosen = std::find_if(kModes.begin(), kModes.end(), [&](const TMode& m) { return wanted == m.name; });
  if (chosen == kModes.end()) return;
  // Each mode's own symbol comes first in its list; the others it brings stay, as in the compiler.
  for (const TMode& m : kModes)
    if (!m.symbols.empty()) UndefineSymbol(m.symbols.front(), defines);
  for (const char* symbol : chosen->symbols) DefineSymbol(symbol, defines);
}

void ResolveConditionals(const TUnitLocator& locator, TReporter& reporter, const std::string& path, StringList& lines,
                         int& index, std::string& defines, TSwitchState& switches, bool active,
                         bool enclosingActive) {
  TResolution resolution(locator, reporter, path, lines, index);
  try {
    ResolveLevels(resolution, defines, switches, active, enclosingActive);
  } catch (...) {
    index = resolution.Finish();
    throw;
  }
  index = resolution.Finish();
}

void RewriteLinkDirectives(const TUnitLocator& locator, StringList& lines, const std::string& path,
                           const StringList& directives) {
  const std::string dir = ExtractFilePath(path);
  for (std::string& line : lines) {
    if (line.find('$') == std::string::npos) continue;
    for (const std::string& name : directives) {
      std::string argument;
      // A link directive without a name names nothing to point at.
      if (!MatchDirective(name, line, argument) || argument.empty()) continue;
      std::string found = locator.LocateSourceFile(argument, dir, ExtractFileExt(argument));
      if (found.empty()) found = dir + argument;
      line = locator.is32Bit ? "{" + name + " '" + DoubleSingleQuotes(found) + "' }"
                             : "{" + name + " " + ShortPathName(found) + " }";
    }
  }
}

void PreprocessLines(const TUnitLocator& locator, TReporter& reporter, StringList& lines, const std::string& path,
                     std::string defines, bool isInclude, TSwitchState switches) {
  std::string text = StripComments(reporter, lines);
  // Each stage's text is freed before the next one's is made: a long file is held twice at most.
  if (reporter.Cancelled()) {
    lines = SplitLines(text);
    return;
  }
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\v' || c == '\f'; }, ' ');
  lines = SplitLines(text);
  std::string().swap(text);
  SplitDirectiveLines(lines);
  if (isInclude) return;
  int index = 0;
  ResolveConditionals(locator, reporter, path, lines, index, defines, switches, true, true);
  RewriteLinkDirectives(locator, lines, path, {"$L", "$LINK"});
}

}  // namespace qv
