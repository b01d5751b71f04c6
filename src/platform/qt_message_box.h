#pragma once
/// The modal message box of the window half of the platform, with the Windows style flags.

#include <string>

namespace qv {

/// A modal box without owner window: flags 0 (OK), 48 (OK, warning icon), 64 (OK, information
/// icon), 52 (Yes/No, warning icon). Returns 1 (OK), 6 (Yes) or 7 (No).
int ShowPlatformMessageBox(const std::string& text, const std::string& caption, int flags);

/// The text as the box shows it: every CR LF, LF CR and lone CR becomes one line break.
std::string MessageBoxDisplayText(const std::string& text);

}  // namespace qv
