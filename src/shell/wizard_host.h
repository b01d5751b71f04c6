#pragma once
/// The one seam between the preparation and a window: what the preparation asks of
/// whichever front end runs it (the Qt wizard, the batch runner, a test script).

#include <optional>
#include <string>

namespace qv {

/// Message-box style flags and results, with the Windows values.
inline constexpr int kMbOk = 0;
inline constexpr int kMbIconWarning = 48;      ///< OK button, exclamation icon
inline constexpr int kMbYesNoWarning = 52;     ///< Yes and No buttons, exclamation icon
inline constexpr int kMbIconInformation = 64;  ///< OK button, information icon
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

/// The caption of every message box.
inline constexpr const char* kMessageCaption = "Quorvex for Delphi";

class WizardHost {
 public:
  virtual ~WizardHost() = default;
  /// A modal message box; returns the pressed button's code.
  virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
  /// Lets the window handle pending events; the Cancel button's handler may run inside.
  virtual void ProcessMessages() = 0;
  /// Closes the wizard; the program ends once the current handler has returned.
  virtual void CloseWizard() = 0;
  /// The step-3 gauge, 0 to 100.
  virtual void SetProgress(int value) = 0;
  /// The step-3 file-name label; repaintNow paints it before returning.
  virtual void SetFileLabel(const std::string& text, bool repaintNow) = 0;
  /// The "Find Delphi" open dialog; the chosen file, or nothing when it was cancelled.
  virtual std::optional<std::string> RunFindDelphiDialog(const std::string& initialDir,
                                                         const std::string& fileName) = 0;
};

}  // namespace qv
