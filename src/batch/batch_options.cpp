/*
 * Turns the command line of quorvex-prepare into a TBatchOptions, and later lays those options
 * over a project's loaded choices. One pass over the arguments matches each against the known
 * options, and checks that span several options wait until that pass is done. Choices that were
 * not given stay unset or empty, and that is how ApplyBatchOptions knows to leave the remembered
 * value alone. It therefore has to run after the project's settings are loaded, or the loading
 * would overwrite what the user asked for.
 */
#include "batch/batch_options.h"

#include <iterator>

#include "platform/paths.h"

namespace qv {

namespace {

/// More threads than this gain nothing: the units' files are written by one.
constexpr int kMaxJobs = 256;

/// A whole decimal number in [low, high], or nothing.
std::optional<int> ParseIndex(const std::string& text, int low, int high) {
  // At most three digits keep the value at 999 or below, so the sum cannot overflow. Leading zeros
  // count as digits: "007" gives 7, "0007" gives nothing.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "256" builds up as 2, 25, 256; a sign or a blank has already ended the parse above.
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

// Serves both --help, on standard output, and a usage error, on standard error after the message.
// Option names and ranges are written out by hand here, so a change in the parser has to be
// repeated in this text.
std::string BatchUsage() {
  return "Usage: quorvex-prepare [options] PROJECT\n"
         "Prepares a Delphi project for profiling in the workspace QVTemp beside this program\n"
         "(installed: in ~/.local/share/quorvex).\n"
         "Choices not given are those remembered for the project, else the defaults.\n"
         "\n"
         "  -1, -2                       Delphi 1.0 (16 bit) or Delphi 2.0 (32 bit) project\n"
         "  --output FILE                destination file of the profile results\n"
         "  --append, --overwrite        append to the destination file, or overwrite it\n"
         "  --sort N                     sort order: 0 own time, 1 own + child time, 2 hit count,\n"
         "                               3 name, 4 average time per call\n"
         "  --uncalled, --no-uncalled    list the uncalled routines, or not\n"
         "  --breakdown, --no-breakdown  show the breakdown of called routines, or not\n"
         "  --support FILE               an additional support file (repeatable, in order)\n"
         "  --exclude PATTERN            leave the routines PATTERN names unprofiled (repeatable, in order)\n"
         "  --include PATTERN            profile only what the include patterns name (repeatable, in order)\n"
         "                               PATTERN: a unit name or a routine name as the results show it,\n"
         "                               with * and ? as wildcards (Geometry, Lib*, TStore.*, *.Swap);\n"
         "                               the last pattern that names a routine decides; given, they\n"
         "                               replace the rules remembered for the project\n"
         "  --no-rules                   this run without the project's rules (they stay remembered)\n"
         "  --list-routines              print every routine the preparation numbers, with its unit,\n"
         "                               and whether the rules leave it out; no results, no IDE, and\n"
         "                               the project's remembered choices stay as they are\n"
         "  --delphi-bin DIR             the Delphi BIN directory, when neither the remembered one, the\n"
         "                               program associated with .dpr files nor the IDE stand-in\n"
         "                               installed with Quorvex holds the IDE program\n"
         "  --start-ide                  start the Delphi IDE on the prepared copy afterwards\n"
         "  --symbols delphi|fpc         the symbols the compiler defines by itself: the Delphi version's\n"
         "                               (the default), or those of the installed Free Pascal compiler\n"
         "  --jobs N                     prepare N units side by side (default: one per processor core);\n"
         "                               the files written are the same for any N\n"
         "  --check                      compile the prepared copy with the IDE stand-in's compiler and\n"
         "                               report its errors against the original files and lines\n"
         "  --quiet                      no summary line after a successful preparation\n"
         "  --version                    show the version\n"
         "  --help                       show this text\n"
         "\n"
         "Exit status: 0 prepared, 1 stopped, failed or cancelled, 2 usage error, 3 the prepared copy\n"
         "does not compile (--check), 20 refused deletion.\n";
}

// Whenever nothing is returned, error has been set; on success it is left untouched. A repeated
// single-valued option keeps its last value, while --support, --exclude and --include add to their
// lists. Needs argc of at least 1, since argv[0] is skipped.
std::optional<TBatchOptions> ParseBatchOptions(int argc, char** argv, std::string& error) {
  TBatchOptions options;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Kept before any splitting at '=', so the work log shows what was typed.
  options.parameters = args;
  bool projectGiven = false;

  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Only "--" options are split, at the first '=': "--output=a=b.txt" gives the value "a=b.txt",
    // and "--output=" gives an empty value, which is not the same as none. A project path holding
    // '=' stays whole.
    if (StartsWith(arg, "--") && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
    }
    // Takes the inline value if there is one, else the next argument, even one that starts with
    // '-'. The latter moves the loop's own index on, so it may be called only once per option; a
    // second call would swallow another argument.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      error = "option " + arg + " needs a value";
      return std::nullopt;
    };
    /// The value as a path made absolute against the current directory; a blank one is an error.
    auto path = [&](const char* what) -> std::optional<std::string> {
      auto v = value();
      if (v && IsBlank(*v)) {
        error = "option " + arg + " needs " + what;
        return std::nullopt;
      }
      // When v is empty, value() has already set the error.
      return v ? std::optional<std::string>(ExpandFileName(Trim(*v))) : std::nullopt;
    };
    // True when the option stands alone; "--quiet=1" sets the error and yields false.
    auto noValue = [&]() {
      if (inlineValue) error = "option " + arg + " takes no value";
      return !inlineValue;
    };

    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return std::nullopt;
      options.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return std::nullopt;
      options.version = true;
    } else if (arg == "--check" || arg == "--quiet") {
      if (!noValue()) return std::nullopt;
      (arg == "--check" ? options.check : options.quiet) = true;
    } else if (arg == "-1" || arg == "-2") {
      // No noValue() check is needed: a single-dash argument is never split, so "-1=x" does not
      // match here and ends as an unknown option.
      options.projectType = arg == "-1" ? 0 : 1;
    } else if (arg == "--output") {
      // The run-time writes the file from the prepared program's directory: give it in full.
      options.outputFile = path("a file name");
      if (!options.outputFile) return std::nullopt;
    } else if (arg == "--append" || arg == "--overwrite") {
      if (!noValue()) return std::nullopt;
      options.overwrite = arg == "--overwrite";
    } else if (arg == "--sort") {
      const auto v = value();
      if (!v) return std::nullopt;
      // The upper bound follows the size of kSortModes, but the message below and the usage text
      // spell out 4; they must change together.
      options.sortMode = ParseIndex(*v, 0, static_cast<int>(std::size(kSortModes)) - 1);
      if (!options.sortMode) {
        error = "option --sort takes a number from 0 to 4, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--jobs") {
      const auto v = value();
      if (!v) return std::nullopt;
      options.jobs = ParseIndex(*v, 1, kMaxJobs);
      if (!options.jobs) {
        error = "option --jobs takes a number from 1 to " + IntToStr(kMaxJobs) + ", not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--uncalled" || arg == "--no-uncalled") {
      if (!noValue()) return std::nullopt;
      options.uncalled = arg == "--uncalled";
    } else if (arg == "--breakdown" || arg == "--no-breakdown") {
      if (!noValue()) return std::nullopt;
      options.breakdown = arg == "--breakdown";
    } else if (arg == "--support") {
      const auto file = path("a file name");
      if (!file) return std::nullopt;
      options.supportFiles.push_back(*file);
    } else if (arg == "--exclude" || arg == "--include") {
      const auto pattern = value();
      if (!pattern) return std::nullopt;
      const std::string p = Trim(*pattern);
      if (!IsRulePattern(p)) {
        error = "option " + arg + " takes a unit or routine name of letters, digits, '_' and '.', with * and ? " +
                "as wildcards (at most " + IntToStr(kMaxRulePattern) + " characters), not '" + *pattern + "'";
        return std::nullopt;
      }
      // Both kinds share one list because their relative order matters: the last pattern that
      // names a routine decides.
      options.rules.push_back({arg == "--include" ? TRuleKind::kInclude : TRuleKind::kExclude, p});
    } else if (arg == "--no-rules") {
      if (!noValue()) return std::nullopt;
      options.noRules = true;
    } else if (arg == "--list-routines") {
      if (!noValue()) return std::nullopt;
      options.listRoutines = true;
    } else if (arg == "--delphi-bin") {
      const auto dir = path("a directory");
      if (!dir) return std::nullopt;
      // BatchHost appends the IDE's file name directly to this directory, so the separator must be
      // there.
      options.delphiBinDir = IncludeTrailingSeparator(*dir);
    } else if (arg == "--symbols") {
      const auto v = value();
      if (!v) return std::nullopt;
      if (*v != "delphi" && *v != "fpc") {
        error = "option --symbols takes delphi or fpc, not '" + *v + "'";
        return std::nullopt;
      }
      options.symbols = *v == "fpc" ? TSymbolSource::kFreePascal : TSymbolSource::kDelphi;
    } else if (arg == "--start-ide") {
      if (!noValue()) return std::nullopt;
      options.startIde = true;
    } else if (arg == "--") {
      // Exactly one argument must follow, and it is taken as the project even if it starts with
      // '-'. For "--quiet -- -odd.dpr", i is 1 and the size 3, so 2 equals 2 and it passes.
      if (i + 1 != args.size() - 1 || projectGiven) {
        error = "one project file expected after --";
        return std::nullopt;
      }
      options.project = args[++i];
      // A lone "-" is not an option and falls through to the project branch below.
      projectGiven = true;
    } else if (StartsWith(arg, "-") && arg.size() > 1) {
      error = "unknown option " + args[i];
      return std::nullopt;
    } else {
      if (projectGiven) {
        error = "more than one project file given";
        return std::nullopt;
      }
      options.project = arg;
      projectGiven = true;
    }
  }

  // Returned before the checks below, so --help needs no project; a faulty option anywhere on the
  // line has still been reported first.
  if (options.help || options.version) return options;
  // Checked after the loop so that the order of the options does not matter. Run clears the rules
  // for a --no-rules run, so patterns given with it would not be applied.
  if (options.noRules && !options.rules.empty()) {
    error = "--no-rules cannot be given with --exclude or --include";
    return std::nullopt;
  }
  // A listing run ends in Prepare before the IDE would be started.
  if (options.listRoutines && options.startIde) {
    error = "--list-routines cannot be given with --start-ide";
    return std::nullopt;
  }
  // The blank test catches a project argument that is present but empty, such as "" from an unset
  // shell variable.
  if (!projectGiven || IsBlank(options.project)) {
    error = "no project file given";
    return std::nullopt;
  }
  // As on the wizard's command line: whatever extension it has, the project file is a .dpr.
  options.projectAsGiven = Trim(options.project);
  // "Demo.txt" becomes "Demo.dpr"; projectAsGiven keeps "Demo.txt", from which ProjectProblem
  // tells a wrong file or a directory from a missing project.
  options.project = ChangeFileExt(options.projectAsGiven, ".dpr");
  return options;
}

void ApplyBatchOptions(const TBatchOptions& options, TWizardChoices& choices) {
  if (options.projectType) choices.m_cboProjectType = *options.projectType;
  if (options.outputFile) choices.m_cboOutputFile.text = *options.outputFile;
  // Tests whether either option was given, not its value: --append holds false and still enters.
  // Both radio buttons are set so that exactly one is on.
  if (options.overwrite) {
    choices.m_rbOverwriteFile = *options.overwrite;
    choices.m_rbAppendToFile = !*options.overwrite;
  }
  if (options.sortMode) choices.m_cboSortMode = *options.sortMode;
  if (options.uncalled) choices.m_cbIncludeUncalledFuncs = *options.uncalled;
  if (options.breakdown) choices.m_cbShowBreakdown = *options.breakdown;
  // An empty list means not given, so the remembered files stay; a given list replaces them whole
  // rather than adding to them.
  if (!options.supportFiles.empty()) choices.m_rsgSupportFiles = options.supportFiles;
  if (!options.rules.empty()) choices.m_profileRules = options.rules;
}

}  // namespace qv
