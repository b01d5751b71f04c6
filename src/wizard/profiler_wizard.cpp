/*
 * Builds the five-page wizard window from controls at fixed positions and leads the user from the
 * introduction to the start of Delphi. The answers live twice, in the controls and in m_choices:
 * StoreChoices copies them into the model and ShowChoices copies them back, and code that reads or
 * changes the model has to run between the two. m_prep does the preparation and gets this object
 * as its host for messages, progress and closing. The controls must exist before FormCreate fills
 * them, and closing goes through CloseWizard, which saves the settings once.
 */
#include "wizard/profiler_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <cstdio>
#include <iterator>

#include "platform/file_system.h"
#include "preparation/lazarus_project.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/qt_message_box.h"
#include "platform/qt_text.h"
#include "platform/strings.h"
#include "shell/qt_for_each_control.h"
#include "wizard/artwork.h"
#include "wizard/enhanced_bitmap.h"
#include "wizard/rich_string_grid.h"
#include "wizard/wizard_options.h"

namespace qv {

namespace {

constexpr int kClientWidth = 468;
constexpr int kClientHeight = 298;
constexpr int kPageWidth = 466;
// A page ends at 257, just above the separator line at 258. The buttons below it run from 267 to
// 290 in a window 298 high.
constexpr int kPageHeight = 257;

// The values are positions as well as names: they index the array in Page and the help contexts,
// and page + 1 is the page that follows. A new page has to be put in the same place in all of
// them.
enum TPage { kIntroduction, kStep1, kStep2, kStep3, kStep4 };

// One help topic for each TPage value, in the same order, looked up with the visible page.
constexpr int kHelpContexts[] = {1001, 1002, 1003, 1004, 1005};

const char* const kCaption = "Quorvex for Delphi v1.2";
const char* const kNextCaption = "&Next >";
const char* const kFinishCaption = "&Finish";

const char* const kIntroductionText =
    "This wizard will guide you through the process of profiling your Borland Delphi application.  Please "
    "provide all of the requested information as you are guided through the following simple steps.";
const char* const kNoticeText =
    "Your own files are only read: Quorvex prepares a copy of the project and leaves the original as it is.";
const char* const kLegalWarningText =
    "Warning: Quorvex for Delphi is protected by copyright law. You may not copy, lend, sell or pass on this "
    "program or any part of it, except as your licence allows. Copies made or handed on without permission "
    "will be pursued under civil and criminal law.";

/// The current local date and time: the short date format, one blank, the long time format
/// (without a time zone, which the long format of some locales carries).
std::string NowText() {
  const QLocale locale = QLocale::system();
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // The pattern takes the zone letters together with the blanks before them, so "HH:mm:ss t"
  // becomes "HH:mm:ss".
  timeFormat.remove(QRegularExpression("\\s*\\bt+\\b"));
  const QDateTime now = QDateTime::currentDateTime();
  return FromQString(locale.toString(now.date(), QLocale::ShortFormat) + ' ' +
                     locale.toString(now.time(), timeFormat.trimmed()));
}

/// The directory part as a dialog's initial directory: a final separator is dropped unless
/// it follows a drive colon or is the root itself.
std::string DialogDirectory(const std::string& path) {
  std::string dir = ExtractFilePath(path);
  // "/work/app/" becomes "/work/app", while "C:\" and "/" stay whole. The length test also keeps
  // the look at the last character but one inside the string.
  if (dir.size() > 1 && EndsWithSeparator(dir) && dir[dir.size() - 2] != ':') dir.pop_back();
  return dir;
}

// The parent owns the new label, as it does the controls of the other helpers here, so nothing in
// this code deletes them.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect, bool wrap = false,
                  bool bold = false) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(rect);
  label->setWordWrap(wrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

/// A label whose accelerator moves the focus to buddy.
QLabel* MakeBuddyLabel(QWidget* parent, const char* name, const char* text, const QRect& rect, QWidget* buddy,
                       bool wrap = false) {
  QLabel* label = MakeLabel(parent, name, text, rect, wrap);
  // The buddy must exist already, which is why CreateControls makes each field before the label
  // that belongs to it.
  label->setBuddy(buddy);
  return label;
}

QFrame* MakeFrame(QWidget* parent, const char* name, const QRect& rect, int style) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setGeometry(rect);
  frame->setFrameStyle(style);
  return frame;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const QRect& rect) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(rect);
  return button;
}

template <typename TButton>
TButton* MakeChoice(QWidget* parent, const char* name, const char* caption, const QRect& rect, bool checked) {
  auto* button = new TButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(rect);
  button->setChecked(checked);
  return button;
}

/// A step page: its panel, the bold heading and the directions under the heading.
QFrame* MakeStepPage(QWidget* form, const char* name, QLabel*& heading, const char* headingName,
                     const char* headingText, QLabel*& directions, const char* directionsName,
                     const char* directionsText, int directionsHeight) {
  // The step pages share one rectangle and lie on top of each other; which one is seen depends on
  // show and hide alone. The heading and directions are handed back through the reference
  // parameters, so that the caller can keep them in its members.
  QFrame* page = MakeFrame(form, name, QRect(0, 0, kPageWidth, kPageHeight), QFrame::NoFrame);
  heading = MakeLabel(page, headingName, headingText, QRect(8, 8, 450, 16), false, true);
  directions = MakeLabel(page, directionsName, directionsText, QRect(8, 30, 450, directionsHeight), true);
  return page;
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QRect& rect, bool editable) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setGeometry(rect);
  combo->setEditable(editable);
  // The program decides what enters a recent list, never the Enter key.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  // What is typed stays as typed: no completion from the list.
  if (editable) combo->setCompleter(nullptr);
  return combo;
}

StringList ComboItems(const QComboBox* combo) {
  StringList items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(FromQString(combo->itemText(i)));
  return items;
}

/// The combo box shows the choice; the text is only set when it differs, so that typing keeps
/// its cursor position.
void ShowComboChoice(QComboBox* combo, const TComboChoice& choice) {
  // Without the blocker, filling the list would send the combo box's own change signals, as if its
  // content had been edited.
  const QSignalBlocker blocker(combo);
  if (ComboItems(combo) != choice.items) {
    combo->clear();
    for (const auto& item : choice.items) combo->addItem(ToQString(item));
  }
  // Filling an empty combo box selects its first item and puts it into the edit line, so the
  // wanted text is compared and set after the items.
  const QString text = ToQString(choice.text);
  if (combo->currentText() != text) combo->setEditText(text);
}

void SelectItem(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  // An index outside the list selects nothing: 7 in a list of 3 becomes -1, and so does a negative
  // value.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void FillList(QComboBox* combo, const char* const* entries, int count) {
  const QSignalBlocker blocker(combo);
  combo->clear();
  for (int i = 0; i < count; ++i) combo->addItem(entries[i]);
}

}  // namespace

// Falls back to the general system font at the same 8 points. The control rectangles are fixed and
// do not grow with the text, so a larger font would be cut off.
QFont WizardFont() {
  if (QFontDatabase::families().contains("MS Sans Serif")) return QFont("MS Sans Serif", 8);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

// m_help and m_prep take their directories from m_layout, so the class must declare m_layout
// before them. The hooks are stored first and then handed to the help and the three dialogs,
// before FormCreate runs and may already open a message.
TProfilerWizard::TProfilerWizard(const TEnvironment& environment, std::string programDir,
                                 std::vector<std::string> parameters, THooks hooks)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_environment(environment),
      m_parameters(std::move(parameters)),
      m_strProgramDir(IncludeTrailingSeparator(programDir)),
      m_hooks(std::move(hooks)),
      m_layout(ProgramLayoutFor(programDir)),
      m_help(m_layout.DocDir),
      m_prep(*this, m_choices, environment, m_layout.DataDir) {
  CreateDataDirectory(m_layout);
  m_prep.SetLibraryDir(m_layout.LibraryDir);
  m_help.SetOpener(m_hooks.helpOpener);
  m_dlgProject.SetRunner(m_hooks.dialogRunner);
  m_dlgSupportFiles.SetRunner(m_hooks.dialogRunner);
  m_dlgOpenDelphi.SetRunner(m_hooks.dialogRunner);
  CreateControls();
  FormCreate();
}

// The filter sits on the application object, which must still exist here; main creates it before
// the wizard, so it is destroyed after it. FormDestroy then writes the end of the run to the log.
TProfilerWizard::~TProfilerWizard() {
  qApp->removeEventFilter(this);
  FormDestroy();
}

// Makes the controls page by page at fixed pixel positions and connects the events at the very
// end, so that the first values set here call no handler.
void TProfilerWizard::CreateControls() {
  setObjectName("ProfilerWizard");
  setWindowTitle(kCaption);
  setFont(WizardFont());
  setFixedSize(kClientWidth, kClientHeight);
  setSizeGripEnabled(false);
  // Key preview: the form sees every key of its controls before they do.
  qApp->installEventFilter(this);

  const int etched = QFrame::Box | QFrame::Sunken;

  // Introduction.
  m_pnlIntroduction = MakeFrame(this, "m_pnlIntroduction", QRect(0, 0, kPageWidth, kPageHeight), QFrame::NoFrame);
  m_ebmpImage = new TEnhancedBitmap(m_pnlIntroduction);
  m_ebmpImage->setObjectName("m_ebmpImage");
  m_ebmpImage->setGeometry(8, 8, 140, 241);
  m_ebmpImage->SetBitmap(IntroductionArtwork());
  // Both pictures have a silver ground, while the control starts out with white as its transparent
  // colour. Without this call the silver would be drawn as an ordinary colour.
  m_ebmpImage->SetTransparentColor(kArtworkTransparent);
  m_ebmpText = new TEnhancedBitmap(m_pnlIntroduction);
  m_ebmpText->setObjectName("m_ebmpText");
  m_ebmpText->setGeometry(160, 8, 298, 48);
  m_ebmpText->SetBitmap(TitleGraphic());
  m_ebmpText->SetTransparentColor(kArtworkTransparent);
  m_lblIntroduction =
      MakeLabel(m_pnlIntroduction, "m_lblIntroduction", kIntroductionText, QRect(160, 64, 298, 56), true);
  m_lblNotice = MakeLabel(m_pnlIntroduction, "m_lblNotice", kNoticeText, QRect(160, 128, 298, 28), true);
  m_memLegalWarning = new QPlainTextEdit(kLegalWarningText, m_pnlIntroduction);
  m_memLegalWarning->setObjectName("m_memLegalWarning");
  m_memLegalWarning->setGeometry(156, 164, 306, 86);
  m_memLegalWarning->setReadOnly(true);
  m_memLegalWarning->setFrameStyle(QFrame::NoFrame);
  // Without focus, frame and scroll bars the memo looks like a paragraph of the page and stays out
  // of the Tab order.
  m_memLegalWarning->setFocusPolicy(Qt::NoFocus);
  m_memLegalWarning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_memLegalWarning->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  {
    QPalette palette = m_memLegalWarning->palette();
    // The base colour is the ground of a text edit; taking the window colour for it lets the memo
    // blend into the page.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_memLegalWarning->setPalette(palette);
  }

  // Step 1.
  m_pnlStep1 = MakeStepPage(this, "m_pnlStep1", m_lblStep1Directions, "m_lblStep1Directions",
                            "Step 1:  Project Information", m_lblStepOneDirections, "m_lblStepOneDirections",
                            "The first thing that Quorvex needs is some information about the project that you "
                            "want to profile.  In this step, you must provide the name of the project, and its type.",
                            42);
  m_pnlProjectInformation = MakeFrame(m_pnlStep1, "m_pnlProjectInformation", QRect(6, 78, 454, 170), etched);
  m_cboProjectName = MakeCombo(m_pnlProjectInformation, "m_cboProjectName", QRect(92, 12, 328, 21), true);
  m_lblProjectName = MakeBuddyLabel(m_pnlProjectInformation, "m_lblProjectName", "Delphi &Project:",
                                    QRect(8, 16, 82, 16), m_cboProjectName);
  m_cmrProjectBrowse = MakeButton(m_pnlProjectInformation, "m_cmrProjectBrowse", "...", QRect(424, 12, 22, 21));
  // The button can be clicked but is passed over by Tab.
  m_cmrProjectBrowse->setFocusPolicy(Qt::ClickFocus);
  // Buttons in a dialog are auto-default: with the focus left here after a click, Enter would open
  // the file dialog again instead of pressing Next.
  m_cmrProjectBrowse->setAutoDefault(false);
  m_cboProjectType = MakeCombo(m_pnlProjectInformation, "m_cboProjectType", QRect(92, 40, 160, 21), false);
  m_lblProjectType = MakeBuddyLabel(m_pnlProjectInformation, "m_lblProjectType", "Project &Type:",
                                    QRect(8, 44, 82, 16), m_cboProjectType);
  m_rsgSupportFiles = new TRichStringGrid(m_pnlProjectInformation);
  m_rsgSupportFiles->setObjectName("m_rsgSupportFiles");
  m_rsgSupportFiles->setGeometry(92, 68, 356, 67);
  m_lblSupportFiles = MakeBuddyLabel(m_pnlProjectInformation, "m_lblSupportFiles", "Additional &Support Files:",
                                     QRect(8, 70, 82, 32), m_rsgSupportFiles, true);
  m_btnAdd = MakeButton(m_pnlProjectInformation, "m_btnAdd", "&Add...", QRect(92, 141, 70, 20));
  m_btnRemove = MakeButton(m_pnlProjectInformation, "m_btnRemove", "&Remove", QRect(168, 141, 70, 20));
  // The list starts empty, so there is nothing to remove yet. Adding a file or clicking a row
  // enables the button.
  m_btnRemove->setEnabled(false);

  // Step 2.
  m_pnlStep2 = MakeStepPage(this, "m_pnlStep2", m_lblStep2Directions, "m_lblStep2Directions",
                            "Step 2:  Output Options", m_lblStepTwoDirections, "m_lblStepTwoDirections",
                            "Next, you must decide how you wish for the resulting profile information to be "
                            "tabulated, and where to be place it when your program completes its execution.",
                            42);
  m_pnlDestinationOptions = MakeFrame(m_pnlStep2, "m_pnlDestinationOptions", QRect(6, 78, 454, 82), etched);
  m_cboOutputFile = MakeCombo(m_pnlDestinationOptions, "m_cboOutputFile", QRect(102, 12, 344, 21), true);
  m_lblOutputFile = MakeBuddyLabel(m_pnlDestinationOptions, "m_lblOutputFile", "Destination &File:",
                                   QRect(8, 16, 92, 16), m_cboOutputFile);
  // The two radio buttons exclude each other because they have the same parent. ShowChoices has to
  // lift that for a moment to show a stored state.
  m_rbAppendToFile = MakeChoice<QRadioButton>(m_pnlDestinationOptions, "m_rbAppendToFile",
                                              "&Append Results to Destination File if it Exists",
                                              QRect(8, 39, 438, 18), true);
  m_rbOverwriteFile = MakeChoice<QRadioButton>(m_pnlDestinationOptions, "m_rbOverwriteFile",
                                               "&Overwrite Destination File if it Exists", QRect(8, 58, 438, 18),
                                               false);
  m_pnlSortOptions = MakeFrame(m_pnlStep2, "m_pnlSortOptions", QRect(6, 166, 454, 82), etched);
  m_cboSortMode = MakeCombo(m_pnlSortOptions, "m_cboSortMode", QRect(102, 12, 280, 21), false);
  m_lblSortMode = MakeBuddyLabel(m_pnlSortOptions, "m_lblSortMode", "&Sort Results By:", QRect(8, 16, 92, 16),
                                 m_cboSortMode);
  m_cbShowBreakdown = MakeChoice<QCheckBox>(m_pnlSortOptions, "m_cbShowBreakdown",
                                            "Show B&reakdown of Called Functions", QRect(8, 39, 438, 18), false);
  m_cbIncludeUncalledFuncs = MakeChoice<QCheckBox>(m_pnlSortOptions, "m_cbIncludeUncalledFuncs",
                                                   "Include &Uncalled Functions in Output", QRect(8, 58, 438, 18),
                                                   true);

  // Step 3.
  m_pnlStep3 = MakeStepPage(this, "m_pnlStep3", m_lblStep3Directions, "m_lblStep3Directions",
                            "Step 3:  Preparing Your Application", m_lblStepThreeDirections,
                            "m_lblStepThreeDirections",
                            "Quorvex will now prepare your application to be profiled.  This may take a minute, "
                            "depending upon the size of your project.  ",
                            42);
  m_pnlProgress = MakeFrame(m_pnlStep3, "m_pnlProgress", QRect(8, 112, 450, 24), QFrame::Panel | QFrame::Sunken);
  m_pgProgress = new QProgressBar(m_pnlProgress);
  m_pgProgress->setObjectName("m_pgProgress");
  // The bar lies 2 pixels inside its sunken frame on each side: 450 - 4 = 446 wide and 24 - 4 = 20
  // high.
  m_pgProgress->setGeometry(2, 2, 446, 20);
  m_pgProgress->setRange(0, 100);
  m_pgProgress->setValue(0);
  m_pgProgress->setAlignment(Qt::AlignCenter);
  m_lblFileName = MakeLabel(m_pnlStep3, "m_lblFileName", "", QRect(8, 142, 450, 16));

  // Step 4.
  m_pnlStep4 = MakeStepPage(this, "m_pnlStep4", m_lblStep4Directions, "m_lblStep4Directions", "Step 4:  Execution",
                            m_lblStepFourDirections, "m_lblStepFourDirections",
                            "Your application is now ready to be profiled.  ", 16);
  Label1 = MakeLabel(m_pnlStep4, "Label1",
                     "Click on Finish to enter the Delphi IDE, where the application can be compiled and executed "
                     "normally.  When the application completed its execution, profiling results will be placed in "
                     "the specified output file.",
                     QRect(8, 54, 450, 56), true);
  // This box is not part of m_choices. It is read directly when Finish is pressed and starts
  // checked each time the wizard is opened.
  m_cbOpenResults = MakeChoice<QCheckBox>(m_pnlStep4, "m_cbOpenResults", "&Open the results in the viewer",
                                          QRect(8, 116, 450, 17), true);

  // Bevel and button bar.
  m_bvlSeparator = MakeFrame(this, "m_bvlSeparator", QRect(8, 258, 452, 2), QFrame::HLine | QFrame::Sunken);
  m_cmdHelp = MakeButton(this, "m_cmdHelp", "Help", QRect(8, 267, 75, 23));
  m_cmdBack = MakeButton(this, "m_cmdBack", "< &Back", QRect(217, 267, 75, 23));
  m_cmdForward = MakeButton(this, "m_cmdForward", kNextCaption, QRect(292, 267, 75, 23));
  m_cmdForward->setDefault(true);
  m_cmdCancel = MakeButton(this, "m_cmdCancel", "Cancel", QRect(385, 267, 75, 23));

  // Tab order of step 1, then the button bar.
  setTabOrder(m_cboProjectName, m_cboProjectType);
  setTabOrder(m_cboProjectType, m_rsgSupportFiles);
  setTabOrder(m_rsgSupportFiles, m_btnAdd);
  setTabOrder(m_btnAdd, m_btnRemove);

  // The open dialogs.
  m_dlgProject.Title = "Open";
  m_dlgProject.Filter = "Delphi Project File|*.dpr|Lazarus Project File|*.lpi;*.lpr|All Files|*.*";
  m_dlgProject.DefaultExt = "*.dpr";
  m_dlgProject.SetOwner(this);
  m_dlgSupportFiles.Title = "Add Support Files";
  m_dlgSupportFiles.Filter =
      "Help Files (*.hlp)|*.hlp|INI Files (*.ini)|*.ini|Report Files (*.rpt)|*.rpt|Text Files (*.txt)|*.txt|All "
      "Files (*.*)|*.*";
  m_dlgSupportFiles.FilterIndex = 1;
  m_dlgSupportFiles.DefaultExt = "*.*";
  m_dlgSupportFiles.SetOwner(this);
  m_dlgOpenDelphi.Title = "Find Delphi";
  m_dlgOpenDelphi.Filter = "Borland Delphi Compiler|DCC32.EXE";
  m_dlgOpenDelphi.DefaultExt = "*.exe";
  m_dlgOpenDelphi.SetOwner(this);

  // Events. Typing and choosing from the list are edits; text set by the program is not.
  connect(m_cmdForward, &QPushButton::clicked, this, [this] { m_cmdForwardClick(); });
  connect(m_cmdBack, &QPushButton::clicked, this, [this] { m_cmdBackClick(); });
  connect(m_cmdCancel, &QPushButton::clicked, this, [this] { m_cmdCancelClick(); });
  connect(m_cmdHelp, &QPushButton::clicked, this, [this] { m_cmdHelpClick(); });
  connect(m_cmrProjectBrowse, &QPushButton::clicked, this, [this] { m_cmrProjectBrowseClick(); });
  connect(m_btnAdd, &QPushButton::clicked, this, [this] { m_btnAddClick(); });
  connect(m_btnRemove, &QPushButton::clicked, this, [this] { m_btnRemoveClick(); });
  // The edit line exists because this combo box was made editable; for a plain drop-down list
  // lineEdit() returns null.
  connect(m_cboProjectName->lineEdit(), &QLineEdit::textEdited, this, [this] { m_cboProjectNameChange(); });
  connect(m_cboProjectName, &QComboBox::activated, this, [this] { m_cboProjectNameChange(); });
  connect(m_cboOutputFile->lineEdit(), &QLineEdit::textEdited, this, [this] { m_cboOutputFileChange(); });
  connect(m_cboOutputFile, &QComboBox::activated, this, [this] { m_cboOutputFileChange(); });
  m_rsgSupportFiles->OnClick = [this] { m_rsgSupportFilesClick(); };
  m_rsgSupportFiles->OnKeyDown = [this](int& key) { m_rsgSupportFilesKeyDown(key); };
}

// --- Creation and destruction.

void TProfilerWizard::FormCreate() {
  // The order of the steps counts from here on: the log is opened before the first line is
  // written, the lists are filled before a choice is shown in them, and the command line is read
  // last so that it overrides what was remembered.
  m_prep.ResetRun();
  m_prep.StartWorkLog(false);
  m_prep.WriteWorkLog("*** Quorvex Starting at " + NowText() + " ***");
  m_prep.WriteWorkLog("");

  const int left = m_environment.ReadInteger(keys::kDefaults, keys::kFormLeft, -1);
  const int top = m_environment.ReadInteger(keys::kDefaults, keys::kFormTop, -1);
  // A missing entry reads as -1, and one negative value is enough to have the window centred
  // instead.
  if (left >= 0 && top >= 0) {
    move(left, top);
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Half the window size is taken off the centre of the usable area. For an area of 1920 by 1040
    // at 0, 0 the centre is 959, 519 and the window goes to 725, 370.
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }

  // Both lists must be filled before ShowChoices, because SelectItem turns an index beyond the end
  // of a list into no selection.
  FillList(m_cboProjectType, kProjectTypes, static_cast<int>(std::size(kProjectTypes)));
  FillList(m_cboSortMode, kSortModes, static_cast<int>(std::size(kSortModes)));

  LoadRecentList(m_environment, keys::kProjects, m_choices.m_cboProjectName, true);
  LoadRecentList(m_environment, keys::kOutput, m_choices.m_cboOutputFile, false);
  // The default name fills in only when the recent list has given no destination.
  if (m_choices.m_cboOutputFile.text.empty()) m_choices.m_cboOutputFile.text = DefaultOutputFile();
  // The settings belong to a project, so the recent list must have put its name into m_choices
  // first.
  LoadProjectSettings(m_environment, m_choices);
  ShowChoices();

  m_lblFileName->setText("");

  // ProjectText reads the control, not the model, and therefore gives the remembered project only
  // after ShowChoices.
  m_dlgProject.InitialDir = DialogDirectory(ProjectText());
  m_dlgSupportFiles.InitialDir = m_dlgProject.InitialDir;

  // The first page has not been shown explicitly yet, but VisiblePage answers with the
  // introduction in this state too, so the buttons are set for the right page.
  UpdateWizardButtons();
  ShowIntroductionPage();
  StackPages();

  ParseCommandLine();
  m_prep.WriteWorkLog("");
  // A project on the command line saves the user the introduction: this one click moves on to step
  // 1. It happens inside the constructor, before the window is shown.
  if (m_prep.State().m_bAutoAdvance) m_cmdForwardClick();
}

// The flag makes a second call do nothing, so the closing lines enter the log once. Stopping the
// log comes last, after those lines.
void TProfilerWizard::FormDestroy() {
  if (m_bDestroyed) return;
  m_bDestroyed = true;
  m_prep.WriteWorkLog("");
  m_prep.WriteWorkLog("*** Quorvex - End Run at " + NowText() + " ***");
  m_prep.WriteWorkLog("");
  m_prep.WorkLog().Stop();
}

// Saves what the next start needs. The program directory and window position are written at each
// close, but the project's own settings only once a preparation has been started, so looking
// through the pages and cancelling does not change them.
void TProfilerWizard::FormClose() {
  // While a preparation runs the model holds what it has changed (recent lists, destination).
  if (!m_bPreparing) StoreChoices();
  m_environment.WritePath(keys::kInstall, keys::kRootDir, m_prep.ProgramDir());
  m_environment.WriteString(keys::kDefaults, keys::kFormLeft, IntToStr(x()));
  m_environment.WriteString(keys::kDefaults, keys::kFormTop, IntToStr(y()));
  if (m_prep.State().m_bPreparationStarted) SaveProjectSettings(m_environment, m_choices);
  // The write error is asked for after the writes above, so one message covers whichever of them
  // failed.
  if (const std::string error = m_environment.TakeWriteError(); !error.empty())
    m_prep.ShowUserMessage(error, kMessageCaption, kMbIconWarning);
}

// Puts the focus on the Next button when the window becomes active. changeEvent leaves this call
// out for the activation that follows a message box or dialog, where a handler may have placed the
// focus on a field.
void TProfilerWizard::FormActivate() { m_cmdForward->setFocus(Qt::ActiveWindowFocusReason); }

// Setting key to 0 tells eventFilter that the key has been used up; it then keeps the key from the
// focused control.
void TProfilerWizard::FormKeyDown(int& key) {
  if (key == Qt::Key_F1) {
    key = 0;
    m_cmdHelpClick();
  }
}

// An argument without a leading dash names the project, and one with a dash is looked up as a
// switch. With two projects the later one stays in the field. Switches are collected during the
// loop and applied after it, because loading a project's settings also changes the project type.
void TProfilerWizard::ParseCommandLine() {
  if (m_parameters.empty()) {
    m_prep.WriteWorkLog("No command line parameters passed.");
  } else {
    m_prep.WriteWorkLog("Command line parameters:");
    std::string line;
    for (const auto& parameter : m_parameters) line += Trim(parameter) + " ";
    m_prep.WriteWorkLog(line);
  }

  // A switch wins over the type remembered for the project, wherever it stands.
  TWizardSwitches switches;
  for (const auto& raw : m_parameters) {
    const std::string parameter = Trim(raw);
    if (parameter.empty()) continue;  // an empty argument names nothing
    if (parameter[0] != '-') {
      // A Lazarus project keeps its .lpi, or its main source with the .lpi beside it.
      SetProjectText(LazarusProjectFileOf(ExpandFileName(parameter)).empty() ? ChangeFileExt(parameter, ".dpr")
                                                                            : parameter);
      // The project's own choices, not those of the recent project shown before: pressing on
      // must not write into another project's results file.
      LoadProjectSettingsIntoControls();
      // This is only noted here; FormCreate acts on it after the whole command line has been read.
      m_prep.SetAutoAdvance();
      continue;
    }
    // Switches are compared in lower case, so capitals make no difference.
    const std::string lowered = LowerCase(parameter);
    std::string error;
    const TOption<TWizardSwitches>* option = FindOption(WizardOptionTable(), lowered);
    // An unknown or refused switch brings up a message, and the loop carries on with the arguments
    // after it.
    if (!option || !option->set(switches, lowered, "", error))
      m_prep.ShowUserMessage("Invalid command line switch: " + lowered, kMessageCaption, kMbIconWarning);
  }
  // Adding the flag keeps the other window states. The window is not shown yet and will come up
  // minimized.
  if (switches.hide) setWindowState(windowState() | Qt::WindowMinimized);
  // A negative type means that no switch has chosen one, and the type loaded with the project
  // stays.
  if (switches.projectType >= 0) SelectItem(m_cboProjectType, switches.projectType);
}

// --- Pages and buttons.

QFrame* TProfilerWizard::Page(int index) const {
  // The order must match TPage. The index is not checked here, so callers have to stay between
  // kIntroduction and kStep4.
  QFrame* const pages[] = {m_pnlIntroduction, m_pnlStep1, m_pnlStep2, m_pnlStep3, m_pnlStep4};
  return pages[index];
}

// The pages themselves hold the current position; there is no separate page counter. isHidden
// looks at the page alone, so the answer is also right while the window is not on the screen, as
// during the automatic step in FormCreate.
int TProfilerWizard::VisiblePage() const {
  for (int page = kIntroduction; page <= kStep4; ++page)
    if (!Page(page)->isHidden()) return page;
  // With every page hidden the introduction is taken as the current one.
  return kIntroduction;
}

// Sets the starting state that VisiblePage relies on: exactly one page is not hidden.
void TProfilerWizard::ShowIntroductionPage() {
  m_pnlIntroduction->show();
  for (int page = kStep1; page <= kStep4; ++page) Page(page)->hide();
  for (int page = kIntroduction; page <= kStep4; ++page) Page(page)->setFrameStyle(QFrame::NoFrame);
}

void TProfilerWizard::StackPages() {
  for (int page = kIntroduction; page <= kStep4; ++page) Page(page)->move(0, 0);
}

// Does nothing on the last page, which keeps page + 1 inside the array. The buttons are not
// touched, so the caller has to run UpdateWizardButtons afterwards.
void TProfilerWizard::ShowNextPage() {
  const int page = VisiblePage();
  if (page == kStep4) return;
  Page(page)->hide();
  Page(page + 1)->show();
}

// The counterpart of ShowNextPage: the introduction has no page before it, and the buttons are
// again left to the caller.
void TProfilerWizard::ShowPreviousPage() {
  const int page = VisiblePage();
  if (page == kIntroduction) return;
  Page(page)->hide();
  Page(page - 1)->show();
}

// Sets the buttons from the visible page and the two name fields, so it must run after the page
// has changed. Cancel is left alone; the click handlers look after it.
void TProfilerWizard::UpdateWizardButtons() {
  // Every page has a help topic; only a running preparation or the Finish disable it.
  m_cmdHelp->setEnabled(true);
  switch (VisiblePage()) {
    case kIntroduction:
      m_cmdBack->setEnabled(false);
      m_cmdForward->setText(kNextCaption);
      m_cmdForward->setEnabled(true);
      m_cmdForward->setDefault(true);
      m_cmdBack->setDefault(false);
      break;
    case kStep1:
      m_cmdBack->setEnabled(true);
      m_cmdForward->setText(kNextCaption);
      // Without a project name there is nothing to check or prepare, so Next stays grey until the
      // field holds text.
      m_cmdForward->setEnabled(!ProjectText().empty());
      m_cmdForward->setDefault(true);
      m_cmdBack->setDefault(false);
      break;
    case kStep2:
      m_cmdBack->setEnabled(true);
      m_cmdForward->setText(kNextCaption);
      m_cmdForward->setEnabled(!OutputText().empty());
      break;
    case kStep3:
      m_cmdBack->setEnabled(true);
      m_cmdForward->setText(kNextCaption);
      m_cmdForward->setEnabled(true);
      break;
    case kStep4:
      // The preparation has already run when this page appears, and there is no way back from it.
      m_cmdBack->setEnabled(false);
      m_cmdForward->setText(kFinishCaption);
      m_cmdForward->setEnabled(!ProjectText().empty() && !OutputText().empty());
      break;
  }
}

// Step 3 runs the preparation and step 4 starts Delphi and closes the wizard; both return early.
// The pages before them check their field and move on, or show a message and stay.
void TProfilerWizard::m_cmdForwardClick() {
  const int page = VisiblePage();
  if (page == kStep3) {
    // The mark is set before the work begins, so FormClose saves the project's settings even if
    // the user cancels halfway.
    m_prep.MarkPreparationStarted();
    m_cmdBack->setEnabled(false);
    m_cmdForward->setEnabled(false);
    m_cmdHelp->setEnabled(false);
    ForEachControl(this, [this](QWidget* control) { SetHourglassCursor(control); });
    // Cancel can still be used during the preparation, so it gets its normal cursor back after the
    // wait cursor has gone to all controls.
    SetDefaultCursor(m_cmdCancel);

    // The model must be up to date before the flag goes up. While m_bPreparing is set FormClose
    // does not copy the controls, which would overwrite what the preparation has changed in
    // m_choices.
    StoreChoices();
    m_bPreparing = true;
    m_prep.PrepareProject();
    m_bPreparing = false;
    // Brings the changes made to m_choices during the preparation back into the controls.
    ShowChoices();

    ForEachControl(this, [this](QWidget* control) { SetDefaultCursor(control); });
    if (m_prep.ProfileFailed()) {
      m_prep.ShowUserMessage(kProfileFailedMessage, kMessageCaption, kMbIconWarning);
      // Closing hides the window but does not destroy it, so the lines that follow still work on
      // existing controls.
      m_prep.CloseWizard();
    }
    ShowNextPage();
    UpdateWizardButtons();
    // After a failure or a cancel the window is hidden, and then neither the focus nor the Cancel
    // button is touched.
    if (isVisible()) {
      m_cmdForward->setFocus(Qt::OtherFocusReason);
      m_cmdCancel->setEnabled(true);
    }
    return;
  }
  if (page == kStep4) {
    // Back, Next and Help are switched off first, so that a second click on Finish cannot start
    // everything twice.
    m_cmdBack->setEnabled(false);
    m_cmdForward->setEnabled(false);
    m_cmdCancel->setEnabled(true);
    m_cmdHelp->setEnabled(false);
    // StartResultsViewer takes the destination from m_choices, so the controls have to be copied
    // before it runs.
    StoreChoices();
    m_prep.StartDelphi();
    if (m_cbOpenResults->isChecked()) StartResultsViewer();
    m_prep.CloseWizard();
    return;
  }

  m_cmdForward->setDefault(true);
  m_cmdBack->setDefault(false);
  switch (page) {
    case kIntroduction:
      ShowNextPage();
      // The focus goes to the field only when it still needs an answer; otherwise it stays where
      // it is, and Enter moves on.
      if (Trim(ProjectText()).empty()) FocusControl(m_cboProjectName);
      break;
    case kStep1:
      // A failed check on this page returns at once: the page stays, the focus goes to the field
      // and the buttons keep their state. The line break is looked for before the file itself.
      if (const std::string message = LineBreakInNameMessage(ProjectText()); !message.empty()) {
        m_prep.ShowUserMessage(message, kMessageCaption, kMbIconWarning);
        FocusControl(m_cboProjectName);
        return;
      }
      if (!FileExistsAt(ProjectText())) {
        m_prep.ShowUserMessage(kProjectMissingMessage, kMessageCaption, kMbIconWarning);
        FocusControl(m_cboProjectName);
        return;
      }
      ShowNextPage();
      if (Trim(OutputText()).empty()) FocusControl(m_cboOutputFile);
      break;
    case kStep2:
      // A fault here leaves the page in place too, but runs on to the button update at the end.
      if (const std::string message = LineBreakInNameMessage(OutputText()); !message.empty()) {
        m_prep.ShowUserMessage(message, kMessageCaption, kMbIconWarning);
        FocusControl(m_cboOutputFile);
      } else if (const TDestinationCheck check = CheckDestinationFile(OutputText());
                 check.Fault != TDestinationFault::kNone) {
        // DestinationFaultMessage sets the flags along with the text, so the look of the box
        // follows from the kind of fault.
        int flags = 0;
        const std::string message = DestinationFaultMessage(check, flags);
        m_prep.ShowUserMessage(message, kMessageCaption, flags);
        FocusControl(m_cboOutputFile);
      } else {
        ShowNextPage();
      }
      break;
  }
  UpdateWizardButtons();
}

void TProfilerWizard::StartResultsViewer() {
  // Beside this program: an installed one keeps its workspace elsewhere, not its programs.
  const std::string viewer = m_strProgramDir + "quorvex-view";
  // The viewer is started in the directory of the results file, so a relative name is made
  // absolute first.
  const std::string destination = ExpandFileName(Trim(m_choices.m_cboOutputFile.text));
  // A result of 32 or less means failure, the convention of WinExec and ShellExecute. The quotes
  // keep a path with blanks together as one argument. A failure only goes to the log, because the
  // wizard is about to close anyway.
  if (StartProgram(viewer, "\"" + destination + "\"", ExtractFilePath(destination)) <= 32)
    m_prep.WriteWorkLog("Unable to start the results viewer " + viewer);
}

// Back becomes the default button, so Enter repeats the step. On step 1 and the introduction
// UpdateWizardButtons gives the default to Next again; on step 2 Back keeps it.
void TProfilerWizard::m_cmdBackClick() {
  m_cmdBack->setDefault(true);
  m_cmdForward->setDefault(false);
  if (VisiblePage() != kIntroduction) ShowPreviousPage();
  UpdateWizardButtons();
}

// Also serves Escape and a close request from the desktop, through reject and closeEvent. The
// settings are saved by the close before the cancel is passed on. Disabling the button then stops
// those two ways from coming in again while a preparation is still winding down.
void TProfilerWizard::m_cmdCancelClick() {
  m_prep.CloseWizard();
  m_prep.Cancel();
  m_cmdCancel->setEnabled(false);
  SetHourglassCursor(m_cmdCancel);
  m_lblFileName->setText("Cancelled...");
  m_prep.WriteWorkLog("User cancelled...");
  ProcessMessages();
}

void TProfilerWizard::m_cmdHelpClick() {
  ProcessMessages();
  m_help.ShowContext(kHelpContexts[VisiblePage()]);
}

// --- Step 1 and step 2 fields.

void TProfilerWizard::m_cboProjectNameChange() {
  // Runs at each typed character as well as for a choice from the list, so the settings follow the
  // name as it is being written. The cursor keeps its place because ShowComboChoice leaves an
  // equal text alone.
  m_cmdForward->setEnabled(!Trim(ProjectText()).empty());
  LoadProjectSettingsIntoControls();
  m_dlgSupportFiles.InitialDir = ExtractFilePath(ProjectText());
}

void TProfilerWizard::m_cboOutputFileChange() { m_cmdForward->setEnabled(!Trim(OutputText()).empty()); }

void TProfilerWizard::m_cmrProjectBrowseClick() {
  m_dlgProject.InitialDir = DialogDirectory(ProjectText());
  if (!RunDialog(m_dlgProject)) return;
  // SetProjectText sends no signal, so the steps of m_cboProjectNameChange are repeated below: the
  // Next button, the project's settings and the directory for support files.
  SetProjectText(ExpandFileName(m_dlgProject.FileName));
  m_cmdForward->setEnabled(!ProjectText().empty());
  ProcessMessages();
  LoadProjectSettingsIntoControls();
  m_dlgSupportFiles.InitialDir = ExtractFilePath(ProjectText());
}

// --- The support-file list.

void TProfilerWizard::m_btnAddClick() {
  if (!RunDialog(m_dlgSupportFiles)) return;
  const std::string chosen = m_dlgSupportFiles.FileName;
  // The directory is kept before the search for duplicates, so the next dialog opens there even if
  // the file was already in the list.
  m_dlgSupportFiles.InitialDir = ExtractFilePath(chosen);
  // A file already listed is not added again. The texts are compared exactly, so two spellings of
  // one path count as two files.
  for (int row = 0; row < m_rsgSupportFiles->RowCount(); ++row)
    if (m_rsgSupportFiles->Cell(row) == chosen) return;
  ProcessMessages();
  // The old count is the index of the new row: with 2 rows in the list the file goes into row 2 of
  // 3.
  const int row = m_rsgSupportFiles->RowCount();
  m_rsgSupportFiles->SetRowCount(row + 1);
  m_rsgSupportFiles->SetCell(row, chosen);
  m_rsgSupportFiles->SetFocus();
  m_btnRemove->setEnabled(true);
}

void TProfilerWizard::m_btnRemoveClick() {
  // A negative row means that nothing is selected; the list then stays as it is.
  const int current = m_rsgSupportFiles->Row();
  if (current >= 0) {
    const int rows = m_rsgSupportFiles->RowCount();
    // The rows below move up by one and the last is cut off: removing row 1 from a, b, c gives a,
    // c, c and then a, c.
    for (int row = current; row + 1 < rows; ++row) m_rsgSupportFiles->SetCell(row, m_rsgSupportFiles->Cell(row + 1));
    m_rsgSupportFiles->SetRowCount(rows - 1);
  }
  if (m_rsgSupportFiles->RowCount() == 0) m_btnRemove->setEnabled(false);
  m_rsgSupportFiles->SetFocus();
}

void TProfilerWizard::m_rsgSupportFilesClick() {
  if (m_rsgSupportFiles->Row() >= 0) m_btnRemove->setEnabled(true);
}

void TProfilerWizard::m_rsgSupportFilesKeyDown(int& key) {
  // The Delete key follows the button: while Remove is disabled, the key does nothing.
  if (key == Qt::Key_Delete && m_btnRemove->isEnabled()) m_btnRemoveClick();
}

// --- Cursors.

void TProfilerWizard::SetHourglassCursor(QWidget* control) {
  // Remember a cursor of the control's own (the I-beam of an edit) for SetDefaultCursor.
  if (control->testAttribute(Qt::WA_SetCursor) && !control->property("qvOwnCursor").isValid())
    control->setProperty("qvOwnCursor", QVariant::fromValue(control->cursor()));
  control->setCursor(Qt::WaitCursor);
}

// A control with a remembered cursor gets that one back; the others drop their own and show the
// cursor of their parent again.
void TProfilerWizard::SetDefaultCursor(QWidget* control) {
  const QVariant own = control->property("qvOwnCursor");
  if (own.isValid())
    control->setCursor(own.value<QCursor>());
  else
    control->unsetCursor();
}

// --- The window host.

template <typename TRun>
auto TProfilerWizard::RunModal(TRun run) {
  // The active state is read after run has returned. If the form is active already, no late
  // activation is on its way, and a flag set then would swallow the next real one.
  auto result = run();
  // The desktop hands the activation back to the form after the box or dialog has gone, later
  // than the handler that opened it has placed the focus; that activation must not move it.
  m_bModalReturning = !isActiveWindow();
  return result;
}

// An installed hook answers in place of the box and leaves the activation flag as it is.
int TProfilerWizard::MessageBox(const std::string& text, const std::string& caption, int flags) {
  if (m_hooks.messageBox) return m_hooks.messageBox(text, caption, flags);
  return RunModal([&] { return ShowPlatformMessageBox(text, caption, flags); });
}

bool TProfilerWizard::RunDialog(TOpenDialog& dialog) {
  return RunModal([&] { return dialog.Execute(); });
}


// Handlers can run inside this call, Cancel among them, so a caller may come back to a wizard that
// has been closed in the meantime.
void TProfilerWizard::ProcessMessages() { QCoreApplication::processEvents(); }

void TProfilerWizard::CloseWizard() {
  if (m_bClosed) return;
  // Set before FormClose, which may show a message box and so let other events in; a second call
  // then returns at the top. closeEvent also needs the flag, as it refuses a close without it.
  m_bClosed = true;
  FormClose();
  close();  // hidden now; the program ends when the current handler has returned
}

void TProfilerWizard::SetProgress(int value) { m_pgProgress->setValue(value); }

void TProfilerWizard::SetFileLabel(const std::string& text, bool repaintNow) {
  m_lblFileName->setText(ToQString(text));
  // An immediate repaint shows the text even if no events are handled for a while.
  if (repaintNow) m_lblFileName->repaint();
}

std::optional<std::string> TProfilerWizard::RunFindDelphiDialog(const std::string& initialDir,
                                                                const std::string& fileName) {
  m_dlgOpenDelphi.InitialDir = initialDir;
  m_dlgOpenDelphi.FileName = fileName;
  // An empty result means that the user left the dialog without choosing, as distinct from a
  // chosen file name.
  if (!RunDialog(m_dlgOpenDelphi)) return std::nullopt;
  return m_dlgOpenDelphi.FileName;
}

// --- Qt events.

void TProfilerWizard::closeEvent(QCloseEvent* event) {
  // Only a close that comes from CloseWizard finds the flag set and goes through, with the
  // settings already saved.
  if (m_bClosed) {
    event->accept();
    return;
  }
  // There is no close box; a close from outside (the desktop) counts as Cancel.
  event->ignore();
  if (m_cmdCancel->isEnabled()) m_cmdCancelClick();
}

// Escape ends up here. The dialog's own handling would hide the window without FormClose, so the
// key presses Cancel instead, if that is still possible.
void TProfilerWizard::reject() {
  if (m_cmdCancel->isEnabled() && !m_bClosed) m_cmdCancel->click();
}

void TProfilerWizard::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event arrives when the window loses the activation too; only gaining it matters here.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // The flag is good for one activation. Clearing it lets the next one place the focus on Next as
  // usual.
  if (m_bModalReturning)
    m_bModalReturning = false;
  else
    FormActivate();
}

// The filter is installed on the application and so sees the events of other windows too; the
// window test limits it to keys meant for this form. Returning true stops the key here, and
// anything else takes its normal way.
bool TProfilerWizard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    // A key travels up from the focus widget to its parents: look at it once, first.
    const QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (widget == first && widget->window() == this) {
      int key = static_cast<QKeyEvent*>(event)->key();
      FormKeyDown(key);
      if (key == 0) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- Choices.

std::string TProfilerWizard::ProjectText() const { return FromQString(m_cboProjectName->currentText()); }

std::string TProfilerWizard::OutputText() const { return FromQString(m_cboOutputFile->currentText()); }

// The blocker keeps the change silent. A caller that wants the settings of the new project has to
// call LoadProjectSettingsIntoControls itself.
void TProfilerWizard::SetProjectText(const std::string& text) {
  const QSignalBlocker blocker(m_cboProjectName);
  m_cboProjectName->setEditText(ToQString(text));
}

void TProfilerWizard::FocusControl(QWidget* control) {
  if (control->isEnabled()) control->setFocus(Qt::OtherFocusReason);
}

// Copies the controls into m_choices and is the mirror of ShowChoices. A new choice needs a line
// in both, or it is lost on the way through LoadProjectSettingsIntoControls. A list without a
// selection is stored as -1.
void TProfilerWizard::StoreChoices() {
  m_choices.m_cboProjectName.text = ProjectText();
  m_choices.m_cboProjectName.items = ComboItems(m_cboProjectName);
  m_choices.m_cboProjectType = m_cboProjectType->currentIndex();
  m_choices.m_cboOutputFile.text = OutputText();
  m_choices.m_cboOutputFile.items = ComboItems(m_cboOutputFile);
  m_choices.m_cboSortMode = m_cboSortMode->currentIndex();
  m_choices.m_cbIncludeUncalledFuncs = m_cbIncludeUncalledFuncs->isChecked();
  m_choices.m_cbShowBreakdown = m_cbShowBreakdown->isChecked();
  m_choices.m_rbAppendToFile = m_rbAppendToFile->isChecked();
  m_choices.m_rbOverwriteFile = m_rbOverwriteFile->isChecked();
  // The stored list is emptied first, since the rows are appended and would otherwise pile up with
  // each call.
  m_choices.m_rsgSupportFiles.clear();
  for (int row = 0; row < m_rsgSupportFiles->RowCount(); ++row)
    m_choices.m_rsgSupportFiles.push_back(m_rsgSupportFiles->Cell(row));
}

void TProfilerWizard::ShowChoices() {
  ShowComboChoice(m_cboProjectName, m_choices.m_cboProjectName);
  SelectItem(m_cboProjectType, m_choices.m_cboProjectType);
  ShowComboChoice(m_cboOutputFile, m_choices.m_cboOutputFile);
  SelectItem(m_cboSortMode, m_choices.m_cboSortMode);
  m_cbIncludeUncalledFuncs->setChecked(m_choices.m_cbIncludeUncalledFuncs);
  m_cbShowBreakdown->setChecked(m_choices.m_cbShowBreakdown);
  // Selecting one radio button clears the other; a stored pair of zeros selects neither.
  m_rbAppendToFile->setAutoExclusive(false);
  // A checked radio button in an exclusive group cannot be unchecked by code, so the rule is
  // lifted while both get their stored state and put back afterwards.
  m_rbOverwriteFile->setAutoExclusive(false);
  m_rbAppendToFile->setChecked(m_choices.m_rbAppendToFile);
  m_rbOverwriteFile->setChecked(m_choices.m_rbOverwriteFile);
  // If both are stored as chosen, overwriting wins.
  if (m_choices.m_rbOverwriteFile) m_rbAppendToFile->setChecked(false);
  m_rbAppendToFile->setAutoExclusive(true);
  m_rbOverwriteFile->setAutoExclusive(true);

  StringList rows;
  for (int row = 0; row < m_rsgSupportFiles->RowCount(); ++row) rows.push_back(m_rsgSupportFiles->Cell(row));
  // The grid is rebuilt only when its content differs, so a reload during typing does not disturb
  // the list.
  if (rows != m_choices.m_rsgSupportFiles) {
    m_rsgSupportFiles->SetRowCount(0);
    m_rsgSupportFiles->SetRowCount(static_cast<int>(m_choices.m_rsgSupportFiles.size()));
    for (size_t row = 0; row < m_choices.m_rsgSupportFiles.size(); ++row)
      m_rsgSupportFiles->SetCell(static_cast<int>(row), m_choices.m_rsgSupportFiles[row]);
  }
}

// The first step puts the project name on the screen into the model, the second loads what is
// remembered for that project, and the third shows the result. Without the first, the settings of
// the project named before would be loaded and its name put back into the field.
void TProfilerWizard::LoadProjectSettingsIntoControls() {
  StoreChoices();
  LoadProjectSettings(m_environment, m_choices);
  ShowChoices();
}

}  // namespace qv
