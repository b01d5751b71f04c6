/*
 * Shows message boxes with a copy in the work log, and builds the texts for failed file operations
 * and the path of a file beside the program. The text builders show nothing themselves: their
 * result is for the caller to pass on.
 */
#include "shell/user_message.h"

#include "platform/file_system.h"
#include "platform/paths.h"

namespace qv {

int ShowUserMessage(WizardHost& host, TWorkLog& log, const std::string& text, const std::string& caption,
                    int flags) {
  const int result = host.MessageBox(text, caption, flags);
  // Logged once the modal box has closed; the button pressed is returned but not logged.
  log.WriteWorkLog("");
  log.WriteWorkLog("*** User Message ***");
  log.WriteWorkLog(text);
  return result;
}

std::string WriteFailureMessage(const std::string& target, const std::string& readOnlyMessage) {
  return FileExistsAt(target) ? readOnlyMessage : std::string(kDiskSpaceMessage);
}

std::string FileTooLargeMessage(const std::string& fileName) {
  return "The file '" + fileName + "' is larger than " + IntToStr(kTextFileSizeLimit / (1024 * 1024)) +
         " MB.  Quorvex does not prepare source files that large.";
}

std::string UnreadableFileMessage(const std::string& fileName) {
  // An empty reason drops the colon too, leaving a plain sentence.
  const std::string reason = ReadErrorText(fileName);
  return "Quorvex could not read the file '" + fileName + "'" + (reason.empty() ? "" : ": " + reason) + ".";
}

std::string NotRegularFileMessage(const std::string& role, const std::string& fileName) {
  return "The " + role + " '" + fileName + "' is not a regular file.";
}

std::string ProgramFilePath(const std::string& programDir, const std::string& name) {
  // Strips all trailing separators, so that exactly one is added below; a bare root shrinks to
  // nothing and gets its separator back.
  std::string dir = programDir;
  while (EndsWithSeparator(dir)) dir.pop_back();
  return dir + kPathSeparator + ExtractFileName(name);
}

std::string ProgramFilePath(const std::string& name) { return ProgramFilePath(ProgramDirectory(), name); }

}  // namespace qv
