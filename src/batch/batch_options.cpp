/*
 * Turns the command line of quorvex-prepare into a TBatchOptions and lays the given choices over
 * the wizard's. One table holds each option's names, help text and handler; parsing and the usage
 * text both read it, so they cannot disagree on which options exist. ParseBatchOptions runs the
 * handlers through ParseOptions, then checks combinations and settles the project file.
 * ApplyBatchOptions comes afterwards and copies only what was given, so that choices already held
 * in TWizardChoices survive where the command line is silent.
 */
#include "batch/batch_options.h"

#include <iterator>

#include "platform/paths.h"
#include "shell/command_options.h"
#include "preparation/lazarus_project.h"

namespace qv {

namespace {

/// More threads than this gain nothing: the units' files are written by one.
constexpr int kMaxJobs = 256;

/// A whole decimal number in [low, high], or nothing.
std::optional<int> ParseIndex(const std::string& text, int low, int high) {
  // Three digits at most keep the value within 999, so the sum below cannot overflow; a bound
  // above 999 would need a longer limit. Leading zeros count as digits: "007" gives 7, while
  // "0007" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    // Signs, blanks and decimal points are refused here too, so "-1" or "2 " gives nothing.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}


// Handler of both --exclude and --include, which is why it needs the option's name. The pattern is
// checked and stored trimmed, but the error quotes it as it was typed.
bool AddRule(TBatchOptions& o, const std::string& name, const std::string& pattern, std::string& error) {
  const std::string p = Trim(pattern);
  if (!IsRulePattern(p)) {
    error = "option " + name + " takes a unit or routine name as the results or the viewer show it, with * and ? " +
            "as wildcards (at most " + IntToStr(kMaxRulePattern) + " characters), not '" + pattern + "'";
    return false;
  }
  // Both kinds go into one list in the order they are handled. That order carries meaning, because
  // the last pattern that names a routine decides; two separate lists would lose it.
  o.rules.push_back({name == "--include" ? TRuleKind::kInclude : TRuleKind::kExclude, p});
  return true;
}

/// A path made absolute against the current directory; a blank one is an error.
bool SetPath(std::optional<std::string>& into, const std::string& name, const std::string& value, const char* what,
             std::string& error) {
  // On a blank value the target keeps what it held, and the caller passes the false on as the
  // option's failure.
  if (IsBlank(value)) {
    error = "option " + name + " needs " + what;
    return false;
  }
  into = ExpandFileName(Trim(value));
  return true;
}

// Returns true so that a handler for a plain switch can be a single return statement; such an
// option has no value that could be wrong.
bool SetFlag(bool& into) {
  into = true;
  return true;
}

}  // namespace

const std::vector<TOption<TBatchOptions>>& BatchOptionTable() {
  using O = TBatchOptions;
  using S = std::string;
  // Built at the first call and kept for the program's life, so the returned reference stays
  // valid. Each handler gets the options, the option's name, its value and the error text; it
  // returns false after filling in the error. Names that share an entry share its handler, which
  // tells them apart by the name.
  static const std::vector<TOption<TBatchOptions>> table = {
      {{{"-1", "-2"}, "", "Delphi 1.0 (16 bit) or Delphi 2.0 (32 bit) project"},
       [](O& o, const S& name, const S&, S&) {
         // The stored number is the one ApplyBatchOptions puts into m_cboProjectType: -1 gives 0
         // and -2 gives 1.
         o.projectType = name == "-1" ? 0 : 1;
         return true;
       }},
      // The run-time writes the file from the prepared program's directory: give it in full.
      {{{"--output"}, "FILE", "destination file of the profile results"},
       // ".txt" is decided on the name as given: a dot in the working directory is no extension.
       [](O& o, const S& name, const S& v, S& e) {
         // A blank value is passed on unchanged, so that the blank check in SetPath sees it and
         // reports the missing file name.
         return SetPath(o.outputFile, name, IsBlank(v) ? v : WithResultsExtension(v), "a file name", e);
       }},
      {{{"--append", "--overwrite"}, "", "append to the destination file, or overwrite it"},
       [](O& o, const S& name, const S&, S&) {
         o.overwrite = name == "--overwrite";
         return true;
       }},
      {{{"--sort"}, "N",
        "sort order: 0 own time, 1 own + child time, 2 hit count,\n3 name, 4 average time per call"},
       [](O& o, const S&, const S& v, S& e) {
         // The upper bound is the last index of kSortModes, while the 4 in the message and the
         // help text is written out; a change to that array has to reach both.
         o.sortMode = ParseIndex(v, 0, static_cast<int>(std::size(kSortModes)) - 1);
         if (!o.sortMode) e = "option --sort takes a number from 0 to 4, not '" + v + "'";
         return o.sortMode.has_value();
       }},
      {{{"--uncalled", "--no-uncalled"}, "", "list the uncalled routines, or not"},
       [](O& o, const S& name, const S&, S&) {
         o.uncalled = name == "--uncalled";
         return true;
       }},
      {{{"--breakdown", "--no-breakdown"}, "", "show the breakdown of called routines, or not"},
       [](O& o, const S& name, const S&, S&) {
         o.breakdown = name == "--breakdown";
         return true;
       }},
      {{{"--support"}, "FILE", "an additional support file (repeatable, in order)"},
       [](O& o, const S& name, const S& v, S& e) {
         // SetPath fills an optional, so the path goes through a local one and joins the list only
         // when it is valid.
         std::optional<std::string> file;
         if (!SetPath(file, name, v, "a file name", e)) return false;
         o.supportFiles.push_back(*file);
         return true;
       }},
      {{{"--exclude"}, "PATTERN", "leave the routines PATTERN names unprofiled (repeatable, in order)"}, AddRule},
      {{{"--include"}, "PATTERN",
        "profile only what the include patterns name (repeatable, in order)\n"
        "PATTERN: a unit name or a routine name as the results or the\n"
        "viewer show it, with * and ? as wildcards (Geometry, Lib*,\n"
        "TStore.*, *.Swap, Outer.Inner); one that names no routine of\n"
        "the project is warned of;\n"
        "the last pattern that names a routine decides; given, they\n"
        "replace the rules remembered for the project"},
       AddRule},
      {{{"--no-rules"}, "", "this run without the project's rules (they stay remembered)"},
       [](O& o, const S&, const S&, S&) { return SetFlag(o.noRules); }},
      {{{"--list-routines"}, "",
        "print every routine the preparation numbers, with its unit,\n"
        "and whether the rules leave it out; no results, no IDE, and\n"
        "the project's remembered choices stay as they are"},
       [](O& o, const S&, const S&, S&) { return SetFlag(o.listRoutines); }},
      {{{"--delphi-bin"}, "DIR",
        "the Delphi BIN directory, when neither the remembered one, the\n"
        "program associated with .dpr files nor the IDE stand-in\n"
        "installed with Quorvex holds the IDE program"},
       [](O& o, const S& name, const S& v, S& e) {
         if (!SetPath(o.delphiBinDir, name, v, "a directory", e)) return false;
         // The separator is added after the path is made absolute, so code that reads this field
         // can append a file name directly.
         o.delphiBinDir = IncludeTrailingSeparator(*o.delphiBinDir);
         return true;
       }},
      {{{"--start-ide"}, "", "start the Delphi IDE on the prepared copy afterwards"},
       [](O& o, const S&, const S&, S&) { return SetFlag(o.startIde); }},
      {{{"--build-mode"}, "NAME", "the build mode of a Lazarus project (default: the one remembered\nfor the project, else its default one)"},
       [](O& o, const S&, const S& v, S&) {
         // Taken exactly as typed, with no trimming and no check against the project's modes,
         // since the project has not been looked at yet.
         o.buildMode = v;
         return true;
       }},
      {{{"--symbols"}, "delphi|fpc",
        "the symbols the compiler defines by itself: the Delphi version's,\n"
        "or those of the installed Free Pascal compiler (the default when\n"
        "the IDE stand-in builds the copy with it)"},
       [](O& o, const S&, const S& v, S& e) {
         // The comparison is case-sensitive: "FPC" is refused.
         if (v != "delphi" && v != "fpc") {
           e = "option --symbols takes delphi or fpc, not '" + v + "'";
           return false;
         }
         o.symbols = v == "fpc" ? TSymbolSource::kFreePascal : TSymbolSource::kDelphi;
         return true;
       }},
      {{{"--jobs"}, "N",
        "prepare N units side by side (default: one per processor core but one);\n"
        "the files written are the same for any N"},
       [](O& o, const S&, const S& v, S& e) {
         // The lower bound of 1 refuses "0"; leaving the option out, not giving zero, is how the
         // default is asked for.
         o.jobs = ParseIndex(v, 1, kMaxJobs);
         if (!o.jobs) e = "option --jobs takes a number from 1 to " + IntToStr(kMaxJobs) + ", not '" + v + "'";
         return o.jobs.has_value();
       }},
      {{{"--check"}, "",
        "compile the prepared copy with the IDE stand-in's compiler and\n"
        "report its errors against the original files and lines"},
       [](O& o, const S&, const S&, S&) { return SetFlag(o.check); }},
      {{{"--quiet"}, "", "no summary line after a successful preparation"},
       [](O& o, const S&, const S&, S&) { return SetFlag(o.quiet); }},
      {{{"--version"}, "", "show the version"}, [](O& o, const S&, const S&, S&) { return SetFlag(o.version); }},
      {{{"-h", "--help"}, "", "show the usage and the options"}, [](O& o, const S&, const S&, S&) { return SetFlag(o.help); }},
  };
  return table;
}

// The option list comes from the table, but the exit statuses are written out here and must be
// kept in step with what the program returns.
std::string BatchUsage() {
  return "Usage: quorvex-prepare [options] PROJECT\n"
         "Prepares a Delphi project for profiling in the workspace QVTemp beside this program\n"
         "(installed: in ~/.local/share/quorvex).\n"
         "Choices not given are those remembered for the project, else the defaults.\n"
         "\n" +
         OptionUsage(OptionTexts(BatchOptionTable())) +
         "\n"
         "Exit status: 0 prepared, 1 stopped, failed or cancelled, 2 usage error, 3 the prepared copy\n"
         "does not compile (--check), 20 refused deletion.\n";
}

std::optional<TBatchOptions> ParseBatchOptions(int argc, char** argv, std::string& error) {
  TBatchOptions options;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The arguments are also kept unparsed, without the program's name.
  options.parameters = args;
  std::vector<std::string> projects;
  if (!ParseOptions(BatchOptionTable(), args, options, projects, error)) return std::nullopt;

  // Returns before the project checks, so --help and --version work without a project file;
  // project then stays unset. An error found by ParseOptions still comes first.
  if (options.help || options.version) return options;
  if (options.noRules && !options.rules.empty()) {
    error = "--no-rules cannot be given with --exclude or --include";
    return std::nullopt;
  }
  if (options.listRoutines && options.startIde) {
    error = "--list-routines cannot be given with --start-ide";
    return std::nullopt;
  }
  if (projects.size() > 1) {
    error = "more than one project file given";
    return std::nullopt;
  }
  if (projects.empty() || IsBlank(projects[0])) {
    error = "no project file given";
    return std::nullopt;
  }
  // As on the wizard's command line: whatever extension it has, the project file is a .dpr,
  // unless it is a Lazarus project (its .lpi, or a main source with its .lpi beside it).
  options.projectAsGiven = Trim(projects[0]);
  // The absolute path serves only to look for a Lazarus project; the stored name stays as typed,
  // relative or not. When none is found, "Demo" and "Demo.pas" both become "Demo.dpr".
  options.project = LazarusProjectFileOf(ExpandFileName(options.projectAsGiven)).empty()
                        ? ChangeFileExt(options.projectAsGiven, ".dpr")
                        : options.projectAsGiven;
  return options;
}

// An unset optional or an empty list means "not given" and leaves the choice alone. Options
// without a counterpart here, such as jobs or check, have to be read from TBatchOptions itself.
void ApplyBatchOptions(const TBatchOptions& options, TWizardChoices& choices) {
  if (options.projectType) choices.m_cboProjectType = *options.projectType;
  if (options.buildMode) choices.m_strBuildMode = *options.buildMode;
  if (options.outputFile) choices.m_cboOutputFile.text = *options.outputFile;
  if (options.overwrite) {
    // The two radio buttons exclude each other, so both are set from the one value.
    choices.m_rbOverwriteFile = *options.overwrite;
    choices.m_rbAppendToFile = !*options.overwrite;
  }
  if (options.sortMode) choices.m_cboSortMode = *options.sortMode;
  if (options.uncalled) choices.m_cbIncludeUncalledFuncs = *options.uncalled;
  if (options.breakdown) choices.m_cbShowBreakdown = *options.breakdown;
  // A given list replaces the one in the choices as a whole instead of adding to it; the same
  // holds for the rules below.
  if (!options.supportFiles.empty()) choices.m_rsgSupportFiles = options.supportFiles;
  if (!options.rules.empty()) choices.m_profileRules = options.rules;
}

}  // namespace qv
