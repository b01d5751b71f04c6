#pragma once
/// One routine being instrumented.

#include <cstdint>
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
  /// Met in a unit's interface: its body, if any, comes under a header of its own, so no
  /// routine is nested in this one.
  bool Declaration = false;
};

using TDescriptorPtr = std::unique_ptr<TProcedureDescriptor>;

}  // namespace qv
