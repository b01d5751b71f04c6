#include "shell/environment.h"

#include <utility>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/strings.h"

namespace qv {

namespace {

// Each argument passes through a fixed character buffer before the platform call.
constexpr int kSectionLimit = 255;
constexpr int kTextLimit = 129;
// Shorter than kTextLimit: a text of 200 characters is stored as 129 and ReadString returns 127 of
// them.
constexpr int kResultLimit = 127;

std::string Cut(const std::string& s, int limit) { return Copy(s, 1, limit); }

}  // namespace

// Constructed during static initialisation, so static initialisers in other source files must not
// rely on it.
TEnvironment Environment(keys::kSettingsFile);

TEnvironment::TEnvironment(std::string fileName) : m_strFileName(std::move(fileName)) {}

std::string TEnvironment::ReadString(const std::string& section, const std::string& key,
                                     const std::string& def) const {
  return Cut(ReadPrivateProfileString(Cut(section, kSectionLimit), Cut(key, kTextLimit), Cut(def, kTextLimit),
                                      m_strFileName),
             kResultLimit);
}

int TEnvironment::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return static_cast<int>(
      ReadPrivateProfileInt(Cut(section, kSectionLimit), Cut(key, kTextLimit), def, m_strFileName));
}

bool TEnvironment::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  return Write(section, key, Cut(value, kTextLimit));
}

std::string TEnvironment::ReadPath(const std::string& section, const std::string& key) const {
  return ReadPrivateProfileString(Cut(section, kSectionLimit), Cut(key, kTextLimit), "", m_strFileName);
}

bool TEnvironment::WritePath(const std::string& section, const std::string& key, const std::string& path) const {
  return Write(section, key, path);
}

// Emptying the message also lets Write record the next failure.
std::string TEnvironment::TakeWriteError() const { return std::exchange(m_strWriteError, std::string()); }

bool TEnvironment::Write(const std::string& section, const std::string& key, const std::string& value) const {
  // A line break would start a line of its own: a section or key nobody asked for.
  for (const std::string* text : {&section, &key, &value}) {
    if (!HasLineBreak(*text)) continue;
    if (m_strWriteError.empty())
      m_strWriteError = "The text '" + ShowLineBreaks(*text) + "' holds a line break and cannot be stored in " +
                        ProfileFilePath(m_strFileName) + ".";
    return false;
  }
  if (WritePrivateProfileString(Cut(section, kSectionLimit), Cut(key, kTextLimit), value, m_strFileName)) {
    m_toldErrors.clear();
    return true;
  }
  // A file that cannot be read is never rewritten (its lines would be lost): that is its fault.
  const std::string path = ProfileFilePath(m_strFileName);
  const std::string readError = PathExistsAt(path) ? ReadErrorText(path) : "";
  NoteWriteError(readError.empty() ? "Unable to write to " + path + "." : "Unable to read " + path + ": " + readError + ".");
  return false;
}

void TEnvironment::NoteWriteError(const std::string& message) const {
  // Told once: every later write fails the same way until the file is mended.
  if (m_strWriteError.empty() && m_toldErrors.insert(message).second) m_strWriteError = message;
}

}  // namespace qv
