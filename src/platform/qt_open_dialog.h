#pragma once
/// The open dialog of the window half of the platform: the Windows dialog's properties (title,
/// "Text|pattern" filter pairs, default extension, initial directory, file name) over a Qt
/// file dialog. The way it is run can be replaced, so that a test can answer it.

#include <QStringList>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace qv {

class TOpenDialog {
 public:
  /// Runs the dialog; the chosen file's full path, or nothing when it was cancelled.
  using TRunner = std::function<std::optional<std::string>(const TOpenDialog&)>;

  std::string Title;
  /// Windows form: "Text|pattern|Text|pattern", patterns within a pair separated by ';'.
  std::string Filter;
  int FilterIndex = 1;  ///< 1-based, as on Windows
  std::string DefaultExt;
  std::string InitialDir;
  std::string FileName;  ///< the proposed name before, the chosen file after a confirmed run

  /// Runs the dialog; on confirmation FileName holds the chosen file and the result is true.
  bool Execute();
  /// Replaces the Qt dialog by runner (an empty runner brings the Qt dialog back).
  void SetRunner(TRunner runner) { m_runner = std::move(runner); }
  /// The owner the Qt dialog is centred on.
  void SetOwner(QWidget* owner) { m_pOwner = owner; }

  /// The filter pairs as Qt name filters: "Text (pattern pattern)".
  QStringList NameFilters() const;
  /// The default extension as a Qt default suffix ("*.dpr" -> "dpr", "*.*" -> none).
  QString DefaultSuffix() const;

 private:
  std::optional<std::string> RunQtDialog() const;

  TRunner m_runner;
  QWidget* m_pOwner = nullptr;
};

}  // namespace qv
