#pragma once
/// The compile check of a prepared copy: the compiler's errors, each placed in the user's
/// original file and line through the line maps.

#include <string>
#include <vector>

#include "preparation/line_map.h"

namespace qv {

/// One error the compiler reported about a prepared file.
struct TCompileError {
  std::string PreparedFile;  ///< as the compiler named it
  int PreparedLine = 0;
  int Column = 0;
  std::string Text;  ///< "Error: ..." or "Fatal: ..."
  TLineOrigin Origin;  ///< the user's file and line; empty for a file the preparation wrote
};

struct TCompileCheck {
  bool Ran = false;       ///< the compiler could be started
  bool Compiled = false;  ///< it produced the program or library
  std::string Output;     ///< what it printed
  std::vector<TCompileError> Errors;
};

/// The errors of Free Pascal's output, in its "File(line,column) Error: text" form.
std::vector<TCompileError> ParseCompilerErrors(const std::string& output);

/// The line of the batch runner's report of one error: the user's file and line when known.
std::string CompileErrorText(const TCompileError& error);

}  // namespace qv
