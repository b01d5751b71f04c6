#pragma once
/// TProfilerWizard: the program's only window. An introduction page and four steps lead the
/// user to a prepared copy of a Delphi project; the form owns the preparation that does the
/// work and is the window host the preparation talks to.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt_help.h"
#include "platform/qt_open_dialog.h"
#include "preparation/choices.h"
#include "preparation/preparation.h"
#include "shell/environment.h"
#include "shell/program_layout.h"
#include "shell/wizard_host.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qv {

class TEnhancedBitmap;
class TRichStringGrid;

class TProfilerWizard : public QDialog, public WizardHost {
 public:
  /// What the form asks of the desktop, replaceable so that a test can answer it.
  struct THooks {
    /// The message box: text, caption, flags; returns the pressed button's code.
    std::function<int(const std::string&, const std::string&, int)> messageBox;
    THelpService::TOpener helpOpener;
    TOpenDialog::TRunner dialogRunner;  ///< runs every open dialog of the form
  };

  /// Creates the form (FormCreate runs): settings from environment, the work log, workspace
  /// and help beside programDir, parameters the command line without the program name.
  TProfilerWizard(const TEnvironment& environment, std::string programDir, std::vector<std::string> parameters,
                  THooks hooks = {});
  /// FormDestroy runs.
  ~TProfilerWizard() override;

  // --- Event handlers.
  void FormCreate();
  void FormActivate();
  /// key is a Qt key code; set to 0 when the form has handled it.
  void FormKeyDown(int& key);
  void FormDestroy();
  void FormClose();
  void m_cmdForwardClick();
  void m_cmdBackClick();
  void m_cmdCancelClick();
  void m_cmdHelpClick();
  void m_cmrProjectBrowseClick();
  void m_cboProjectNameChange();
  void m_cboOutputFileChange();
  void m_btnAddClick();
  void m_btnRemoveClick();
  void m_rsgSupportFilesClick();
  void m_rsgSupportFilesKeyDown(int& key);

  // --- Internal operations.
  void ParseCommandLine();
  void UpdateWizardButtons();
  void ShowNextPage();
  void ShowPreviousPage();
  void ShowIntroductionPage();
  void StackPages();
  void SetHourglassCursor(QWidget* control);
  void SetDefaultCursor(QWidget* control);
  /// Starts the results viewer beside the program on the destination file; it shows the
  /// results as soon as the program writes them.
  void StartResultsViewer();

  // --- WizardHost: what the preparation asks of the window.
  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  void ProcessMessages() override;
  void CloseWizard() override;
  void SetProgress(int value) override;
  void SetFileLabel(const std::string& text, bool repaintNow) override;
  std::optional<std::string> RunFindDelphiDialog(const std::string& initialDir,
                                                 const std::string& fileName) override;

  /// 0 for the introduction, 1 to 4 for the steps.
  int VisiblePage() const;
  /// True once the wizard has been closed (the program then ends with the current handler).
  bool Closed() const { return m_bClosed; }
  TPreparation& Preparation() { return m_prep; }
  const TWizardChoices& Choices() const { return m_choices; }

  // --- Controls, named as the form's controls are.
  QFrame* m_pnlIntroduction;
  TEnhancedBitmap* m_ebmpImage;
  TEnhancedBitmap* m_ebmpText;
  QLabel* m_lblIntroduction;
  QLabel* m_lblNotice;
  QPlainTextEdit* m_memLegalWarning;

  QFrame* m_pnlStep1;
  QLabel* m_lblStep1Directions;
  QLabel* m_lblStepOneDirections;
  QFrame* m_pnlProjectInformation;
  QLabel* m_lblProjectName;
  QComboBox* m_cboProjectName;
  QPushButton* m_cmrProjectBrowse;
  QLabel* m_lblProjectType;
  QComboBox* m_cboProjectType;
  QLabel* m_lblSupportFiles;
  TRichStringGrid* m_rsgSupportFiles;
  QPushButton* m_btnAdd;
  QPushButton* m_btnRemove;

  QFrame* m_pnlStep2;
  QLabel* m_lblStep2Directions;
  QLabel* m_lblStepTwoDirections;
  QFrame* m_pnlDestinationOptions;
  QLabel* m_lblOutputFile;
  QComboBox* m_cboOutputFile;
  QRadioButton* m_rbAppendToFile;
  QRadioButton* m_rbOverwriteFile;
  QFrame* m_pnlSortOptions;
  QLabel* m_lblSortMode;
  QComboBox* m_cboSortMode;
  QCheckBox* m_cbShowBreakdown;
  QCheckBox* m_cbIncludeUncalledFuncs;

  QFrame* m_pnlStep3;
  QLabel* m_lblStep3Directions;
  QLabel* m_lblStepThreeDirections;
  QFrame* m_pnlProgress;
  QProgressBar* m_pgProgress;
  QLabel* m_lblFileName;

  QFrame* m_pnlStep4;
  QLabel* m_lblStep4Directions;
  QLabel* m_lblStepFourDirections;
  QLabel* Label1;
  QCheckBox* m_cbOpenResults;  ///< start the results viewer on the destination after Finish

  QFrame* m_bvlSeparator;
  QPushButton* m_cmdHelp;
  QPushButton* m_cmdBack;
  QPushButton* m_cmdForward;
  QPushButton* m_cmdCancel;

  TOpenDialog m_dlgProject;
  TOpenDialog m_dlgSupportFiles;
  TOpenDialog m_dlgOpenDelphi;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Escape: the Cancel button, when it can be pressed.
  void reject() override;

 private:
  void CreateControls();
  QFrame* Page(int index) const;
  /// The widgets' values into the choices model, and back (without firing change handlers).
  void StoreChoices();
  void ShowChoices();
  void LoadProjectSettingsIntoControls();
  std::string ProjectText() const;
  std::string OutputText() const;
  void SetProjectText(const std::string& text);
  void FocusControl(QWidget* control);
  /// Runs a message box or dialog of the desktop; see changeEvent for what follows it.
  template <typename TRun>
  auto RunModal(TRun run);
  bool RunDialog(TOpenDialog& dialog);

  const TEnvironment& m_environment;
  std::vector<std::string> m_parameters;
  std::string m_strProgramDir;  ///< where the programs lie (the results viewer beside this one)
  THooks m_hooks;
  TProgramLayout m_layout;  ///< found once: the help and the preparation both need it
  THelpService m_help;
  TWizardChoices m_choices;
  TPreparation m_prep;
  bool m_bPreparing = false;  ///< PrepareProject is running: the choices model is the truth
  bool m_bClosed = false;
  bool m_bModalReturning = false;  ///< the next activation is the return from a box or dialog
  bool m_bDestroyed = false;
};

/// The form's font: "MS Sans Serif" 8 point where it exists, else the desktop's sans-serif.
QFont WizardFont();

}  // namespace qv
