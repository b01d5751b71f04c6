#pragma once
/// Every line of Object Pascal the instrumentation writes into a source: probes, the main
/// program's epilogue, a library's exit procedure and the Halt statement rewrite.

#include <string>

#include "instrument/instrument_settings.h"
#include "instrument/procedure_descriptor.h"
#include "instrument/source_lines.h"

namespace qv {

/// Entry probe after line i; called with no descriptor it creates the unit's
/// ".initialization" descriptor and returns it.
TDescriptorPtr EmitEnterProbe(const TInstrumentSettings& settings, TProcedureDescriptor* d, const std::string& fileName,
                              TSourceLines& lines, int i);
/// Exit probe before line i; nothing without a descriptor.
TDescriptorPtr EmitExitProbe(const TInstrumentSettings& settings, TProcedureDescriptor* d, const std::string& fileName,
                             TSourceLines& lines, int i);
/// "try" and an empty line after a program's main begin.
TDescriptorPtr EmitMainTry(const TInstrumentSettings& settings, TProcedureDescriptor* d, const std::string& fileName,
                           TSourceLines& lines, int i);
/// The finally part that writes the results, before a program's "end.".
TDescriptorPtr EmitMainEpilogue(const TInstrumentSettings& settings, TProcedureDescriptor* d, const std::string& fileName,
                                TSourceLines& lines, int i);
/// QuorvexCleanupProc, inserted above the line before a library's main begin.
TDescriptorPtr EmitLibraryCleanupProc(const TInstrumentSettings& settings, TProcedureDescriptor* d,
                                      const std::string& fileName, TSourceLines& lines, int i);
/// Installs QuorvexCleanupProc as the exit procedure, before a library's "end.".
TDescriptorPtr EmitLibraryExitHook(const TInstrumentSettings& settings, TProcedureDescriptor* d,
                                   const std::string& fileName, TSourceLines& lines, int i);

/// One of the emitters above, as the engine calls it with the preparation's settings.
using TEmitter = TDescriptorPtr (*)(const TInstrumentSettings&, TProcedureDescriptor*, const std::string&,
                                    TSourceLines&, int);

/// Every marked routine number in lines (settings.markRoutineNumbers) made final: offset
/// added, mark removed.
void ShiftRoutineNumbers(StringList& lines, int offset);

/// "Profiler.DumpResults('file', sort, uncalled, overwrite)", the file's quotes doubled.
std::string ResultsCall(const TResultsCall& call);

/// Puts the results call directly in front of every call of Halt on line i that has none
/// yet, the pair in a begin and end of its own, so that the results are written when, and
/// only when, Halt runs. An argument list continued on later lines is joined in first. A
/// line that holds a block keyword of its own (a case heading) keeps it on a line apart from
/// the inserted begin and end. Returns the index of the last line of the rewritten text.
int RewriteHaltStatement(const TInstrumentSettings& settings, TSourceLines& lines, int i);

}  // namespace qv
