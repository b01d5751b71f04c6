#pragma once
/// Private-profile (INI) files: sections and keys matched ignoring case, every other line
/// left byte for byte. A file name without a directory lies in the Windows directory.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// Raised by the callers that treat a failed write as an error ("Unable to write to <file>").
class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The value trimmed, one pair of enclosing quotes removed; def when the key is absent.
std::string ReadPrivateProfileString(std::string_view section, std::string_view key,
                                     std::string_view def, std::string_view fileName);
/// Leading sign and digits of the value; def when absent; 0 when it is not a number.
long long ReadPrivateProfileInt(std::string_view section, std::string_view key, long long def,
                                std::string_view fileName);
/// Creates the file, section or key as needed, replacing the file in one step. Returns
/// success; a section, key or value holding CR or LF is refused, as it would add lines.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName);
/// The name of every section, in the order of the file, each once (the first spelling).
std::vector<std::string> ReadIniSectionNames(std::string_view fileName);
/// Removes the section's header and its keys. Returns success.
bool EraseIniSection(std::string_view section, std::string_view fileName);
/// Where a bare file name lives: the Windows directory joined with it; other paths unchanged.
std::string ProfileFilePath(std::string_view fileName);

}  // namespace qv
