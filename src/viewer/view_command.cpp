/*
 * Parses the command line of the viewer program and carries out its export without opening a
 * window. One option table drives both the parser and the help text, so an option added there
 * appears in both. ParseViewCommand fills a TViewCommand and reports trouble through its error
 * field; RunExport reads the results, picks a run and a routine map, builds the whole text in
 * memory and writes it out last, so a failure on the way there leaves the output untouched.
 */
#include "viewer/view_command.h"

#include <cstdio>
#include <iostream>

#include "platform/file_system.h"
#include "platform/strings.h"
#include "results/export.h"
#include "results/results_file.h"
#include "results/routine_map.h"
#include "shell/command_options.h"

namespace qv {

const std::vector<TOption<TViewCommand>>& ViewOptionTable() {
  using C = TViewCommand;
  using S = std::string;
  static const std::vector<TOption<TViewCommand>> table = {
      {{{"--export"}, "FORMAT",
        "callgrind, speedscope, csv or folded (a;b;c N lines: own time in ns by call\n"
        "path); OUTPUT \"-\" is standard output, the default lies beside RESULTS\n"
        "(callgrind.out.NAME, NAME.speedscope.json, NAME.csv, NAME.folded)"},
       [](C& c, const S&, const S& word, S& error) {
         c.exportMode = true;
         if (ParseExportFormat(word, c.format)) return true;
         error = "unknown export format \"" + word + "\" (callgrind, speedscope, csv or folded)";
         return false;
       }},
      {{{"--run"}, "N",
        "the run (dump) to export, counted from 1 in file order; default the newest\n"
        "(speedscope: shown first; csv: only that run, default every run)"},
       [](C& c, const S&, const S& n, S& error) {
         c.run = static_cast<int>(StrToIntLeading(n));
         // Turning the number back into text catches what a conversion of the leading digits lets
         // through: "3x" reads as 3, but "3" differs from "3x". "03" is refused in the same way,
         // and so is a number too large for an int.
         if (c.run >= 1 && IntToStr(c.run) == Trim(n)) return true;
         error = "--run needs a run number from 1: \"" + n + "\"";
         return false;
       }},
      {{{"--map"}, "FILE", "the routine map to use instead of the one beside the profiled program"},
       [](C& c, const S&, const S& file, S&) {
         c.map = file;
         return true;
       }},
      {{{"--version"}, "", "show the version"},
       [](C& c, const S&, const S&, S&) { return c.version = true; }},
      {{{"-h", "--help"}, "", "show the usage and the options"}, [](C& c, const S&, const S&, S&) { return c.help = true; }},
  };
  return table;
}

std::string ViewUsage() {
  return "Usage: quorvex-view [--map FILE] [RESULTS]\n"
         "       quorvex-view --export FORMAT [--run N] [--map FILE] RESULTS [OUTPUT]\n"
         "\n"
         "Shows a profile results file in a window, or writes it in another format.\n" +
         OptionUsage(OptionTexts(ViewOptionTable()));
}

TViewCommand ParseViewCommand(const std::vector<std::string>& args) {
  TViewCommand c;
  std::vector<std::string> files;
  if (!ParseOptions(ViewOptionTable(), args, c, files, c.error)) return c;
  // With --export a second name is the output file; without it one results file is the most that
  // fits.
  const size_t most = c.exportMode ? 2 : 1;
  if (files.size() > most) {
    c.error = "too many file names";
  } else if (c.exportMode && files.empty() && !c.help) {
    // Asking for help excuses the missing file, so --export together with --help still gets its
    // answer.
    c.error = "--export needs a results file";
  } else {
    if (!files.empty()) c.results = files[0];
    if (files.size() > 1) c.output = files[1];
  }
  // A run above 0 means that --run was given, since its handler refuses anything lower. An earlier
  // error keeps its place.
  if (!c.exportMode && c.run > 0 && c.error.empty()) c.error = "--run goes with --export";
  return c;
}

int RunExport(const TViewCommand& command) {
  const auto fail = [](const std::string& message) {
    std::cerr << "quorvex-view: " << message << "\n";
    return 1;
  };
  const TResultsFile results = ReadResultsFile(command.results);
  if (!results.Ok()) return fail(command.results + ": " + results.Error);
  if (results.Dumps.empty()) return fail(command.results + " holds no results yet");
  const int count = static_cast<int>(results.Dumps.size());
  if (command.run > count)
    return fail(command.results + " holds " + IntToStr(count) + " run" + (count == 1 ? "" : "s") + ", not " +
                IntToStr(command.run));
  // The run counts from 1 and the index from 0: of 3 dumps, --run 1 gives index 0, and no --run
  // gives index 2, the last.
  const size_t run = static_cast<size_t>(command.run > 0 ? command.run - 1 : count - 1);

  TRoutineMap map;
  // A map named by the user must load or the export fails. For the candidates of the dump the
  // result is not checked, and the export goes on with what map then holds.
  if (command.map.empty()) LoadRoutineMapOf(results.Dumps[run], RoutineMapCandidates(results.Dumps[run]), map);
  else if (!map.Load(command.map)) return fail("cannot read the routine map " + command.map);

  std::string text;
  switch (command.format) {
    case TExportFormat::Callgrind: text = ExportCallgrind(results.Dumps[run], map); break;
    case TExportFormat::Speedscope: text = ExportSpeedscope(results, run, map); break;
    // Here -1 stands for no chosen run, which exports them all; the other formats get the index of
    // one dump.
    case TExportFormat::Csv: text = ExportCsv(results, command.run > 0 ? command.run - 1 : -1, map); break;
    case TExportFormat::Folded: text = ExportFolded(results.Dumps[run], map); break;
  }
  if (command.output == "-") {
    // The flush comes before the stream is tested, so that a write error held back by buffering
    // still changes the exit status.
    std::cout << text << std::flush;
    return std::cout ? 0 : fail("cannot write to standard output");
  }
  const std::string output =
      command.output.empty() ? DefaultExportPath(command.results, command.format) : command.output;
  try {
    SaveFileText(text, output);
  } catch (const EFileError& e) {
    return fail(e.what());
  }
  // This goes to standard error, as the failures do, and keeps standard output for exported text.
  std::cerr << "quorvex-view: wrote " << output << "\n";
  return 0;
}

}  // namespace qv
