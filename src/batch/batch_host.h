#pragma once
/// The window host of quorvex-prepare: messages on standard error, questions answered by the
/// command line, progress on standard error when it is a terminal, Ctrl-C as Cancel. The
/// Ctrl-C handler is in place from the program's start; every Ctrl-C is only noted, and the
/// first one becomes Cancel at the next point where the preparation looks for it.

#include <functional>
#include <optional>
#include <string>

#include "shell/wizard_host.h"

namespace qv {

class BatchHost : public WizardHost {
 public:
  /// The BIN-directory question is answered No: --delphi-bin names the directory beforehand.
  BatchHost();
  ~BatchHost() override;

  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  /// Where a pending Ctrl-C becomes a Cancel click.
  void ProcessMessages() override;
  void CloseWizard() override { m_bClosed = true; }
  void SetProgress(int value) override;
  void SetFileLabel(const std::string& text, bool repaintNow) override;
  std::optional<std::string> RunFindDelphiDialog(const std::string& initialDir, const std::string& fileName) override;

  /// What Cancel does; run once, at the first ProcessMessages after Ctrl-C.
  std::function<void()> m_onCancel;
  /// The text the batch runner prints for a message box's text (the same when unset).
  std::function<std::string(const std::string&)> m_batchText;
  /// Prints one line "Quorvex for Delphi: text" on standard error.
  void Notice(const std::string& text);
  /// From here on a Ctrl-C is no longer noted: the run's outcome has been decided.
  static void HoldInterrupts();
  bool Closed() const { return m_bClosed; }
  /// Ends a progress line on the terminal.
  void EndProgress();

 private:
  void ShowProgress();

  bool m_bClosed = false;
  bool m_bCancelHandled = false;
  bool m_bTerminal = false;
  bool m_bProgressShown = false;
  int m_iProgress = 0;
  std::string m_strLabel;
};

}  // namespace qv
