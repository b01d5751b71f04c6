#include "generate_project.h"

#include <algorithm>
#include <filesystem>

#include "generate_source.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv::bench {

namespace {

/// splitmix64: the same numbers on every platform and library, unlike <random>'s distributions.
class TBenchRandom {
 public:
  explicit TBenchRandom(std::uint64_t seed) : m_iState(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_iState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// 0 .. n-1
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  /// True once in n times, on average.
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  std::uint64_t m_iState;
};

void Append(StringList& to, const StringList& lines) { to.insert(to.end(), lines.begin(), lines.end()); }

/// A comment standing alone on its line, of one of the three kinds, with texts that look like
/// code, quotes and the other kinds' delimiters inside.
std::string LineComment(TBenchRandom& random, const std::string& indent) {
  switch (random.Below(5)) {
    case 0: return indent + "{ the caller's value, 'quoted' or not }";
    case 1: return indent + "(* a { brace } does not end this one *)";
    case 2: return indent + "// begin end; { is not opened here";
    case 3: return indent + "{(* stars inside braces *)}";
    default: return indent + "(* a brace closer } stays inside, and so does // *)";
  }
}

std::string TrailingComment(TBenchRandom& random) {
  switch (random.Below(3)) {
    case 0: return " // it's the end of the statement";
    case 1: return " { try begin end }";
    default: return " (* case of *)";
  }
}

StringList BlockComment(TBenchRandom& random) {
  switch (random.Below(3)) {
    case 0:
      return {"{ The routines below are generated.", "  They hold 'quotes', (* stars *) and // slashes,",
              "  none of which ends or opens anything. }"};
    case 1: return {"(* A second kind of block comment", "   { with a brace pair } and a lone } brace", "*)"};
    default:  // a dollar sign keeps a comment for the directive pass, which puts it on one line
      return {"{ Flags: $01 read, $02 write,", "  $04 execute }"};
  }
}

/// A conditional block at declaration level: the live branch compiles and the dead one does
/// not, so a wrongly kept branch shows up when the prepared copy is compiled.
StringList DeclarationBlock(TBenchRandom& random, const std::string& n) {
  switch (random.Below(5)) {
    case 0:
      return {"{$IFDEF BENCH}", "const", "  Text" + n + " = 'a { brace }, a (* star *) and // slashes: it''s text';",
              "{$ELSE}", "const", "  Text" + n + " = Undeclared" + n + ";", "{$ENDIF}"};
    case 1:
      return {"{$IFNDEF NEVER}",
              "{$IFDEF FAST}",
              "procedure Fast" + n + "; begin end;",
              "{$ELSE}",
              "procedure Fast" + n + "; begin Undeclared; end;",
              "{$ENDIF}",
              "{$ENDIF}"};
    case 2:
      return {"{$DEFINE LOCAL" + n + "}",   "{$IFDEF LOCAL" + n + "}", "var",
              "  Local" + n + ": Integer;", "{$ENDIF}",                "{$UNDEF LOCAL" + n + "}",
              "{$IFDEF LOCAL" + n + "}",    "var",                     "  Local" + n + ": Undeclared;",
              "{$ENDIF}"};
    case 3:
      // The preparation takes the Delphi version's own symbols as defined; fpc here does not.
      return {"{$IFDEF WIN32}", "const", "  Target" + n + " = 'win32';", "{$ELSE}", "const",
              "  Target" + n + " = 'other';", "{$ENDIF}"};
    default:
      return {"{$IFNDEF BENCH}", "  not Pascal at all (", "{$ELSE}", "{ the live branch is only this comment }",
              "{$ENDIF}"};
  }
}

/// One group of generate_source.h with comments, tabs and conditional blocks put in.
void AppendDecoratedGroup(StringList& unit, int k, TBenchRandom& random) {
  const std::string n = std::to_string(k);
  for (std::string& line : GenerateGroup(k)) {
    if (line == "type") {
      if (random.OneIn(2)) Append(unit, DeclarationBlock(random, n));
      if (random.OneIn(3)) Append(unit, BlockComment(random));
    } else if (StartsWith(line, "function ") || StartsWith(line, "procedure ") || StartsWith(line, "class ")) {
      if (random.OneIn(4)) unit.push_back(LineComment(random, ""));
    } else if (StartsWith(line, "  ") && random.OneIn(10)) {
      unit.push_back(LineComment(random, "  "));
    }
    const bool bodyStart = line == "  R.X := 0;";
    if (EndsWith(line, ";") && random.OneIn(8)) line += TrailingComment(random);
    if (StartsWith(line, "  ") && random.OneIn(16)) line = "\t" + line.substr(2);
    unit.push_back(std::move(line));
    if (bodyStart && random.OneIn(3))
      Append(unit, {"{$IFDEF BENCH}", "  R.X := R.X + 0;", "{$ELSE}", "  R.X := Undeclared;", "{$ENDIF}"});
  }
}

StringList UsesClause(int index) {
  switch (index % 3) {
    case 0: return {"uses SysUtils, Classes;"};
    case 1: return {"uses", "  SysUtils,", "  Classes;"};
    default: return {"uses SysUtils { IntToStr };"};
  }
}

std::string Numbered(const std::string& prefix, int index, int width) {
  std::string digits = std::to_string(index);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return prefix + digits;
}

/// How a unit stands in the project file and where its source lies.
struct TUnitPlace {
  std::string name;
  std::string relativePath;  ///< below root
  std::string entry;         ///< its line in the uses clause, without the separator
  std::string formComment;   ///< before the separator, as the IDE writes it
  std::string includeLine;
  bool hasForm = false;
};

/// The four ways a unit is found, taken in turn by the unit's index modulo 4.
struct TUnitKind {
  const char* prefix;
  const char* dir;       ///< below root
  const char* entryDir;  ///< of the explicit path in the project file; none: a bare entry
  const char* includeLine;
  bool hasForm;
};
constexpr TUnitKind kUnitKinds[] = {
    {"Lib", "lib/", nullptr, "{$I BenchDefs.inc}", false},  // found along the search path
    {"Unit", "proj/", "", "{$I Common.inc}", true},
    {"Sub", "proj/sub/", "sub\\", "{$I ..\\Common.inc}", false},
    {"Unit", "proj/", "", "{$INCLUDE 'Common.inc'}", false},
};

TUnitPlace PlaceUnit(int index, int width) {
  const TUnitKind& kind = kUnitKinds[index % 4];
  TUnitPlace p;
  p.name = Numbered(kind.prefix, index, width);
  p.relativePath = kind.dir + p.name + ".pas";
  p.entry = kind.entryDir ? p.name + " in '" + kind.entryDir + p.name + ".pas'" : p.name;
  p.includeLine = kind.includeLine;
  p.hasForm = kind.hasForm;
  if (p.hasForm) p.formComment = " {" + Numbered("Form", index, width) + "}";
  return p;
}

void Save(const StringList& lines, const std::string& path, TGeneratedProject& project) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SaveStringList(lines, path);
  project.sourceLines += static_cast<long long>(lines.size());
  for (const auto& line : lines) project.sourceBytes += static_cast<long long>(line.size()) + 2;
}

void SaveOther(const std::string& bytes, const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SaveFileText(bytes, path);
}

}  // namespace

StringList GenerateBenchUnit(const std::string& unitName, int index, int lineCount, const std::string& includeLine,
                             std::uint64_t seed) {
  TBenchRandom random(seed * 1000003u + static_cast<std::uint64_t>(index));
  const std::string entry = "Entry" + std::to_string(index);
  StringList unit{"{ " + unitName + ": generated for the preparation benchmark.",
                  "  Records, classes, objects and routines; it's all made up. }",
                  "unit " + unitName + ";",
                  "",
                  "interface",
                  ""};
  Append(unit, UsesClause(index));
  Append(unit, {includeLine, "", "function " + entry + ": Integer;", "", "implementation", ""});
  Append(unit, {"{$IFOPT R+}", "{$DEFINE RANGECHECKS}", "{$ENDIF}", "{$IFNDEF FAST}", "{$DEFINE SLOW}", "{$ENDIF}",
                "{$IFDEF SLOW}", "  this would not compile;", "{$ENDIF}", ""});
  const StringList tail{"function " + entry + ": Integer;", "begin",
                        "  Result := Run0(2) + BenchScale; // 1 + 3", "end;", "", "end."};
  for (int k = 0; k == 0 || static_cast<int>(unit.size() + tail.size()) < lineCount; ++k)
    AppendDecoratedGroup(unit, k, random);
  Append(unit, tail);
  return unit;
}

TGeneratedProject GenerateProject(const std::string& root, const TProjectShape& shape) {
  TGeneratedProject project;
  project.projectDir = root + "proj/";
  project.projectFile = project.projectDir + "Bench.dpr";
  project.unitCount = shape.unitCount;
  const int width = std::max<int>(3, static_cast<int>(std::to_string(shape.unitCount).size()));

  StringList dpr{"{ Bench: a generated project. The IDE keeps its uses clause; do not edit it. }",
                 "program Bench;", "", "uses", "  SysUtils,"};
  StringList calls;
  for (int i = 1; i <= shape.unitCount; ++i) {
    const TUnitPlace place = PlaceUnit(i, width);
    const std::string separator = i == shape.unitCount ? ";" : ",";
    dpr.push_back("  " + place.entry + place.formComment + separator);
    calls.push_back("  Add(Entry" + std::to_string(i) + ");");
    Save(GenerateBenchUnit(place.name, i, shape.unitLines, place.includeLine, shape.seed), root + place.relativePath,
         project);
    if (place.hasForm)
      SaveOther("object " + Numbered("Form", i, width) + ": T" + Numbered("Form", i, width) + "\r\n  Caption = '" +
                    place.name + "'\r\nend\r\n",
                ChangeFileExt(root + place.relativePath, ".dfm"));
  }
  Append(dpr, {"", "{$IFDEF NEVER}", "{$R *.RES}", "{$ENDIF}", "", "var", "  Total: Integer; (* the sum *)", "",
               "procedure Add(N: Integer);", "begin", "  Total := Total + N;", "end;", "", "begin", "  Total := 0;"});
  Append(dpr, calls);
  Append(dpr, {"  if Total < 0 then Halt(1); // never", "  WriteLn('Total ', Total);", "end."});
  Save(dpr, project.projectFile, project);
  project.expectedOutput = "Total " + std::to_string(4 * shape.unitCount) + "\n";

  Save({"(* Included by the units of the project directory and of sub. *)", "{$I BenchDefs.inc}", "type",
        "  TCommonCounter = Integer; // nested include above"},
       project.projectDir + "Common.inc", project);
  Save({"{ Found along the search path. }", "const", "  BenchScale = 3;", "{$IFDEF FAST}", "  BenchMode = 'fast';",
        "{$ELSE}", "  BenchMode = 'slow';", "{$ENDIF}"},
       project.projectDir + "inc/BenchDefs.inc", project);
  SaveOther(
      "[Compiler]\r\nA=1\r\nUnitAliases=WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE\r\n\r\n"
      "[Linker]\r\nMapFile=0\r\n\r\n"
      "[Directories]\r\nOutputDir=\r\nUnitOutputDir=\r\nSearchPath=..\\lib;inc\r\nConditionals= BENCH ; FAST\r\n",
      project.projectDir + "Bench.dof");
  SaveOther(std::string("\0\0\0\0\x20\0\0\0\xFF\xFF\0\0", 12), project.projectDir + "Bench.res");
  SaveOther("Not copied into the workspace.\r\n", project.projectDir + "Notes.txt");
  return project;
}

}  // namespace qv::bench
