// The field test: hand-written Object Pascal programs in the manner of Delphi 2 and Turbo
// Pascal code (tests/data/field, one project directory each), each prepared by
// quorvex-prepare in a program directory of its own, compiled with Free Pascal and run next
// to the unprepared program. The prepared copy must compile, print the same and end with the
// same exit code, and its results file must count the routines that ran.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/profiling_support.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const std::string kCorpus = std::string(QUORVEX_TEST_DATA_DIR) + "/field/";

/// What a rule of the preparation does to a program on purpose, and how it shows.
enum class TLimit { kNone, kPreparationStops, kDoesNotCompile, kOutputDiffers };

struct TFieldProgram {
  std::string dir{};      ///< under tests/data/field
  std::string project{};  ///< the project file, relative to dir
  std::map<std::string, long> hits{};  ///< every routine that ran, with its hit count
  int exitCode = 0;
  std::string version = "-2";  ///< "-1" for Delphi 1.0
  std::string host{};          ///< a library's host program, relative to dir
  std::set<std::string> uncalled{};  ///< when given: the routines listed with no hits
  std::string symbols = "delphi";  ///< --symbols: "fpc" for code that tests Free Pascal's own symbols
  TLimit limit = TLimit::kNone;
  std::string why{};  ///< for a known limit: the rule that causes it
};

void PrintTo(const TFieldProgram& p, std::ostream* os) { *os << p.dir; }

const std::vector<TFieldProgram> kCorpusPrograms{
    {.dir = "dollar_comment", .project = "Prices.dpr", .hits = {{"Add", 2}}},  // "$" inside a comment's text
    // The run-time's own memory is no block of the program's heap.
    {.dir = "heap_check", .project = "Heaps.dpr", .hits = {{"FreeAll", 1}, {"Push", 3}}},
    {.dir = "external_decl", .project = "Absolute.dpr", .hits = {{"Distance", 2}}},
    {.dir = "no_uses", .project = "Tables.dpr", .hits = {{"PrintRow", 5}, {"PrintTable", 1}, {"Square", 10}}},
    {.dir = "comments", .project = "Notes.dpr", .hits = {{"Show", 3}, {"TCounter.Bump", 3}, {"Twice", 1}}},
    // Quotes inside comments that span lines, and comments left open beside a directive.
    {.dir = "comment_quotes",
     .project = "Remarks.dpr",
     .hits = {{"Fifth", 1}, {"Fourth", 1}, {"Say", 7}, {"Third", 1}, {"Twice", 1}}},
    {.dir = "strings", .project = "Quotes.dpr", .hits = {{"Describe", 10}, {"Joined", 1}, {"Say", 10}}},
    {.dir = "directives", .project = "Switches.dpr", .hits = {{"Optional", 1}, {"Quiet", 1}, {"Step", 3}}},
    {.dir = "includes", .project = "Inventory.dpr", .hits = {{"AddItem", 3}, {"Report", 1}, {"TBin.Make", 1}, {"TBin.Put", 2}, {"TotalCount", 1}}},
    {.dir = "nested",
     .project = "Nesting.dpr",
     .hits = {{"Add", 4}, {"Fact", 4}, {"Level1", 1}, {"Level2", 1}, {"Level3", 1}, {"Outer", 1}, {"Weight", 4}}},
    {.dir = "forward", .project = "Parity.dpr", .hits = {{"IsEven", 12}, {"IsOdd", 9}, {"Show", 6}, {"ShowAll", 1}}},
    {.dir = "classes",
     .project = "Zoo.dpr",
     .hits = {{"MakeAnimal", 1},      {"TAnimal.Create", 4},   {"TAnimal.Created", 2},  {"TAnimal.Describe", 3},
              {"TAnimal.Destroy", 4}, {"TAnimal.Destroyed", 1}, {"TAnimal.Eat", 4},     {"TAnimal.GetTitle", 3},
              {"TAnimal.SetName", 4}, {"TCat.Describe", 2},    {"TCat.Sound", 4},       {"TDog.Sound", 3},
              {"TKeeper.Adopt", 4},   {"TKeeper.Create", 1},   {"TKeeper.Destroy", 1},  {"TKeeper.Feed", 1},
              {"TKeeper.GetAnimal", 11}, {"TKeeper.GetCount", 2}, {"TKeeper.Heard", 4}, {"TPuppy.SetName", 1},
              {"TPuppy.Sound", 1}}},
    {.dir = "class_methods",
     .project = "Registry.dpr",
     .hits = {{"Build", 3}, {"TFilterPlugin.Kind", 2}, {"TPlugin.Counter", 3}, {"TPlugin.Create", 3},
              {"TPlugin.Describe", 3}, {"TPlugin.Kind", 1}, {"TPlugin.Make", 3}, {"TPlugin.Reset", 1}}},
    {.dir = "records", .project = "Shapes.dpr", .hits = {{"Area", 8}, {"Fill", 1}, {"Track", 4}}},
    {.dir = "objects",
     .project = "Figures.dpr",
     .hits = {{"TBox.Area", 2}, {"TBox.Init", 3}, {"TBox.Name", 2}, {"TCounter.Tick", 2}, {"TCube.Name", 1},
              {"TFigure.Done", 2}, {"TFigure.Init", 4}, {"TFigure.Name", 1}, {"TFigure.Show", 4}}},
    {.dir = "cases", .project = "Grades.dpr", .hits = {{"Explain", 7}, {"Grade", 7}, {"Level", 7}}},
    {.dir = "exceptions",
     .project = "Guard.dpr",
     .hits = {{"ERangeFault.CreateValue", 1}, {"Note", 13}, {"ParseDigit", 10}, {"ParseNumber", 5}, {"Pass", 1},
              {"Rethrow", 1}, {"SafeParse", 4}}},
    {.dir = "layout", .project = "Loops.dpr", .hits = {{"Branches", 4}, {"Empty", 1}, {"Max", 1}, {"Tiny", 4}}},
    {.dir = "dense", .project = "Dense.dpr", .hits = {{"A", 8}, {"B", 4}, {"C", 5}, {"D", 1}}},
    {.dir = "exits",
     .project = "Search.dpr",
     .hits = {{"Attempts", 1}, {"Classify", 4}, {"FirstPair", 1}, {"Guarded", 2}, {"IndexOf", 2}, {"Loop", 1},
              {"Sign", 4}}},
    {.dir = "halt_case", .project = "Codes.dpr", .hits = {{"Check", 4}}, .exitCode = 3},
    {.dir = "halt_else", .project = "Limit.dpr", .hits = {{"Failed", 2}, {"Grow", 3}}, .exitCode = 2},
    {.dir = "halt_nextline", .project = "Stopper.dpr", .hits = {{"Advance", 3}}, .exitCode = 7},
    {.dir = "halt_unit", .project = "Shutdown.dpr", .hits = {{"Stop", 1}, {"Work", 2}}, .exitCode = 5},
    // Directives glued to the code after them: blocks, a case, a try and Halt statements.
    {.dir = "glued_directives",
     .project = "Glued.dpr",
     .hits = {{"Nest", 1}, {"SetG", 1}, {"Show", 4}, {"TValue.Get", 1}},
     .exitCode = 4},
    {.dir = "glued_halt", .project = "Stop.dpr", .hits = {{"Finish", 1}}, .exitCode = 3},
    {.dir = "ifopt_defines", .project = "Checked.dpr", .hits = {{"Narrow", 1}}},  // $DEFINE under $IFOPT
    {.dir = "halt_else_branch", .project = "Verdict.dpr", .hits = {{"Score", 2}}},
    // Halts that never run, in routines called thousands of times: one dump, by the Halt that runs.
    {.dir = "halt_in_place", .project = "Gate.dpr", .hits = {{"Check", 5000}, {"Kind", 30}, {"Parse", 1}}, .exitCode = 3},
    {.dir = "project_routines", .project = "Census.dpr", .hits = {{"Show", 3}, {"Square", 3}}, .uncalled = {"Spare"}},
    {.dir = "sections",
     .project = "Ledger.dpr",
     .hits = {{"Balance", 2}, {"Change", 3}, {"EntryCount", 1}, {"Journal.initialization", 1}, {"Post", 3},
              {"Rates.initialization", 1}, {"WithInterest", 1}}},
    {.dir = "ide_layout",
     .project = "Project1.dpr",
     .hits = {{"FormatMoney", 1}, {"Pad", 2}, {"Repeated", 3}, {"Stamped", 1}, {"TApplication.CreateForm", 1},
              {"TApplication.Initialize", 1}, {"TApplication.Run", 1}, {"TForm.Show", 1}, {"TForm1.Create", 1},
              {"TForm1.Paint", 1}, {"TForm1.Show", 1}}},
    {.dir = "uses_one_line",
     .project = "Mixer.dpr",
     .hits = {{"ColorText", 1}, {"MakeColor", 3}, {"Mix", 1}, {"PotCount", 1}, {"UsePot", 1}}},
    {.dir = "options",
     .project = "Sensor.dpr",
     .hits = {{"Accept", 5}, {"Feed", 1}, {"Mean", 1}, {"Peak", 1}, {"Smoothed", 5}}},
    {.dir = "outside_dirs", .project = "app/Main.dpr", .hits = {{"Cell", 3}, {"Framed", 1}, {"Render", 1}}},  // Back.pas: used only by Front
    {.dir = "uses_in_quote", .project = "Paths.dpr", .hits = {{"Stock", 1}}},  // a doubled quote in the path
    {.dir = "predefined", .project = "Platform.dpr", .hits = {{"Describe", 1}, {"Report", 1}}},
    {.dir = "predefined", .project = "Platform.dpr", .hits = {{"Describe", 1}, {"Report", 1}}, .version = "-1"},
    {.dir = "upper_case",
     .project = "Legacy.dpr",
     .hits = {{"GCD", 4}, {"POWER2", 3}, {"SHOWPAIR", 2}, {"TOTAL", 1}},
     .version = "-1"},
    {.dir = "bom", .project = "Greeter.dpr", .hits = {{"Greeting", 1}, {"Shout", 1}}},
    {.dir = "library_hint", .project = "Legacy.dpr", .hits = {{"Restock", 2}}},  // "library" as a hint directive
    {.dir = "library", .project = "Checksum.dpr", .hits = {{"Crc8", 2}, {"Step", 12}}, .host = "host/Host.pas"},
    {.dir = "assembler", .project = "Bits.dpr", .hits = {{"CountBits", 10}, {"Parity", 2}}},
    {.dir = "typed_consts", .project = "Palette.dpr", .hits = {{"Brightness", 4}, {"HexDigits", 1}}},
    {.dir = "long_headers",
     .project = "Report.dpr",
     .hits = {{"FormatCell", 6}, {"Line", 3}, {"Percent", 1}, {"Totals", 1}}},
    {.dir = "no_heading", .project = "Quick.dpr", .hits = {{"Sort", 5}}},
    {.dir = "same_line_header", .project = "Busy.dpr", .hits = {{"Twice", 3}, {"Work", 6}}},  // after uses ...;
    {.dir = "empty_statement", .project = "Idle.dpr", .hits = {{"Check", 2}, {"Poll", 3}, {"Wait", 1}}},
    {.dir = "no_heading_directives", .project = "Tally.dpr", .hits = {{"Bump", 2}}},
    // An exit procedure that sees ErrorCode 201 after a range error, which an exception would hide.
    {.dir = "range_error", .project = "Bounds.dpr", .hits = {{"Store", 4}}, .exitCode = 6},
    // Two threads calling probed routines at once: every call counted in its own thread.
    {.dir = "thread_calls",
     .project = "Counters.dpr",
     .hits = {{"Step", 4000000}, {"TWorker.Execute", 2}, {"Work", 2}}},
    {.dir = "deep_records", .project = "Tree.dpr", .hits = {{"Visit", 1}}},
    {.dir = "class_record_field",
     .project = "Gauge.dpr",
     .hits = {{"TGauge.Create", 1}, {"TGauge.Percent", 2}, {"TGauge.SetValue", 2}}},
    // Code written for later Delphi versions.
    {.dir = "interface_types",
     .project = "Hello.dpr",
     .hits = {{"MakeGreeter", 1}, {"TCounter.Next", 3}, {"TGreeter.Greet", 2}, {"TGreeter.SetLoud", 1},
              {"TSquare.Area", 1}, {"TSquare.Create", 1}}},
    {.dir = "nested_types",
     .project = "Outer.dpr",
     .hits = {{"TOuter.Create", 1}, {"TOuter.Run", 1}, {"TOuter.TInner.Create", 3}, {"TOuter.TInner.Twice", 3}}},
    {.dir = "record_methods",
     .project = "Vectors.dpr",
     .hits = {{"TPoint3.Sum", 1}, {"TVec.Add", 2}, {"TVec.Create", 5}, {"TVec.Length2", 2}, {"TVec.Scale", 1},
              {"TVec.Zero", 1}}},
    {.dir = "fpc_symbols",
     .project = "Portable.dpr",
     .hits = {{"AddOne", 5}, {"PointerBits", 1}, {"TWorker.Execute", 1}},
     .symbols = "fpc"},
    {.dir = "if_defines", .project = "Levels.dpr", .hits = {{"Level", 3}, {"Run", 1}}},
    {.dir = "threads", .project = "Workers.dpr", .hits = {{"Square", 20}, {"TSummer.Create", 2}, {"TSummer.Execute", 2}}},
    // "{ $" is a comment; a version keyword comment before a routine's end.
    {.dir = "switched_off", .project = "Toggles.dpr", .hits = {{"Say", 1}, {"Tick", 1}}},
    // The interface keyword on a unit's first line, or with the next section's word after it.
    {.dir = "interface_first_line", .project = "Cubes.dpr", .hits = {{"Cube", 1}}},
    {.dir = "interface_type", .project = "Shapes.dpr", .hits = {{"Area", 1}}},
    // The uses clause after a directive on the same line.
    {.dir = "apptype_uses", .project = "Clock.dpr", .hits = {{"Show", 1}}},
    // The main block's last line holds the then branch of the line before.
    {.dir = "epilogue_then", .project = "Guard.dpr", .hits = {{"Check", 1}}},
    // Variables and typed constants of procedural types are no routine headers.
    {.dir = "procedural_vars",
     .project = "Steps.dpr",
     .hits = {{"Count", 4}, {"Larger", 1}, {"Reset", 1}, {"Run", 1}, {"Shout", 1}}},
    // Free Pascal code of later syntax: helpers, generics, advanced records with operators
    // (Free Pascal's global operators too), class var and class property.
    {.dir = "fpc_objfpc_syntax",
     .project = "Inventory.dpr",
     .hits = {{"*", 1}, {"+", 1}, {":=", 1}, {"Clamp", 3}, {"Largest<T>", 2}, {"SumAll", 1},
              {"TCounter.Bump", 3}, {"TCounter.Create", 3}, {"TCounter.GetCount", 1}, {"TIntHelper.Doubled", 1},
              {"TIntHelper.IsEven", 1}, {"TMoney.+", 1}, {"TMoney.=", 1}, {"TMoney.Make", 4},
              {"TMoney.ToString", 2}, {"TMoneyHelper.Half", 1}, {"TPair.Init", 1}, {"TStack.Peek", 1},
              {"TStack.Pop", 1}, {"TStack.Push", 5}, {"TStringHelperEx.Shouted", 1}},
     .symbols = "fpc"},
    {.dir = "fpc_delphi_syntax",
     .project = "Ledger.dpr",
     .hits = {{"Largest<T>", 1}, {"TAccount.Balance", 2}, {"TAccount.Create", 1}, {"TAccount.Destroy", 1},
              {"TAccount.GetOpened", 1}, {"TAccount.Post", 2}, {"TAccountHelper.Describe", 1}, {"TAmount.Add", 4},
              {"TAmount.Create", 9}, {"TAmount.GreaterThan", 1}, {"TAmount.Implicit", 1},
              {"TIntHelper.Squared", 1}, {"TIntHelper.ToText", 1}, {"TItems<T>.Add", 2}, {"TItems<T>.GetItem", 4},
              {"TPair<K, V>.Make", 1}, {"TPair<K, V>.ToString", 1}},
     .symbols = "fpc"},
    // Known limits: what the rules do to these programs on purpose.
    {.dir = "tab_in_string",
     .project = "Columns.dpr",
     .limit = TLimit::kOutputDiffers,
     .why = "tabs become blanks everywhere, string literals included"},
};

/// The symbols the compiler of the chosen Delphi version defines; the prepared copy's
/// conditionals are resolved with them, so both compilations get them. With Free Pascal's
/// own symbols, the compiler defines them itself.
std::vector<std::string> PredefinedSymbols(const TFieldProgram& p) {
  if (p.symbols == "fpc") return {};
  return p.version == "-1" ? std::vector<std::string>{"VER80", "WINDOWS", "CPU86"}
                           : std::vector<std::string>{"VER90", "WIN32", "CPU386"};
}

/// The entries of a ";"-separated list.
StringList ListEntries(std::string_view list) { return SplitLines(ReplaceAll(list, ";", "\n")); }

/// The compiler options the IDE takes from a project's option file (search path and
/// conditionals) and the version's symbols, for the project file at mainFile.
std::vector<std::string> CompilerOptions(const std::string& mainFile, const TFieldProgram& p) {
  std::vector<std::string> options;
  for (const std::string& symbol : PredefinedSymbols(p)) options.push_back("-d" + symbol);
  const std::string optionFile = ChangeFileExt(mainFile, p.version == "-1" ? ".opt" : ".dof");
  const std::string searchPath = ReadPrivateProfileString("Directories", "SearchPath", "", optionFile);
  for (std::string entry : ListEntries(ReplaceAll(searchPath, "\\", "/"))) {
    entry = Trim(entry);
    if (entry.empty() || ExtractFileDrive(entry) != "") continue;  // a drive path names nothing here
    options.push_back("-Fu" + entry);
    options.push_back("-Fi" + entry);
  }
  for (std::string symbol : ListEntries(ReadPrivateProfileString("Directories", "Conditionals", "", optionFile)))
    if (!(symbol = Trim(symbol)).empty()) options.push_back("-d" + symbol);
  return options;
}

class FieldTest : public ::testing::TestWithParam<TFieldProgram> {
 protected:
  void SetUp() override {
    CopyFileTo(std::string(QUORVEX_BIN_DIR) + "/quorvex-prepare", m_program / "quorvex-prepare");
    fs::permissions(m_program / "quorvex-prepare", fs::perms::owner_all, fs::perm_options::add);
    for (const char* unit : {"QVCPU32", "QVCPU16"})
      for (const auto& f : RuntimeUnitFiles(unit)) CopyFileTo(f, m_program / fs::path(f).filename().string());
    // The stand-in beside the program answers which symbols Free Pascal predefines.
    for (const char* ide : {"DELPHI.EXE", "DELPHI32.EXE"}) {
      CopyFileTo(std::string(QUORVEX_BIN_DIR) + "/ide/" + ide, m_program / "ide/" + ide);
      fs::permissions(m_program / "ide/" + ide, fs::perms::owner_all, fs::perm_options::add);
    }
    // The IDE is never started; the BIN directory only has to hold the programs.
    for (const char* ide : {"DELPHI.EXE", "DELPHI32.EXE"}) WriteFile(m_program / "delphi/BIN/" + ide, "#!/bin/sh\n");
  }

  /// Compiles the project file at mainFile (a library into lib<stem>.so beside it) and runs
  /// it, or the library's host program on it; the run-time's balance check is on.
  TRunResult CompileAndRun(const std::string& mainFile, bool& compiled) {
    const TFieldProgram& p = GetParam();
    const TRunResult compilation = CompileWithFpc(mainFile, {}, CompilerOptions(mainFile, p));
    compiled = compilation.exitCode == 0;
    if (!compiled) return compilation;
    const std::string dir = ExtractFilePath(mainFile);
    const std::string stem = ChangeFileExt(ExtractFileName(mainFile), "");
    if (p.host.empty()) return RunChecked(dir, "./" + stem);
    const std::string hostDir = ExtractFilePath(m_plain / p.host);
    return RunChecked(hostDir, "./" + ChangeFileExt(ExtractFileName(p.host), ""), {dir + "lib" + stem + ".so"});
  }

  /// quorvex-prepare on the project file, with its settings in a home of its own.
  TRunResult Prepare(const std::string& projectFile) {
    const TFieldProgram& p = GetParam();
    return RunProgram({"/usr/bin/env", "HOME=" + m_home.Path(), "XDG_CONFIG_HOME=" + m_home / "config",
                       m_program / "quorvex-prepare", p.version, "--output", m_results, "--append",
                       "--uncalled", "--no-breakdown", "--symbols", p.symbols, "--delphi-bin",
                       m_program / "delphi/BIN",
                       ExtractFileName(projectFile)},
                      ExtractFilePath(projectFile));
  }

  TempDir m_program, m_user, m_plain, m_home;
  const std::string m_results = m_home / "results.txt";
};

TEST_P(FieldTest, PreparedProgramBehavesAsTheOriginal) {
  const TFieldProgram& p = GetParam();
  CopyTree(kCorpus + p.dir, m_user.Path());
  CopyTree(kCorpus + p.dir, m_plain.Path());
  const std::string before = TreeSnapshot(m_user.Path());

  if (!p.host.empty()) {
    const TRunResult host = CompileWithFpc(m_plain / p.host);
    ASSERT_EQ(host.exitCode, 0) << host.output;
  }
  bool compiled = false;
  const TRunResult original = CompileAndRun(m_plain / p.project, compiled);
  ASSERT_TRUE(compiled) << "the original does not compile:\n" << original.output;
  EXPECT_EQ(original.exitCode, p.exitCode) << original.output;

  const std::string projectFile = m_user / p.project;
  const TRunResult preparation = Prepare(projectFile);
  EXPECT_EQ(TreeSnapshot(m_user.Path()), before) << "the project directory was written";
  if (p.limit == TLimit::kPreparationStops) {
    EXPECT_EQ(preparation.exitCode, 1) << "prepares now, although " << p.why;
    EXPECT_NE(preparation.output.find("Quorvex is unable to profile your project"), std::string::npos)
        << preparation.output;
    return;
  }
  ASSERT_EQ(preparation.exitCode, 0) << preparation.output << ReadFile(m_program / "WorkLog.txt");

  const TRunResult prepared = CompileAndRun(m_program / "QVTemp/" + ExtractFileName(p.project), compiled);
  if (p.limit == TLimit::kDoesNotCompile) {
    EXPECT_FALSE(compiled) << "compiles now, although " << p.why;
    return;
  }
  ASSERT_TRUE(compiled) << prepared.output;
  if (p.limit == TLimit::kOutputDiffers) {
    EXPECT_NE(prepared.output, original.output) << "prints the same now, although " << p.why;
    return;
  }
  EXPECT_EQ(prepared.output, original.output);
  EXPECT_EQ(prepared.exitCode, original.exitCode);

  // Appended to, the results file holds every dump the run made: exactly one.
  const auto dumps = ParseResultsFile(ReadFile(m_results));
  ASSERT_EQ(dumps.size(), 1u) << ReadFile(m_results);
  std::map<std::string, long> hits;
  std::set<std::string> uncalled;
  for (const TResultRow& row : dumps[0].rows) {
    EXPECT_FALSE(hits.count(row.name) || uncalled.count(row.name)) << row.name << " is listed twice";
    if (row.hits > 0) hits[row.name] = row.hits;
    else uncalled.insert(row.name);
  }
  EXPECT_EQ(hits, p.hits);
  if (!p.uncalled.empty()) {
    EXPECT_EQ(uncalled, p.uncalled);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, FieldTest, ::testing::ValuesIn(kCorpusPrograms),
                         [](const ::testing::TestParamInfo<TFieldProgram>& info) {
                           return info.param.dir + (info.param.version == "-1" ? "_delphi1" : "");
                         });

}  // namespace
}  // namespace qv::test
