#pragma once
/// The calls the generated code makes into the profiler run-time: the unit that exports
/// the object Profiler, its members, and the texts of the calls. Every generated text that
/// names the run-time is built here, so that the names live in one place.
///
/// All arguments are literals: decimal routine numbers, True or False, texts between
/// single quotes (with their quotes already doubled by the caller).

#include <string>
#include <string_view>

#include "platform/strings.h"

namespace qv {

/// The run-time unit of a Delphi 1.0 (16-bit) and of a Delphi 2.0 (32-bit) project.
inline constexpr std::string_view kRuntimeUnit16 = "QVCPU16";
inline constexpr std::string_view kRuntimeUnit32 = "QVCPU32";

/// EnterProc(routine number): first statement of the try part of every probed block.
inline constexpr std::string_view kProfilerEnterProc = "Profiler.EnterProc(";
/// ExitProc(routine number): in the matching finally part.
inline constexpr std::string_view kProfilerExitProc = "Profiler.ExitProc(";
/// DumpResults(results file, sort order 0..4, include uncalled routines, overwrite).
inline constexpr std::string_view kProfilerDumpResults = "Profiler.DumpResults(";
/// iRegisterProc(routine number, routine name): one call per routine in the registration unit.
inline constexpr std::string_view kProfilerRegisterProc = "Profiler.iRegisterProc(";
/// Set only when a breakdown of called routines is wanted.
inline constexpr std::string_view kProfilerCallerTreeOn = "Profiler.bCallerTreeProfile := True;";
/// Assigned the number of routines the project's rules left out, when there are any.
inline constexpr std::string_view kProfilerUnprofiledCount = "Profiler.iUnprofiledRoutines := ";
/// Holds a library's previous exit procedure (a value of the type of ExitProc).
inline constexpr std::string_view kProfilerDefaultExitProcedure = "Profiler.DefaultExitProcedure";

inline std::string PascalBoolean(bool value) { return value ? "True" : "False"; }

/// Stands in front of a routine number that is still to be shifted by the place of its
/// source among the others. No line of a source holds it: a carriage return ends a line.
inline constexpr char kRoutineNumberMark = '\r';

/// "Profiler.EnterProc(n)"
inline std::string EnterProcCall(int number) { return std::string(kProfilerEnterProc) + IntToStr(number) + ")"; }
/// "Profiler.ExitProc(n)"
inline std::string ExitProcCall(int number) { return std::string(kProfilerExitProc) + IntToStr(number) + ")"; }
/// "Profiler.DumpResults('file', s, u, o)"; fileText is placed between the quotes as it is.
inline std::string DumpResultsCall(std::string_view fileText, int sortMode, bool uncalled, bool overwrite) {
  return std::string(kProfilerDumpResults) + "'" + std::string(fileText) + "', " + IntToStr(sortMode) + ", " +
         PascalBoolean(uncalled) + ", " + PascalBoolean(overwrite) + ")";
}
/// "Profiler.iUnprofiledRoutines := n;"
inline std::string UnprofiledCountAssignment(int count) {
  return std::string(kProfilerUnprofiledCount) + IntToStr(count) + ";";
}
/// "Profiler.iRegisterProc(n, 'name');"; name is placed between the quotes as it is.
inline std::string RegisterProcCall(int number, std::string_view name) {
  return std::string(kProfilerRegisterProc) + IntToStr(number) + ", '" + std::string(name) + "');";
}

}  // namespace qv
