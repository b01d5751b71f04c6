#pragma once
/// Where the symbols that the compiler defines by itself come from: the chosen Delphi version,
/// or the Free Pascal compiler that compiles the prepared copies.

#include <string_view>

#include "platform/strings.h"

namespace qv {

enum class TSymbolSource {
  kDelphi,      ///< the chosen Delphi version's symbols (VER90, WIN32, CPU386 for Delphi 2.0)
  kFreePascal,  ///< what the installed Free Pascal compiler predefines in Delphi mode
};

/// The symbols that a Free Pascal compiler's report of its conditionals (-vc) leaves defined:
/// "Macro defined: X" and "Macro X set to V" define X, "Macro undefined: X" removes it. In the
/// order in which they were defined, each once (compared ignoring case).
StringList ParsePredefinedSymbols(std::string_view compilerOutput);

}  // namespace qv
