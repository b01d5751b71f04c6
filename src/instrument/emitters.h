#pragma once
/// Every line of Object Pascal the instrumentation writes into a source: probes, the main
/// program's epilogue, a library's exit procedure and the Halt statement rewrite.

#include <string>

#include "instrument/instrument_context.h"
#include "instrument/procedure_descriptor.h"

namespace qv {

TDescriptorPtr EmitEnterProbe(TInstrumentContext& context, TProcedureDescriptor* d, const std::string& fileName,
                              StringList& lines, int i);
TDescriptorPtr EmitExitProbe(TInstrumentContext& context, TProcedureDescriptor* d, const std::string& fileName,
                             StringList& lines, int i);
TDescriptorPtr EmitMainTry(TInstrumentContext& context, TProcedureDescriptor* d, const std::string& fileName,
                           StringList& lines, int i);
TDescriptorPtr EmitMainEpilogue(TInstrumentContext& context, TProcedureDescriptor* d, const std::string& fileName,
                                StringList& lines, int i);
TDescriptorPtr EmitLibraryCleanupProc(TInstrumentContext& context, TProcedureDescriptor* d,
                                      const std::string& fileName, StringList& lines, int i);
TDescriptorPtr EmitLibraryExitHook(TInstrumentContext& context, TProcedureDescriptor* d,
                                   const std::string& fileName, StringList& lines, int i);

/// One of the emitters above bound to a context, as the engine takes it.
using TContextEmitter = TDescriptorPtr (*)(TInstrumentContext&, TProcedureDescriptor*, const std::string&,
                                           StringList&, int);
TBlockEmitter BindEmitter(TInstrumentContext& context, TContextEmitter emitter);

/// Rewrites the Halt statement that begins on line i.
void RewriteHaltStatement(TInstrumentContext& context, StringList& lines, int i);

}  // namespace qv
