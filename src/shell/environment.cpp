#include "shell/environment.h"

#include "platform/ini_file.h"
#include "platform/strings.h"

namespace qv {

namespace {

// Each argument passes through a fixed character buffer before the platform call.
constexpr int kSectionLimit = 255;
constexpr int kTextLimit = 129;
constexpr int kResultLimit = 127;

std::string Cut(const std::string& s, int limit) { return Copy(s, 1, limit); }

}  // namespace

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

void TEnvironment::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  WritePrivateProfileString(Cut(section, kSectionLimit), Cut(key, kTextLimit), Cut(value, kTextLimit),
                            m_strFileName);
}

}  // namespace qv
