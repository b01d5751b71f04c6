#pragma once
/// What the directive processing needs of the preparation beyond the instrumentation's
/// needs: unit location, workspace paths and the project's settings.

#include <string>

#include "instrument/instrument_context.h"

namespace qv {

/// The symbols the compiler of Delphi 2.0 (is32Bit) or Delphi 1.0 defines by itself.
StringList DelphiPredefinedSymbols(bool is32Bit);

class TDirectiveContext : public TInstrumentContext {
 public:
  /// The found file's path, or empty.
  virtual std::string LocateSourceFile(const std::string& name, const std::string& reference,
                                       const std::string& defaultExt) = 0;
  virtual std::string ResolveUnitAlias(const std::string& unitName) = 0;
  virtual std::string WorkspaceFilePath(const std::string& name) const = 0;
  virtual std::string SourceFilePath(const std::string& name) const = 0;
  /// Replaces list by the file's lines; raises EFileError when it cannot be read.
  virtual void LoadTextLines(StringList& list, const std::string& fileName) = 0;

  virtual std::string Conditionals() const = 0;  ///< m_strConditionals
  /// The option file's switches as a list such as "A+,B-" (m_strCompilerSwitches).
  virtual std::string CompilerSwitches() const = 0;
  /// The symbols the compiler defines by itself, before the option file's; by default those
  /// of the chosen Delphi version.
  virtual StringList PredefinedSymbols() const { return DelphiPredefinedSymbols(Is32Bit()); }
  virtual std::string RuntimeUnit() const = 0;   ///< m_strRuntimeUnit
  virtual std::string ProjectDir() const = 0;    ///< m_strProjectDir
};

}  // namespace qv
