#include "instrument/header.h"

#include <algorithm>
#include <array>
#include <memory>

#include "instrument/lexical.h"
#include "platform/paths.h"

namespace qv {

std::string UnitStem(std::string_view fileName) {
  std::string name = ExtractFileName(fileName);
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

/// A record's operator, "class operator TVec.Add(...)", which the pre-pass leaves as a line
/// "class" and the line of the operator. Only after "class": Operator is a name in older code.
template <typename TLines>
bool IsOperatorImplementation(const TLines& lines, int lineIndex, std::string_view normalizedLine) {
  return StartsWith(normalizedLine, " operator ") && NormalizeLine(PrecedingLine(lines, lineIndex)) == " class ";
}

/// A global operator, Free Pascal's "operator + (const A, B: TVec) R: TVec;": the word, an
/// operator's symbol or name, and a parameter list whose parameters have types. A variable
/// or a type named Operator (Operator := X; Operator = (opAdd, opSub);) has no such list.
bool IsGlobalOperator(std::string_view trimmedLine) {
  const std::string l = LowerCase(BlankDelimited(trimmedLine, "'", "'"));
  if (!StartsWith(l, "operator") || IsIdentifierChar(CharAt(l, 9))) return false;
  const std::string rest = Trim(CopyFrom(l, 9));
  size_t k = 0;
  while (k < rest.size() && (IsIdentifierChar(rest[k]) || std::string_view("+-*/:=<>").find(rest[k]) != std::string_view::npos))
    ++k;
  const std::string parameters = TrimLeft(rest.substr(k));
  if (k == 0 || !StartsWith(parameters, "(")) return false;
  const size_t close = parameters.find(')');
  return parameters.substr(0, close).find(':') != std::string::npos;
}

/// The text in front of a routine word ends where a type or a value is expected: after ":"
/// or "=" (also ":="), "(" or "," (an argument), or after "of" or "to" (array of procedure,
/// reference to procedure). The word then begins a procedural type, or an anonymous
/// routine, and no header.
bool ExpectsTypeOrValue(std::string_view before) {
  const std::string b = LowerCase(TrimRight(BlankCommentsAndStrings(before)));
  if (b.empty()) return false;
  if (std::string_view(":=(,").find(b.back()) != std::string_view::npos) return true;
  for (std::string_view word : {"of", "to"})
    if (EndsWith(" " + b, " " + std::string(word))) return true;
  return false;
}

TDescriptorPtr InitializationDescriptor(const std::string& fileName) {
  auto d = std::make_unique<TProcedureDescriptor>();
  d->Name = UnitStem(fileName) + ".initialization";
  return d;
}

template <typename TLines>
TDescriptorPtr Recognise(const std::string& fileName, const TLines* lines, int& lineIndex,
                         const std::string* normalizedLine) {
  if (lines == nullptr) return InitializationDescriptor(fileName);
  const int count = static_cast<int>(lines->size());
  if (lineIndex < 0 || lineIndex >= count) return nullptr;

  // Most lines hold none of the words a header begins with: they are answered from the
  // caller's normalized line, before anything is copied or normalized again.
  if (normalizedLine && !HoldsHeaderWord(*normalizedLine)) return nullptr;
  std::string t = Trim((*lines)[static_cast<size_t>(lineIndex)]);
  std::string n = normalizedLine ? *normalizedLine : NormalizeLine(t);
  // The routine words are asked of the normalized line normalized once more.
  const std::string nn = NormalizeLine(n);
  static constexpr std::array<std::string_view, 4> kRoutineKinds{"procedure", "function", "constructor",
                                                                 "destructor"};
  std::string kind;
  for (std::string_view k : kRoutineKinds) {
    if (Pos(" " + std::string(k) + " ", nn) > 0) {
      kind = k;
      break;
    }
  }
  if (kind.empty() && (IsOperatorImplementation(*lines, lineIndex, nn) || IsGlobalOperator(t))) kind = "operator";
  const bool initialization = FindKeyword("initialization", n) > 0;
  const bool finalization = FindKeyword("finalization", n) > 0;
  if (kind.empty() && !initialization && !finalization) return nullptr;

  auto d = std::make_unique<TProcedureDescriptor>();
  d->Kind = kind;
  if (initialization || finalization) {
    d->Name = UnitStem(fileName) + (finalization ? ".finalization" : ".initialization");
  } else {
    // A declaration whose type is procedural (var P: procedure = nil; TP = procedure;), also
    // with the type on the line after the name, declares no routine.
    const int kindAt = Pos(" " + kind + " ", nn);  // where the word stands in t
    const int semicolon = LastPos(';', Copy(t, 1, kindAt - 1));
    const std::string before = Copy(t, semicolon + 1, kindAt - semicolon - 1);
    if (ExpectsTypeOrValue(semicolon == 0 && IsBlank(before) ? PrecedingLine(*lines, lineIndex) : before))
      return nullptr;
    // What stands before the routine word on its line is the end of another declaration or
    // statement (uses A; procedure B; or end; procedure B;): the header begins after its ";".
    if (semicolon > 0 && !IsBlank(before)) return nullptr;
    bool gathered = false;
    while (n.find(')') == std::string::npos && n.find(';') == std::string::npos && lineIndex < count - 1) {
      ++lineIndex;
      const std::string& raw = (*lines)[static_cast<size_t>(lineIndex)];
      if (IsDirectiveLine(raw)) continue;  // a directive inside a header is none of its text
      t += " " + raw;
      n += " " + raw;
      gathered = true;
    }
    const std::string word = " " + kind + " ";
    const int start = (gathered ? FindInNormalizedLine(word, n) : Pos(word, nn)) + Length(kind);
    // An operator's name may be a symbol that holds ":" (:=): its parameter list ends it.
    const int end = kind == "operator" ? FirstPosition(PosFrom(";", t, start), PosFrom("(", t, start))
                                       : FirstPosition(FirstPosition(PosFrom(";", t, start), PosFrom("(", t, start)),
                                                       PosFrom(":", t, start));
    if (end > start) d->Name = Trim(Copy(t, start, end - start));
  }
  // Procedural types: "procedure(...) of object" names nothing, "procedure of object" names "of object".
  if (d->Name.empty() || d->Name == "of object") return nullptr;
  return d;
}

}  // namespace

TDescriptorPtr RecogniseRoutineHeader(const std::string& fileName, const StringList* lines, int& lineIndex) {
  return Recognise(fileName, lines, lineIndex, nullptr);
}

TDescriptorPtr RecogniseRoutineHeader(const std::string& fileName, const TSourceLines* lines, int& lineIndex,
                                      const std::string* normalizedLine) {
  return Recognise(fileName, lines, lineIndex, normalizedLine);
}

TDescriptorPtr RecogniseRoutineHeader(const std::string& fileName, std::nullptr_t, int&) {
  return InitializationDescriptor(fileName);
}

}  // namespace qv
