#include "instrument/emitters.h"

#include "instrument/header.h"
#include "instrument/lexical.h"
#include "instrument/runtime_calls.h"

namespace qv {

namespace {

void InsertLines(TSourceLines& lines, int at, const StringList& texts) {
  for (const std::string& text : texts) lines.Insert(at++, text);
}

/// The lines EmitMainEpilogue inserts, top to bottom.
StringList MainEpilogueLines(const TInstrumentSettings& settings) {
  StringList texts{"", "finally", ""};
  if (settings.isLibrary) texts.push_back("  ExitProc := " + std::string(kProfilerDefaultExitProcedure) + ";");
  texts.push_back("  " + ResultsCall(settings.resultsCall) + ";");
  texts.push_back("end;");
  return texts;
}

/// Position of the first word halt in text (lower case, strings blanked) at or after from,
/// whatever delimits it; 0 if none.
int HaltWordFrom(std::string_view text, int from) {
  for (int p = PosFrom("halt", text, from); p > 0; p = PosFrom("halt", text, p + 1))
    if (!IsIdentifierChar(CharAt(text, p - 1)) && !IsIdentifierChar(CharAt(text, p + 4))) return p;
  return 0;
}

/// Position of the ")" that closes the argument list right after the Halt word at haltWord
/// in code (lower case, strings blanked); 0 when Halt has no argument or it never closes.
int HaltArgumentEnd(std::string_view code, int haltWord) {
  int p = haltWord + 4;
  while (CharAt(code, p) == ' ') ++p;
  if (CharAt(code, p) != '(') return 0;
  for (int depth = 0; p <= Length(code); ++p) {
    if (CharAt(code, p) == '(') ++depth;
    else if (CharAt(code, p) == ')' && --depth == 0) return p;
  }
  return 0;
}

/// True when line opens or closes a block: the engine counts such a keyword once per line,
/// so the begin and end put around a Halt must not share a line with it.
bool HoldsBlockKeyword(std::string_view line) {
  const std::string n = NormalizeLine(line);
  for (std::string_view keyword : {"end", "end.", "begin", "try", "case", "asm"})
    if (FindKeyword(keyword, n) > 0) return true;
  return false;
}

/// Text of s, comments (a directive joined in) and string literals blanked and lower-cased,
/// position for position.
std::string CodeForm(std::string_view s) { return LowerCase(BlankCommentsAndLiterals(s)); }

/// The last word of code (lower case) before position p, blanks skipped.
std::string WordBefore(std::string_view code, int p) {
  int e = p - 1;
  while (e > 0 && CharAt(code, e) == ' ') --e;
  int b = e;
  while (b > 0 && IsIdentifierChar(CharAt(code, b))) --b;
  return Copy(code, b + 1, e - b);
}

/// Where the call of System's Halt whose word stands at haltWord in code begins (at its
/// "System." qualifier, if any); 0 when the word is no such call: a routine's own name in
/// its header, another object's Halt, a variable assigned or declared, an address taken.
int HaltCallStart(std::string_view code, int haltWord) {
  int after = haltWord + 4;
  while (CharAt(code, after) == ' ') ++after;
  if (CharAt(code, after) == ':') return 0;
  int start = haltWord;
  int before = haltWord - 1;
  while (before > 0 && CharAt(code, before) == ' ') --before;
  if (CharAt(code, before) == '.') {
    if (WordBefore(code, before) != "system") return 0;
    start = before - 1;
    while (CharAt(code, start) == ' ') --start;
    start -= Length("system") - 1;
    before = start - 1;
  }
  if (CharAt(code, before) == '@' || CharAt(code, before) == '.') return 0;
  for (std::string_view heading : {"procedure", "function", "constructor", "destructor"})
    if (WordBefore(code, start) == heading) return 0;
  return start;
}

/// An argument list that opens after a Halt at the end of line i but closes on a later
/// line is joined into line i, the lines it took removed; a block's line is never taken.
void JoinHaltArgument(TSourceLines& lines, int i) {
  std::string code = CodeForm(lines[static_cast<size_t>(i)]);
  for (int p = HaltWordFrom(code, 1); p > 0; p = HaltWordFrom(code, p + 4)) {
    while (i + 1 < lines.Count() && !HoldsBlockKeyword(lines[static_cast<size_t>(i) + 1])) {
      const std::string rest = Trim(CopyFrom(code, p + 4));
      // A directive on a line of its own between the word and its argument goes along, and
      // the empty lines that a comment there left.
      int below = i + 1;
      while (below + 1 < lines.Count() &&
             (IsBlank(lines[static_cast<size_t>(below)]) || IsDirectiveLine(lines[static_cast<size_t>(below)])))
        ++below;
      const bool opensBelow = rest.empty() && StartsWith(TrimLeft(lines[static_cast<size_t>(below)]), "(");
      const bool stillOpen = StartsWith(rest, "(") && HaltArgumentEnd(code, p) == 0;
      if (!opensBelow && !stillOpen) break;
      lines.Set(i, lines[static_cast<size_t>(i)] + " " + lines[static_cast<size_t>(i) + 1]);
      lines.Delete(i + 1);
      code = CodeForm(lines[static_cast<size_t>(i)]);
    }
  }
}

}  // namespace

std::string ResultsCall(const TResultsCall& call) {
  return DumpResultsCall(DoubleSingleQuotes(call.file), call.sortMode, call.includeUncalled, call.overwrite);
}

void ShiftRoutineNumbers(StringList& lines, int offset) {
  // In place: a unit's probe lines are not made again beside the old ones.
  for (std::string& line : lines) {
    for (size_t mark = line.find(kRoutineNumberMark); mark != std::string::npos;
         mark = line.find(kRoutineNumberMark, mark)) {
      size_t end = mark + 1;
      if (end < line.size() && line[end] == '-') ++end;
      while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
      const std::string number = IntToStr(StrToIntLeading(line.substr(mark + 1, end - mark - 1)) + offset);
      line.replace(mark, end - mark, number);
      mark += number.size();
    }
  }
}

namespace {

/// A probe's routine number as the settings want it written.
std::string ProbeNumber(const TInstrumentSettings& settings, int number) {
  return settings.markRoutineNumbers ? std::string(1, kRoutineNumberMark) + IntToStr(number) : IntToStr(number);
}

}  // namespace

TDescriptorPtr EmitEnterProbe(const TInstrumentSettings& settings, TProcedureDescriptor* d,
                              const std::string& fileName, TSourceLines& lines, int i) {
  TDescriptorPtr created;
  if (d == nullptr) {
    created = RecogniseRoutineHeader(fileName, nullptr, i);
    d = created.get();
  }
  lines.Insert(i + 1, "try; " + std::string(kProfilerEnterProc) + ProbeNumber(settings, d->Number) + ");");
  return created;
}

TDescriptorPtr EmitExitProbe(const TInstrumentSettings& settings, TProcedureDescriptor* d, const std::string&,
                             TSourceLines& lines, int i) {
  if (d != nullptr)
    lines.Insert(i, "finally; " + std::string(kProfilerExitProc) + ProbeNumber(settings, d->Number) + "); end;");
  return nullptr;
}

TDescriptorPtr EmitMainTry(const TInstrumentSettings&, TProcedureDescriptor*, const std::string&, TSourceLines& lines,
                           int i) {
  lines.Insert(i + 1, "");
  lines.Insert(i + 1, "try");
  return nullptr;
}

TDescriptorPtr EmitMainEpilogue(const TInstrumentSettings& settings, TProcedureDescriptor*, const std::string&,
                                TSourceLines& lines, int i) {
  InsertLines(lines, i, MainEpilogueLines(settings));
  return nullptr;
}

TDescriptorPtr EmitLibraryCleanupProc(const TInstrumentSettings& settings, TProcedureDescriptor*, const std::string&,
                                      TSourceLines& lines, int i) {
  StringList texts{"procedure QuorvexCleanupProc;", "type TExitProc = procedure;", "type PExitProc = ^TExitProc;",
                   "begin", "try", ""};
  for (std::string& text : MainEpilogueLines(settings)) texts.push_back(std::move(text));
  texts.push_back("end;");
  // Above the line before the begin, not directly above the begin.
  InsertLines(lines, std::max(i - 1, 0), texts);
  return nullptr;
}

TDescriptorPtr EmitLibraryExitHook(const TInstrumentSettings&, TProcedureDescriptor*, const std::string&,
                                   TSourceLines& lines, int i) {
  InsertLines(lines, i,
              {"", std::string(kProfilerDefaultExitProcedure) + " := ExitProc;", "ExitProc := @QuorvexCleanupProc;", ""});
  return nullptr;
}

int RewriteHaltStatement(const TInstrumentSettings& settings, TSourceLines& lines, int i) {
  if (i < 0 || i >= lines.Count()) return i;
  JoinHaltArgument(lines, i);
  const std::string dump = ResultsCall(settings.resultsCall) + ";";
  const std::string line = lines[static_cast<size_t>(i)];
  const std::string code = CodeForm(line);
  std::string rewritten;
  int copied = 0;         // the characters of line already in rewritten
  int firstWrapped = 0;   // where in rewritten the first inserted begin stands
  for (int p = HaltWordFrom(code, 1); p > 0; p = HaltWordFrom(code, p + 4)) {
    const int start = HaltCallStart(code, p);
    if (start == 0) continue;
    // A Halt that a pass before this one wrapped already has the results call in front.
    if (EndsWith(TrimRight(Copy(line, 1, start - 1)), dump)) continue;
    const int close = HaltArgumentEnd(code, p);
    const int end = close > 0 ? close : p + 3;
    rewritten += Copy(line, copied + 1, start - copied - 1);
    if (firstWrapped == 0) firstWrapped = Length(rewritten) + 1;
    rewritten += "begin " + dump + " " + Copy(line, start, end - start + 1) + "; end";
    copied = end;
  }
  if (firstWrapped == 0) return i;
  // A block keyword of the line's own (a case heading before the calls, an end after them)
  // keeps a line apart from the inserted begin and end, which a later pass counts once per
  // line. Text with wrapped calls in it was laid out so by an earlier pass.
  auto ownLine = [&dump](const std::string& part) { return HoldsBlockKeyword(part) && Pos(dump, part) == 0; };
  std::string before = Copy(rewritten, 1, firstWrapped - 1);
  std::string wrapped = CopyFrom(rewritten, firstWrapped);
  std::string after = CopyFrom(line, copied + 1);
  StringList parts;
  if (ownLine(before)) {
    parts.push_back(TrimRight(before));
    before.clear();
  }
  if (ownLine(after)) {
    parts.push_back(before + wrapped);
    parts.push_back(TrimLeft(after));
  } else {
    parts.push_back(before + wrapped + after);
  }
  lines.Set(i, std::move(parts.front()));
  for (size_t k = 1; k < parts.size(); ++k) lines.Insert(i + static_cast<int>(k), std::move(parts[k]));
  return i + static_cast<int>(parts.size()) - 1;
}

}  // namespace qv
