#pragma once
/// The settings file "Quorvex.Ini" and the table of its sections and keys.

#include <set>
#include <string>

namespace qv {

/// Sections and keys of the settings file.
namespace keys {
inline constexpr const char* kSettingsFile = "Quorvex.Ini";
inline constexpr const char* kExec = "Exec";
inline constexpr const char* kWindow = "Window";
inline constexpr const char* kDefaults = "Defaults";
inline constexpr const char* kFormLeft = "FormLeft";
inline constexpr const char* kFormTop = "FormTop";
inline constexpr const char* kInstall = "Install";
inline constexpr const char* kRootDir = "RootDir";
inline constexpr const char* kProjects = "Projects";
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kMruFile = "MRUFile";  ///< followed by 1 to 5
inline constexpr const char* kProjectType = "ProjectType";
inline constexpr const char* kSortMode = "SortMode";
inline constexpr const char* kUncalledFuncs = "UncalledFuncs";
inline constexpr const char* kAppendToFile = "AppendToFile";
inline constexpr const char* kOverwriteFile = "OverwriteFile";
inline constexpr const char* kShowBreakdown = "ShowBreakdown";
inline constexpr const char* kBuildMode = "BuildMode";  ///< a Lazarus project's chosen build mode
inline constexpr const char* kOutputFile = "OutputFile";
inline constexpr const char* kSupportFile = "SupportFile";  ///< followed by 0, 1, 2, ...
inline constexpr const char* kProfileRule = "ProfileRule";  ///< followed by 0, 1, 2, ...
inline constexpr const char* kCompile = "Compile";
inline constexpr const char* kBinDirSuffix = "BINDir";  ///< after "Delphi10" or "Delphi20"
}  // namespace keys

/// Reads and writes one private-profile file; holds no cached data.
class TEnvironment {
 public:
  explicit TEnvironment(std::string fileName);

  /// At most 127 characters of the stored value; the default when absent.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  /// Writes the value cut to 129 characters. False when the file could not be replaced (it
  /// keeps its old text) or a section, key or value holds a line break (nothing is written);
  /// the first such failure's message waits in TakeWriteError.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value) const;
  /// A remembered path, in full: a cut path names another file. Empty when absent.
  std::string ReadPath(const std::string& section, const std::string& key) const;
  /// Writes a path in full, failing as WriteString fails.
  bool WritePath(const std::string& section, const std::string& key, const std::string& path) const;
  /// The message of the first write that failed since the last call, then forgotten; empty
  /// when every write succeeded. A failure of the file already told is not told again.
  std::string TakeWriteError() const;
  const std::string& GetFileName() const { return m_strFileName; }

 private:
  bool Write(const std::string& section, const std::string& key, const std::string& value) const;
  void NoteWriteError(const std::string& message) const;

  std::string m_strFileName;
  mutable std::string m_strWriteError;
  mutable std::set<std::string> m_toldErrors;
};

/// The program's settings, on "Quorvex.Ini" in the Windows directory.
extern TEnvironment Environment;

}  // namespace qv
