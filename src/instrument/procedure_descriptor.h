#pragma once
/// One routine being instrumented, and the emitter operation the engine calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "instrument/source_lines.h"

namespace qv {

struct TProcedureDescriptor {
  std::string Name;         ///< as written in the header, with its qualifier
  bool Instrument = true;   ///< false once the body turns out to be an asm block
  std::string Kind;         ///< "procedure", "function", "constructor", "destructor" or empty
  int32_t Number = -1;      ///< index in the routine list; -1 until the body begins
  bool AwaitingBegin = true;
};

using TDescriptorPtr = std::unique_ptr<TProcedureDescriptor>;

/// Called where a block opens at depth 0 or an end closes depth 1: (descriptor or none,
/// file name, lines, index of the keyword line). Returns a descriptor only when an opening
/// emitter called with none creates one.
using TBlockEmitter =
    std::function<TDescriptorPtr(TProcedureDescriptor* descriptor, const std::string& fileName,
                                 TSourceLines& lines, int lineIndex)>;

}  // namespace qv
