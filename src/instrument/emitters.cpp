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
StringList MainEpilogueLines(TInstrumentContext& context) {
  StringList texts{"", "finally", ""};
  if (context.TargetExt() == ".DLL") texts.push_back("  ExitProc := " + std::string(kProfilerDefaultExitProcedure) + ";");
  texts.push_back("  " + ResultsCall(context) + ";");
  texts.push_back("end;");
  return texts;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// True when code (lower case) begins with word, followed by no identifier character.
bool StartsWithWord(std::string_view code, std::string_view word) {
  return StartsWith(code, word) && !IsIdentifierChar(CharAt(code, Length(word) + 1));
}

/// Position of the word halt in text (lower case, strings blanked), whatever delimits it; 0 if none.
int HaltWordPosition(std::string_view text) {
  for (int p = Pos("halt", text); p > 0; p = PosFrom("halt", text, p + 1))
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

/// True when line opens or closes a block: joined into a Halt statement, its keyword would
/// never be counted by the engine (the last statement of a block needs no ";").
bool HoldsBlockKeyword(std::string_view line) {
  const std::string n = NormalizeLine(line);
  for (std::string_view keyword : {"end", "end.", "begin", "try", "case", "asm"})
    if (FindKeyword(keyword, n) > 0) return true;
  return false;
}

/// Text of s, string literals blanked and lower-cased, position for position.
std::string CodeForm(std::string_view s) { return LowerCase(BlankDelimited(s, "'", "'")); }

/// Splits off an "else", "then" or "do", an exception handler's "on E: EClass do" or a case
/// label at the start of the statement, which must stay in front of the begin inserted
/// before it; empty when there is none. The label and the handler are looked for
/// before the Halt word, or in the whole statement when a rewrite of an earlier pass has cut
/// the statement before its Halt.
std::string TakeStatementPrefix(std::string& statement) {
  const std::string code = CodeForm(statement);
  const int halt = HaltWordPosition(code);
  const int labelLimit = halt > 0 ? halt : Length(code) + 1;
  std::string prefix;
  int cut = 0;
  // A statement continued from the line above ("then" or "do" there) keeps its keyword too.
  for (std::string_view keyword : {"else", "then", "do"})
    if (cut == 0 && StartsWithWord(code, keyword))
      cut = Length(keyword);
  if (cut == 0 && StartsWithWord(code, "on")) {
    if (const int d = Pos(" do ", Copy(code, 1, labelLimit - 1) + " ")) cut = d + 2;
  }
  if (cut == 0) {
    int depth = 0;  // a colon inside parentheses or brackets is a format or an index
    for (int k = 1; k < labelLimit && cut == 0; ++k) {
      const char c = CharAt(code, k);
      if (c == '(' || c == '[') ++depth;
      else if (c == ')' || c == ']') --depth;
      else if (c == ':' && depth == 0 && CharAt(code, k + 1) != '=') cut = k;
    }
  }
  if (cut == 0) return {};
  prefix = Trim(Copy(statement, 1, cut)) + " ";
  statement = TrimLeft(CopyFrom(statement, cut + 1));
  return prefix;
}

}  // namespace

std::string ResultsCall(TInstrumentContext& context) {
  std::string file = context.OutputFileText();
  if (!context.Is32Bit()) file = context.ShortFileName(file);
  return DumpResultsCall(DoubleSingleQuotes(file), context.SortModeIndex(), context.IncludeUncalledFuncs(),
                         context.OverwriteFile());
}

TDescriptorPtr EmitEnterProbe(TInstrumentContext&, TProcedureDescriptor* d, const std::string& fileName,
                              TSourceLines& lines, int i) {
  TDescriptorPtr created;
  if (d == nullptr) {
    created = RecogniseRoutineHeader(fileName, nullptr, i);
    d = created.get();
  }
  lines.Insert(i + 1, "try; " + EnterProcCall(d->Number) + ";");
  return created;
}

TDescriptorPtr EmitExitProbe(TInstrumentContext&, TProcedureDescriptor* d, const std::string&, TSourceLines& lines,
                             int i) {
  if (d != nullptr) lines.Insert(i, "finally; " + ExitProcCall(d->Number) + "; end;");
  return nullptr;
}

TDescriptorPtr EmitMainTry(TInstrumentContext&, TProcedureDescriptor*, const std::string&, TSourceLines& lines,
                           int i) {
  lines.Insert(i + 1, "");
  lines.Insert(i + 1, "try");
  return nullptr;
}

TDescriptorPtr EmitMainEpilogue(TInstrumentContext& context, TProcedureDescriptor*, const std::string&,
                                TSourceLines& lines, int i) {
  InsertLines(lines, i, MainEpilogueLines(context));
  return nullptr;
}

TDescriptorPtr EmitLibraryCleanupProc(TInstrumentContext& context, TProcedureDescriptor*, const std::string&,
                                      TSourceLines& lines, int i) {
  StringList texts{"procedure QuorvexCleanupProc;", "type TExitProc = procedure;", "type PExitProc = ^TExitProc;",
                   "begin", "try", ""};
  for (std::string& text : MainEpilogueLines(context)) texts.push_back(std::move(text));
  texts.push_back("end;");
  // Above the line before the begin, not directly above the begin.
  InsertLines(lines, std::max(i - 1, 0), texts);
  return nullptr;
}

TDescriptorPtr EmitLibraryExitHook(TInstrumentContext&, TProcedureDescriptor*, const std::string&,
                                   TSourceLines& lines, int i) {
  InsertLines(lines, i,
              {"", std::string(kProfilerDefaultExitProcedure) + " := ExitProc;", "ExitProc := @QuorvexCleanupProc;", ""});
  return nullptr;
}

TBlockEmitter BindEmitter(TInstrumentContext& context, TContextEmitter emitter) {
  return [&context, emitter](TProcedureDescriptor* d, const std::string& fileName, TSourceLines& lines, int i) {
    return emitter(context, d, fileName, lines, i);
  };
}

int RewriteHaltStatement(TInstrumentContext& context, TSourceLines& lines, int i) {
  if (i < 0 || i >= lines.Count()) return i;
  // Join the statement up to its semicolon, or up to the end or begin of a block, which
  // ends it as well.
  std::string t = lines[static_cast<size_t>(i)];
  std::string a = NormalizeLineKeepParens(t);
  bool endsBeforeBlock = false;
  while (t.find(';') == std::string::npos && i < lines.Count() - 1) {
    if (HoldsBlockKeyword(lines[static_cast<size_t>(i) + 1])) {
      endsBeforeBlock = true;
      break;
    }
    lines.Delete(i);
    t += " " + lines[static_cast<size_t>(i)];
    a += " " + NormalizeLineKeepParens(lines[static_cast<size_t>(i)]);
  }
  const int e = endsBeforeBlock ? Length(t) + 1 : Pos(";", t);
  int c = e;
  // The statement ends at the ")" that closes Halt's argument, if text stands between it
  // and the semicolon; a ")" before the Halt word (if (A > B) then Halt), inside the
  // argument (Halt(Ord(X))) or after a Halt without one is not it.
  const std::string code = CodeForm(t);
  const int haltWord = HaltWordPosition(code);
  const int close = haltWord > 0 ? HaltArgumentEnd(code, haltWord) : 0;
  const int b = close > 0 ? close + 1 : FindKeyword("halt", a) + 4;
  if (!IsBlank(Copy(t, b, e - b))) c = b;

  lines[static_cast<size_t>(i)] = CopyFrom(t, c + 1);
  std::string statement = Trim(Copy(t, 1, c));
  const std::string prefix = TakeStatementPrefix(statement);
  // case X of 1: Halt; holds the case and, once rewritten, a begin and an end: on one line
  // the next pass would count one opening for both.
  const bool prefixOpensCase = FindKeyword("case", NormalizeLine(prefix)) > 0;
  std::string text = (prefixOpensCase ? "" : prefix) + "begin " + ResultsCall(context) + "; " + statement + "; end";
  if (EndsWith(statement, ";")) text += ";";
  lines.Insert(i, std::move(text));
  if (!prefixOpensCase) return i + 1;
  lines.Insert(i, TrimRight(prefix));
  return i + 2;
}

}  // namespace qv
