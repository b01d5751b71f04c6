#pragma once
/// The one message-box operation, and the path of a file beside the program.

#include <string>

#include "shell/wizard_host.h"
#include "shell/work_log.h"

namespace qv {

/// Shows the box through the host, then logs an empty line, "*** User Message ***" and the text.
int ShowUserMessage(WizardHost& host, TWorkLog& log, const std::string& text, const std::string& caption,
                    int flags);

/// The two failure messages of a copy or save into the workspace: the target exists, or not.
inline constexpr const char* kReadOnlyOrDiskSpaceMessage =
    "The specified file is marked as read-only or there is insufficent disk space to copy files.";
inline constexpr const char* kDiskSpaceMessage = "Insufficient disk space to copy files.  ";

/// The message for a failed copy or save to target: readOnlyMessage when the target exists
/// (it could not be replaced), otherwise the disk-space message.
std::string WriteFailureMessage(const std::string& target,
                                const std::string& readOnlyMessage = kReadOnlyOrDiskSpaceMessage);

/// A file the preparation has to read exceeds the size the loaders accept.
std::string FileTooLargeMessage(const std::string& fileName);
/// A file the preparation has to copy exists but cannot be read, and the system's reason.
std::string UnreadableFileMessage(const std::string& fileName);
/// A file the preparation has to read is a directory, a FIFO, a socket or a device; role
/// says which file it is ("support file").
std::string NotRegularFileMessage(const std::string& role, const std::string& fileName);

/// The file-name part of name joined to programDir (one separator between them).
std::string ProgramFilePath(const std::string& programDir, const std::string& name);
/// The same beside the running executable.
std::string ProgramFilePath(const std::string& name);

}  // namespace qv
