/*
 * Drives the whole wizard headless through its real controls: clicks and keystrokes go in, and the
 * visible page, the message boxes, the settings, the work log and the prepared workspace are
 * checked. Most tests build a wizard on the fixture, walk it to a page and compare what the
 * fixture recorded. Answers to dialogs and boxes are queued before the click that needs them,
 * because the click runs its handler to the end. Settings are written before the wizard is made
 * where a test is about remembered choices, and a second wizard made later shows what was kept.
 * The tests near the end run real preparations, and some also compile or start the prepared copy.
 */
#include "wizard/profiler_wizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/file_system.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "platform/strings.h"
#include "preparation/choices.h"
#include "e2e/profiling_support.h"
#include "support/fpc.h"
#include "support/unwritable.h"
#include "wizard/rich_string_grid.h"
#include "wizard_fixture.h"

namespace qv::test {
namespace {

// The values are the page numbers that VisiblePage returns, so their order matters. They also
// index the table of help topics, and 1001 plus the page gives the help context: kStep2 is 2, so
// its context is 1003.
enum { kIntroduction, kStep1, kStep2, kStep3, kStep4 };

// Compared character for character with the recorded box and with the work log, so the unusual
// "\n\r" order has to stay. A desktop message box shows it as a single line feed, which has its
// own test.
const char* const kProjectMissing =
    "The project that you specified does not exist.\n\rPlease correct the project name or location to continue.";
// The lone "\r" after the first sentence and the two blanks at the end belong to the expected
// text, as the comparison is exact.
const char* const kProfileFailed =
    "Quorvex is unable to profile your project, possibly due to syntax errors in the source.\r"
    "Please try compiling from the Delphi IDE before attempting to profile the project again.  Refer to the "
    "Technical Support section of the help file for more information.  ";

// In an editable combo box the focus may sit on the box or on the line edit inside it, and both
// count. lineEdit() is null for a combo box that is not editable, so pass only the project and
// destination fields here.
bool HasFocus(const QComboBox* combo) { return combo->hasFocus() || combo->lineEdit()->hasFocus(); }

// Returns the cells in display order, so a comparison with an expected list checks the order and
// the number of rows as well as the text.
StringList Rows(const TRichStringGrid* grid) {
  StringList rows;
  for (int row = 0; row < grid->RowCount(); ++row) rows.push_back(grid->Cell(row));
  return rows;
}

// Reads the drop-down list only. The text in the edit field of an editable combo box may differ
// from every item and has to be checked separately.
StringList Items(const QComboBox* combo) {
  StringList items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(FromQString(combo->itemText(i)));
  return items;
}

// Clicks through the viewport because visualRect gives viewport coordinates and the viewport is
// what receives the mouse. The height comes from the row and the 20 pixels from the left are
// fixed. The row must exist and be in view, or the click lands on no cell.
void ClickRow(TRichStringGrid* grid, int row) {
  QTableWidget* table = grid->View();
  const QRect cell = table->visualRect(table->model()->index(row, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(20, cell.center().y()));
}

// --- The window and its controls.

TEST_F(WizardTest, WindowIsAFixedWizardWithoutSystemButtons) {
  auto wizard = MakeWizard();
  EXPECT_EQ(wizard->windowTitle(), "Quorvex for Delphi v1.2");
  EXPECT_EQ(wizard->size(), QSize(468, 298));
  // Equal minimum and maximum sizes are what stop the user from resizing the window.
  EXPECT_EQ(wizard->minimumSize(), wizard->maximumSize());
  const Qt::WindowFlags flags = wizard->windowFlags();
  for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                              Qt::WindowSystemMenuHint})
    EXPECT_FALSE(flags.testFlag(hint)) << hint;
  EXPECT_EQ(wizard->font().pointSize(), 8);

  // Five pages of 466 by 257 at the top left corner, exactly one of them visible.
  int visible = 0;
  // isVisible is true only when the window itself is shown too, so a count of one proves both that
  // the wizard is on screen and that the other four pages are hidden. Each bool adds 0 or 1 to the
  // count.
  for (QFrame* page : {wizard->m_pnlIntroduction, wizard->m_pnlStep1, wizard->m_pnlStep2, wizard->m_pnlStep3,
                       wizard->m_pnlStep4}) {
    EXPECT_EQ(page->geometry(), QRect(0, 0, 466, 257)) << page->objectName().toStdString();
    EXPECT_EQ(page->frameStyle(), QFrame::NoFrame);
    visible += page->isVisible();
  }
  EXPECT_EQ(visible, 1);
  EXPECT_TRUE(wizard->m_pnlIntroduction->isVisible());
}

// Looks the controls up by object name, so renaming one in the wizard breaks this test even if the
// window looks the same. Captions are compared with their "&" shortcut marks and double blanks.
TEST_F(WizardTest, EveryControlCarriesItsNameAndCaption) {
  auto wizard = MakeWizard();
  const struct {
    const char* name;
    const char* text;
  } controls[] = {
      {"m_cmdHelp", "Help"},
      {"m_cmdBack", "< &Back"},
      {"m_cmdForward", "&Next >"},
      {"m_cmdCancel", "Cancel"},
      {"m_lblIntroduction",
       "This wizard will guide you through the process of profiling your Borland Delphi application.  Please "
       "provide all of the requested information as you are guided through the following simple steps."},
      {"m_lblStep1Directions", "Step 1:  Project Information"},
      {"m_lblStepOneDirections",
       "The first thing that Quorvex needs is some information about the project that you want to profile.  In "
       "this step, you must provide the name of the project, and its type."},
      {"m_lblProjectName", "Delphi &Project:"},
      {"m_cmrProjectBrowse", "..."},
      {"m_lblProjectType", "Project &Type:"},
      {"m_lblSupportFiles", "Additional &Support Files:"},
      {"m_btnAdd", "&Add..."},
      {"m_btnRemove", "&Remove"},
      {"m_lblStep2Directions", "Step 2:  Output Options"},
      {"m_lblStepTwoDirections",
       "Next, you must decide how you wish for the resulting profile information to be tabulated, and where to be "
       "place it when your program completes its execution."},
      {"m_lblOutputFile", "Destination &File:"},
      {"m_rbAppendToFile", "&Append Results to Destination File if it Exists"},
      {"m_rbOverwriteFile", "&Overwrite Destination File if it Exists"},
      {"m_lblSortMode", "&Sort Results By:"},
      {"m_cbShowBreakdown", "Show B&reakdown of Called Functions"},
      {"m_cbIncludeUncalledFuncs", "Include &Uncalled Functions in Output"},
      {"m_lblStep3Directions", "Step 3:  Preparing Your Application"},
      {"m_lblStepThreeDirections",
       "Quorvex will now prepare your application to be profiled.  This may take a minute, depending upon the size "
       "of your project.  "},
      {"m_lblStep4Directions", "Step 4:  Execution"},
      {"m_lblStepFourDirections", "Your application is now ready to be profiled.  "},
      {"Label1",
       "Click on Finish to enter the Delphi IDE, where the application can be compiled and executed normally.  When "
       "the application completed its execution, profiling results will be placed in the specified output file."},
  };
  // A control that is neither a label nor a button leaves the text empty and fails the comparison,
  // so only those two kinds belong in the table. The assertion on null ends the test before the
  // text would be read.
  for (const auto& control : controls) {
    QWidget* widget = wizard->findChild<QWidget*>(control.name);
    ASSERT_NE(widget, nullptr) << control.name;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
    EXPECT_EQ(FromQString(text), control.text) << control.name;
  }
  // Controls without a caption in the table above are only checked for being there under their
  // name.
  for (const char* name : {"m_pnlIntroduction", "m_ebmpImage", "m_ebmpText", "m_lblNotice", "m_memLegalWarning",
                           "m_pnlStep1", "m_pnlProjectInformation", "m_cboProjectName", "m_cboProjectType",
                           "m_rsgSupportFiles", "m_pnlStep2", "m_pnlDestinationOptions", "m_cboOutputFile",
                           "m_pnlSortOptions", "m_cboSortMode", "m_pnlStep3", "m_pgProgress", "m_lblFileName",
                           "m_pnlStep4", "m_bvlSeparator"})
    EXPECT_NE(wizard->findChild<QWidget*>(name), nullptr) << name;

  // The position in each list is what the settings store: ProjectType 0 is the 16 bit entry and
  // SortMode 3 is "Function Name". Reordering the items would change the meaning of choices
  // already saved.
  EXPECT_EQ(Items(wizard->m_cboProjectType), (StringList{"Delphi 1.0 (16 bit)", "Delphi 2.0 (32 bit)"}));
  EXPECT_EQ(Items(wizard->m_cboSortMode),
            (StringList{"Function Time Only (Minus Called Functions)", "Function + Child Time", "Function Hit Count",
                        "Function Name", "Average Time Per Function Call"}));
  EXPECT_TRUE(wizard->m_cboProjectName->isEditable());
  EXPECT_TRUE(wizard->m_cboOutputFile->isEditable());
  EXPECT_FALSE(wizard->m_cboProjectType->isEditable());
  EXPECT_FALSE(wizard->m_cboSortMode->isEditable());
  EXPECT_TRUE(wizard->m_memLegalWarning->isReadOnly());
  EXPECT_EQ(wizard->m_memLegalWarning->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(wizard->m_memLegalWarning->toPlainText().isEmpty());
  EXPECT_EQ(wizard->m_rsgSupportFiles->size(), QSize(356, 67));
  EXPECT_EQ(wizard->m_btnAdd->size(), QSize(70, 20));
  EXPECT_FALSE(wizard->m_btnRemove->isEnabled());
  // The browse button takes no focus from the Tab key, which is why the tab order test goes
  // straight from the project name to the project type.
  EXPECT_EQ(wizard->m_cmrProjectBrowse->focusPolicy() & Qt::TabFocus, 0);
  EXPECT_EQ(wizard->m_dlgProject.Filter, "Delphi Project File|*.dpr|Lazarus Project File|*.lpi;*.lpr|All Files|*.*");
  EXPECT_EQ(wizard->m_dlgProject.DefaultExt, "*.dpr");
  EXPECT_EQ(wizard->m_dlgOpenDelphi.Title, "Find Delphi");
  EXPECT_EQ(wizard->m_dlgOpenDelphi.Filter, "Borland Delphi Compiler|DCC32.EXE");
}

// Measures the real fonts and geometry of all five pages, hidden ones included, so a longer
// caption or a moved control fails here without anyone looking at a screenshot.
TEST_F(WizardTest, NothingOnAPageIsClippedOrOverlapping) {
  auto wizard = MakeWizard();
  // A lambda cannot name itself, so it receives itself as the second argument and can descend into
  // nested panels. The explicit void return type is needed for that recursion to compile.
  const auto check = [](QWidget* container, const auto& self) -> void {
    QList<QWidget*> children;
    // children() also returns objects that are not widgets, and a child that is a window of its
    // own has a geometry in screen coordinates. Both are left out.
    for (QObject* object : container->children())
      if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow()) children << child;
    for (QWidget* child : children) {
      const std::string name = child->objectName().toStdString();
      if (name.empty() || name.starts_with("qt_")) continue;  // parts of a Qt control
      EXPECT_TRUE(container->rect().contains(child->geometry())) << name << " sticks out of its parent";
      if (auto* label = qobject_cast<QLabel*>(child)) {
        // Lays the caption out in the label's own width with 1000 pixels of height to spare, so a
        // wrapped text reports the height it really needs. The mnemonic flag keeps the "&" from
        // being measured as a character.
        const QRect needed = QFontMetrics(label->font())
                                 .boundingRect(QRect(0, 0, label->width(), 1000),
                                               Qt::TextShowMnemonic | (label->wordWrap() ? Qt::TextWordWrap : 0),
                                               label->text());
        EXPECT_LE(needed.height(), label->height()) << name << " is clipped";
        EXPECT_LE(needed.width(), label->width()) << name << " is clipped";
      }
      if (auto* button = qobject_cast<QPushButton*>(child)) {
        // The "&" is removed because the button draws the shortcut as an underline. The 8 pixels
        // are the least room left for the frame on both sides together.
        const int needed = QFontMetrics(button->font()).horizontalAdvance(button->text().remove('&')) + 8;
        EXPECT_LE(needed, button->width()) << name << " is too narrow for its caption";
      } else if (auto* box = qobject_cast<QAbstractButton*>(child)) {
        // Radio buttons and check boxes arrive here. Their size hint already includes the
        // indicator beside the caption, so no margin is added.
        EXPECT_LE(box->sizeHint().width(), box->width()) << name << " is too narrow for its caption";
      }
      for (QWidget* other : children) {
        // Unnamed widgets and the parts Qt makes for itself are skipped on this side of the pair
        // too, or they would be reported as overlapping the control they belong to.
        if (other == child || other->objectName().isEmpty() || other->objectName().startsWith("qt_")) continue;
        // The pages share the client area by design; anything else must stand apart.
        const auto isPage = [](const QWidget* widget) { return widget->size() == QSize(466, 257); };
        // Pages are recognised by their size of 466 by 257 alone. If the page size changes, this
        // has to change with it, or every pair of pages is reported as overlapping.
        if (isPage(child) && isPage(other)) continue;
        EXPECT_FALSE(child->geometry().intersects(other->geometry()))
            << name << " overlaps " << other->objectName().toStdString();
      }
      // The insides of combo boxes, grids and text editors are laid out by those controls, so the
      // descent ends there.
      if (!qobject_cast<QComboBox*>(child) && !dynamic_cast<TRichStringGrid*>(child) &&
          !qobject_cast<QPlainTextEdit*>(child))
        self(child, self);
    }
  };
  check(wizard.get(), check);
}

// --- Navigation.

TEST_F(WizardTest, ButtonsFollowTheTableOnEveryPage) {
  const std::string project = CopyFixtureProject();
  auto wizard = MakeWizard();
  TProfilerWizard& w = *wizard;
  // The assertion on the page returns from this lambda only. The test goes on after a wrong page,
  // but the button checks for that page are not run.
  const auto expectButtons = [&](int page, bool back, const char* next, bool nextEnabled) {
    ASSERT_EQ(w.VisiblePage(), page);
    EXPECT_EQ(w.m_cmdBack->isEnabled(), back) << "page " << page;
    EXPECT_EQ(FromQString(w.m_cmdForward->text()), next) << "page " << page;
    EXPECT_EQ(w.m_cmdForward->isEnabled(), nextEnabled) << "page " << page;
    EXPECT_TRUE(w.m_cmdHelp->isEnabled()) << "page " << page;
    EXPECT_TRUE(w.m_cmdCancel->isEnabled()) << "page " << page;
  };

  expectButtons(kIntroduction, false, "&Next >", true);
  EXPECT_TRUE(w.m_cmdForward->isDefault());
  EXPECT_FALSE(w.m_cmdBack->isDefault());

  // A fresh settings file has no recent project: step 1 starts empty, with the focus in the field.
  Click(w.m_cmdForward);
  // Next is disabled because the project field is empty. Typing the name enables it at once,
  // without leaving the field.
  expectButtons(kStep1, true, "&Next >", false);
  EXPECT_TRUE(HasFocus(w.m_cboProjectName));
  Type(w.m_cboProjectName, project);
  EXPECT_TRUE(w.m_cmdForward->isEnabled());

  // Step 2 offers the default destination, so Next is usable at once.
  Click(w.m_cmdForward);
  expectButtons(kStep2, true, "&Next >", true);
  EXPECT_EQ(Text(w.m_cboOutputFile), DefaultOutputFile());
  // Clearing the destination disables Next and typing one enables it again, so the step 2 rule
  // follows the text as it changes, just as in step 1.
  ClearAndType(w.m_cboOutputFile, "");
  EXPECT_FALSE(w.m_cmdForward->isEnabled());
  Type(w.m_cboOutputFile, m_temp / "results.txt");
  EXPECT_TRUE(w.m_cmdForward->isEnabled());

  Click(w.m_cmdForward);
  expectButtons(kStep3, true, "&Next >", true);

  // On the way back the fields are still filled, so Next stays enabled on step 2 and on step 1,
  // unlike on the first visit to step 1.
  Click(w.m_cmdBack);
  expectButtons(kStep2, true, "&Next >", true);
  Click(w.m_cmdBack);
  expectButtons(kStep1, true, "&Next >", true);
  Click(w.m_cmdBack);
  expectButtons(kIntroduction, false, "&Next >", true);
  EXPECT_TRUE(w.m_cmdForward->isDefault());
}

// The default button is the one Enter presses. A click on Back makes Back the default, step 2
// leaves that alone, and arriving on step 1 gives the role back to Next.
TEST_F(WizardTest, BackStaysTheDefaultUntilNextOrStepOne) {
  const std::string project = CopyFixtureProject();
  auto wizard = MakeWizard();
  WalkTo(*wizard, kStep3, project, m_temp / "results.txt");

  // Step 3 is the starting point because one Back from there lands on step 2, the page that does
  // not reset the default button.
  Click(wizard->m_cmdBack);
  ASSERT_EQ(wizard->VisiblePage(), kStep2);
  EXPECT_TRUE(wizard->m_cmdBack->isDefault());
  EXPECT_FALSE(wizard->m_cmdForward->isDefault());

  // Enter in a field means Back now...
  Key(wizard->m_cboOutputFile->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(wizard->VisiblePage(), kStep1);
  // ...until step 1 makes Next the default again.
  EXPECT_TRUE(wizard->m_cmdForward->isDefault());
  EXPECT_FALSE(wizard->m_cmdBack->isDefault());
  Key(wizard->m_cboProjectName->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(wizard->VisiblePage(), kStep2);
}

// Two rules decide whether Next is enabled: the one that runs while typing trims the name, the one
// that runs when the page is shown does not. Three blanks are empty to the first and not to the
// second.
TEST_F(WizardTest, BlankProjectKeepsNextDisabledWhileTypingButNotWhenShownAgain) {
  auto wizard = MakeWizard();
  Click(wizard->m_cmdForward);
  Type(wizard->m_cboProjectName, "   ");
  EXPECT_FALSE(wizard->m_cmdForward->isEnabled());
  Click(wizard->m_cmdBack);
  Click(wizard->m_cmdForward);
  ASSERT_EQ(wizard->VisiblePage(), kStep1);
  EXPECT_TRUE(wizard->m_cmdForward->isEnabled());  // the button table looks at the untrimmed text
  EXPECT_TRUE(HasFocus(wizard->m_cboProjectName));
}

TEST_F(WizardTest, StepOneRefusesAProjectThatDoesNotExist) {
  // A directory with a project's name exists on disk but is not a file, so it has to be refused
  // like a missing one.
  std::filesystem::create_directories(m_temp / "Folder.dpr");
  auto wizard = MakeWizard();
  Click(wizard->m_cmdForward);
  for (const std::string& missing : {m_temp / "Missing.dpr", m_temp / "Folder.dpr"}) {
    m_boxes.clear();
    ClearAndType(wizard->m_cboProjectName, missing);
    // The focus is moved away from the field first. Otherwise the last check of the loop would
    // pass even if the handler never put the focus back.
    wizard->m_cmdForward->setFocus();
    Click(wizard->m_cmdForward);
    EXPECT_EQ(wizard->VisiblePage(), kStep1) << missing;
    ASSERT_EQ(m_boxes.size(), 1u) << missing;
    EXPECT_EQ(m_boxes[0].text, kProjectMissing);
    EXPECT_EQ(m_boxes[0].caption, "Quorvex for Delphi");
    EXPECT_EQ(m_boxes[0].flags, 48);
    EXPECT_TRUE(HasFocus(wizard->m_cboProjectName));
  }
  // The log keeps the message text unchanged, "\n\r" included, under a heading line of its own.
  EXPECT_NE(WorkLog().find(std::string("\r\n*** User Message ***\r\n") + kProjectMissing + "\r\n"),
            std::string::npos);
}

// Uses a real QMessageBox instead of the recorded ones, since only a real modal box takes the
// activation away from the form and could disturb the focus that the handler set.
TEST_F(WizardTest, ADesktopMessageBoxLeavesTheFocusWhereTheHandlerPutIt) {
  m_bDesktopBoxes = true;
  auto wizard = MakeWizard();
  Click(wizard->m_cmdForward);
  ClearAndType(wizard->m_cboProjectName, m_temp / "Missing.dpr");
  QString shown;
  QTimer answer;
  // Click does not return while the modal box is open, so the answer has to come from a timer that
  // fires inside the box's own event loop. Until the box is up the timeouts find no active modal
  // widget and do nothing.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  // The timer must be running before the click, and it repeats every 10 milliseconds because the
  // moment the box appears is not known.
  answer.start(10);
  Click(wizard->m_cmdForward);
  answer.stop();
  EXPECT_EQ(FromQString(shown), "The project that you specified does not exist.\nPlease correct the project name or "
                                "location to continue.");
  // The desktop gives the activation back to the form once the box has gone.
  wizard->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
  EXPECT_TRUE(HasFocus(wizard->m_cboProjectName));
}

TEST_F(WizardTest, StepTwoCreatesAMissingDestinationEmptyAndRefusesAnImpossibleOne) {
  const std::string project = CopyFixtureProject();
  WriteFile(m_temp / "old.txt", "results of an earlier run\r\n");
  auto wizard = MakeWizard();
  WalkTo(*wizard, kStep2, project, "");

  // A name without a dot gets ".txt": that is the file checked, and created.
  WriteFile(m_temp / "res", "");
  // The destination "res" exists as a plain file, but the name that counts is "res.txt", which is
  // this directory. The case is therefore refused, and its message names "res.txt" and not what
  // was typed.
  std::filesystem::create_directories(m_temp / "res.txt");
  const auto invalid = [](const std::string& file) { return file + " is not a valid file name."; };
  const struct {
    std::string destination;
    std::string file;     ///< the one the results will go to
    std::string message;  ///< empty when accepted
    std::string contentAfter;  ///< of the file, when accepted
  } cases[] = {
      {m_temp / "new.txt", m_temp / "new.txt", "", ""},
      {m_temp / "old.txt", m_temp / "old.txt", "", "results of an earlier run\r\n"},
      {m_temp / "fresh", m_temp / "fresh.txt", "", ""},
      {m_temp / "no such directory/results.txt", "", invalid(m_temp / "no such directory/results.txt"), ""},
      {"C:\\Results\\results.txt", "", invalid("C:\\Results\\results.txt"), ""},
      {m_temp.Path(), "", invalid(m_temp.Path()), ""},  // a directory
      {m_temp / "res", "", invalid(m_temp / "res.txt"), ""},
  };
  // The cases share one wizard, so each has to leave it on step 2. An accepted case has moved on
  // to step 3 and goes Back, while a refused one never left.
  for (const auto& c : cases) {
    m_boxes.clear();
    ClearAndType(wizard->m_cboOutputFile, c.destination);
    Click(wizard->m_cmdForward);
    if (c.message.empty()) {
      EXPECT_EQ(wizard->VisiblePage(), kStep3) << c.destination;
      EXPECT_TRUE(m_boxes.empty()) << c.destination;
      EXPECT_TRUE(FileExistsAt(c.file)) << c.destination;
      // A destination that was missing is created empty, and one that existed keeps its content.
      // Passing step 2 must not cost the user earlier results.
      EXPECT_EQ(ReadFile(c.file), c.contentAfter) << c.destination;
      Click(wizard->m_cmdBack);
    } else {
      EXPECT_EQ(wizard->VisiblePage(), kStep2) << c.destination;
      ASSERT_EQ(m_boxes.size(), 1u) << c.destination;
      EXPECT_EQ(m_boxes[0].text, c.message);
      EXPECT_EQ(m_boxes[0].flags, 64);
      EXPECT_TRUE(HasFocus(wizard->m_cboOutputFile));
    }
  }
  // Neither the name without its extension nor the file in the missing directory may have been
  // created along the way.
  EXPECT_FALSE(FileExistsAt(m_temp / "fresh"));
  EXPECT_FALSE(FileExistsAt(m_temp / "no such directory/results.txt"));

  // A line break would add keys to the settings file: refused before anything is created.
  m_boxes.clear();
  // The name holds three line breaks. The expected message shows each of them as "<LF>", so the
  // text stays on one line and the user can see where they are.
  const std::string injected = m_temp / "r\n[Compile]\nDelphi20BINDir=/evil/\nx.txt";
  // The text is set directly because it holds line breaks, which are not entered key by key like
  // the other names.
  wizard->m_cboOutputFile->setEditText(QString::fromStdString(injected));
  Click(wizard->m_cmdForward);
  EXPECT_EQ(wizard->VisiblePage(), kStep2);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0].text, "The name '" + m_temp / "r<LF>[Compile]<LF>Delphi20BINDir=/evil/<LF>x.txt" +
                                 "' holds a line break.  Please choose a file whose name and directory have none.");
  EXPECT_EQ(m_boxes[0].flags, 48);
  EXPECT_TRUE(HasFocus(wizard->m_cboOutputFile));

  // A file or directory that cannot be written is refused, and what is there stays.
  WriteFile(m_temp / "kept.txt", "results of an earlier run\r\n");
  std::filesystem::create_directories(m_temp / "ro");
  // Both are named variables and live to the end of the test, so they are still in place when the
  // last two checks read the directory.
  const Unwritable file(m_temp / "kept.txt"), dir(m_temp / "ro");
  // Where neither can be set up, the rest of the test is skipped. The checks above have already
  // run by then and their failures still count.
  if (!file.Ok() || !dir.Ok()) GTEST_SKIP() << "cannot make a file unwritable here";
  // Root is not stopped by file modes, so under root the refusal has to come as EPERM. An ordinary
  // user gets EACCES. The message carries the system's own wording of the error.
  const std::string reason = std::strerror(geteuid() == 0 ? EPERM : EACCES);
  // The two messages differ by what is in the way. For an existing file the file itself is named.
  // For "ro/res" the file would be new, so the message names "ro/res.txt" and the directory that
  // refuses it.
  const struct {
    std::string destination;
    std::string message;
  } unwritable[] = {
      {m_temp / "kept.txt", "The destination file " + m_temp / "kept.txt" + " cannot be written: " + reason +
                                ".  Please make it writable or choose another destination file."},
      {m_temp / "ro/res", "The destination file " + m_temp / "ro/res.txt" + " cannot be created in " +
                              m_temp / "ro: " + reason +
                              ".  Please make the directory writable or choose another destination file."},
  };
  for (const auto& c : unwritable) {
    m_boxes.clear();
    ClearAndType(wizard->m_cboOutputFile, c.destination);
    Click(wizard->m_cmdForward);
    EXPECT_EQ(wizard->VisiblePage(), kStep2) << c.destination;
    ASSERT_EQ(m_boxes.size(), 1u) << c.destination;
    EXPECT_EQ(m_boxes[0].text, c.message);
    EXPECT_EQ(m_boxes[0].flags, 48);
    EXPECT_TRUE(HasFocus(wizard->m_cboOutputFile));
  }
  EXPECT_EQ(ReadFile(m_temp / "kept.txt"), "results of an earlier run\r\n");
  EXPECT_FALSE(FileExistsAt(m_temp / "ro/res.txt"));
}

TEST_F(WizardTest, BrowsingForTheProjectFillsTheFieldAndItsChoices) {
  const std::string project = CopyFixtureProject();
  m_environment.WriteString(project, "SortMode", "3");
  auto wizard = MakeWizard();
  Click(wizard->m_cmdForward);
  // The typed project does not exist, yet its directory is still where the browse dialog starts.
  Type(wizard->m_cboProjectName, m_temp / "elsewhere/Old.dpr");
  m_dialogAnswers.push_back(project);
  Click(wizard->m_cmrProjectBrowse);

  ASSERT_EQ(m_dialogsRun.size(), 1u);
  EXPECT_EQ(m_dialogsRun[0].InitialDir, m_temp / "elsewhere");
  EXPECT_EQ(m_dialogsRun[0].Filter, "Delphi Project File|*.dpr|Lazarus Project File|*.lpi;*.lpr|All Files|*.*");
  EXPECT_EQ(Text(wizard->m_cboProjectName), project);
  // The choice stored for the project shows that a name set by the dialog loads the remembered
  // choices just as typing does.
  EXPECT_EQ(wizard->m_cboSortMode->currentIndex(), 3);
  EXPECT_TRUE(wizard->m_cmdForward->isEnabled());
  EXPECT_EQ(wizard->m_dlgSupportFiles.InitialDir, ExtractFilePath(project));

  // A cancelled dialog changes nothing.
  Click(wizard->m_cmrProjectBrowse);
  EXPECT_EQ(Text(wizard->m_cboProjectName), project);
}

// --- Help.

TEST_F(WizardTest, F1OpensTheTopicOfTheVisiblePage) {
  const std::string project = CopyFixtureProject();
  auto wizard = MakeWizard();
  const char* const topics[] = {"introduction.html", "step1.html", "step2.html", "step3.html", "step4.html"};
  // The pages are visited in ascending order with one wizard, since WalkTo is used to move forward
  // from wherever the last round ended.
  for (int page = kIntroduction; page <= kStep4; ++page) {
    if (page == kStep4)
      wizard->ShowNextPage();  // step 4 is reached through a preparation, tested on its own
    else
      WalkTo(*wizard, page, project, m_temp / "results.txt");
    ASSERT_EQ(wizard->VisiblePage(), page);
    m_helpUrls.clear();
    // When no widget has the focus the key goes to the wizard itself, so the test does not depend
    // on which control a page selects.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : wizard.get();
    Key(focus, Qt::Key_F1);
    ASSERT_EQ(m_helpUrls.size(), 1u) << "page " << page;
    EXPECT_EQ(m_helpUrls[0], "file://" + m_strProgramDir + "help/" + topics[page]);
    // The context numbers run in step with the pages: the introduction is 1001 and step 4 is 1005.
    EXPECT_EQ(HelpTopicFile(1001 + page), topics[page]);

    // The Help button opens the same topic.
    Click(wizard->m_cmdHelp);
    ASSERT_EQ(m_helpUrls.size(), 2u) << "page " << page;
    EXPECT_EQ(m_helpUrls[1], m_helpUrls[0]);
  }
}

TEST_F(WizardTest, WithoutABrowserTheHelpOpensInAWindowOfItsOwn) {
  // Here the help is really read, so the pages have to exist beside the program. The test before
  // this one only compares the address that would be opened.
  test::CopyTree(std::string(QUORVEX_BIN_DIR) + "/help", m_strProgramDir + "help");
  m_bNoBrowser = true;
  const std::string project = CopyFixtureProject();
  auto wizard = MakeWizard();
  WalkTo(*wizard, kStep1, project, m_temp / "results.txt");
  Key(QApplication::focusWidget() ? QApplication::focusWidget() : wizard.get(), Qt::Key_F1);
  QWidget* window = nullptr;
  // The help window is a top-level window of its own, so it is looked for among all windows of the
  // application and not inside the wizard.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "m_helpWindow") window = w;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  auto* browser = window->findChild<QTextBrowser*>("m_helpBrowser");
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(FromQString(browser->source().toLocalFile()), m_strProgramDir + "help/step1.html");
  EXPECT_EQ(FromQString(window->windowTitle()), "Step 1: Project Information - Quorvex for Delphi Help");
  EXPECT_TRUE(browser->toPlainText().contains("Step 1")) << FromQString(browser->toPlainText());

  // The Help button on the next page shows its topic in the same window.
  WalkTo(*wizard, kStep2, project, m_temp / "results.txt");
  ASSERT_EQ(wizard->VisiblePage(), kStep2);
  Click(wizard->m_cmdHelp);
  EXPECT_EQ(FromQString(browser->source().fileName()), "step2.html");
  // The same browser object proves that the second topic replaced the first in the open window and
  // that no second browser was made in it.
  EXPECT_EQ(window->findChild<QTextBrowser*>("m_helpBrowser"), browser);
}

TEST_F(WizardTest, AnInstalledWizardWritesIntoTheDataDirectoryAndReadsItsHelpFromTheInstallation) {
  // The program directory is changed before the wizard is made, because the wizard chooses where
  // to write and where to look for help from it.
  m_strProgramDir = m_temp / "usr/bin/";
  std::filesystem::create_directories(m_strProgramDir);
  WriteFile(m_temp / "usr/lib/quorvex/QVCPU32.dcu", "compiled run-time unit\n");
  const char* saved = std::getenv("XDG_DATA_HOME");
  // The value is copied at once, since the pointer from getenv may no longer be valid after setenv
  // changes the variable.
  const std::string savedValue = saved ? saved : "";
  setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
  {
    // The wizard lives only inside this block. It is gone before the variable is restored, so
    // everything it writes up to its end still goes to the test's data directory.
    auto wizard = MakeWizard();
    Key(QApplication::focusWidget() ? QApplication::focusWidget() : wizard.get(), Qt::Key_F1);
  }
  if (saved)
    setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ReadFile(m_temp / "data/quorvex/WorkLog.txt").find("*** Quorvex Starting at "), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(m_strProgramDir)) << "the wizard wrote beside the installed program";
  ASSERT_EQ(m_helpUrls.size(), 1u);
  // Only the address is compared. The help page itself is not created in this test.
  EXPECT_EQ(m_helpUrls[0], "file://" + m_temp / "usr/share/doc/quorvex/help/introduction.html");
}

TEST(WizardHelp, EveryTopicIsInstalledBesideTheProgram) {
  // The range starts one below the contexts of the five pages, so context 1000 must lead to a help
  // page with a title as well.
  for (int context = 1000; context <= 1005; ++context) {
    const std::string page = ReadFile(std::string(QUORVEX_BIN_DIR) + "/help/" + HelpTopicFile(context));
    EXPECT_NE(page.find("<title>"), std::string::npos) << context;
  }
  const std::string support = ReadFile(std::string(QUORVEX_BIN_DIR) + "/help/support.html");
  EXPECT_NE(support.find("Technical Support"), std::string::npos);
  // These are pieces of messages the program shows. The failure message sends the user to the
  // Technical Support section, so a reworded message needs the same change in that page.
  for (const char* message : {"Unable to find the following source file", "causes a conflict with Quorvex",
                              "Required files are missing", "Block Nesting Error", "Do you wish to search for it"})
    EXPECT_NE(support.find(message), std::string::npos) << message;
}

// --- Command line.

TEST_F(WizardTest, CommandLineNamesTheProjectAndPreselectsOptions) {
  // The last project name wins and its extension becomes ".dpr", so "First.dpr" and "Second.pas"
  // give "Second.dpr". A dot in a directory such as "My.Projects" is not taken for an extension.
  // The last type switch wins too: "-2 -1" gives index 0. Switches ignore case, and an unknown one
  // is reported in lower case without stopping those after it.
  const struct {
    std::vector<std::string> parameters;
    std::string project;
    int projectType;
    bool minimised;
    StringList messages;
  } cases[] = {
      {{}, "", 1, false, {}},
      {{"Demo"}, "Demo.dpr", 1, false, {}},
      {{"  Demo.txt  "}, "Demo.dpr", 1, false, {}},
      {{"C:\\Work\\My.Projects\\Demo"}, "C:\\Work\\My.Projects\\Demo.dpr", 1, false, {}},
      {{"First.dpr", "Second.pas"}, "Second.dpr", 1, false, {}},
      {{"-1", "Demo"}, "Demo.dpr", 0, false, {}},
      {{"-2", "-1"}, "", 0, false, {}},
      {{"-1", "-2"}, "", 1, false, {}},
      {{"-HIDE"}, "", 1, true, {}},
      {{"-X", "-Hide2", "-2"}, "", 1, false,
       {"Invalid command line switch: -x", "Invalid command line switch: -hide2"}},
  };
  for (const auto& c : cases) {
    const std::string label = c.parameters.empty() ? "(none)" : c.parameters.front();
    m_boxes.clear();
    auto wizard = MakeWizard(c.parameters);
    EXPECT_EQ(Text(wizard->m_cboProjectName), c.project) << label;
    EXPECT_EQ(wizard->m_cboProjectType->currentIndex(), c.projectType) << label;
    // Depending on the platform the minimised state shows in one place or the other, so either is
    // accepted.
    EXPECT_EQ(wizard->isMinimized() || wizard->windowState().testFlag(Qt::WindowMinimized), c.minimised) << label;
    StringList shown;
    for (const auto& box : m_boxes) {
      shown.push_back(box.text);
      EXPECT_EQ(box.flags, 48);
    }
    // Comparing the whole list also proves that valid switches bring up no message and that the
    // messages come in the order of the parameters.
    EXPECT_EQ(shown, c.messages) << label;
    // A project on the command line moves on to step 1 by itself.
    EXPECT_EQ(wizard->VisiblePage(), c.project.empty() ? kIntroduction : kStep1) << label;
  }
}

TEST_F(WizardTest, LogOfARunThatIsClosedAtOnce) {
  {
    auto wizard = MakeWizard();
    // The heading is already in the file while the wizard is open, so a run that ends badly still
    // leaves its start in the log.
    EXPECT_EQ(WorkLog().find("*** Quorvex Starting at "), 0u);
  }
  StringList lines = SplitLines(WorkLog());
  ASSERT_EQ(lines.size(), 7u) << WorkLog();
  EXPECT_TRUE(lines[0].starts_with("*** Quorvex Starting at ") && lines[0].ends_with(" ***"));
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "No command line parameters passed.");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "");
  EXPECT_TRUE(lines[5].starts_with("*** Quorvex - End Run at ") && lines[5].ends_with(" ***"));
  EXPECT_EQ(lines[6], "");

  // The next run replaces the log, and lists its parameters trimmed, each followed by a blank.
  auto wizard = MakeWizard({" -1 ", "Demo"});
  lines = SplitLines(WorkLog());
  // This wizard is still open and has not written its closing line, so only the first lines are
  // checked and the total is left open.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Command line parameters:");
  EXPECT_EQ(lines[3], "-1 Demo ");
  EXPECT_EQ(lines[4], "");
}

TEST_F(WizardTest, CommandLineProjectShowsItsOwnRememberedChoices) {
  // The recent project and "Other.dpr" get opposite values, such as sort mode 3 against 1.
  // Anything left over from the recent project would show up in the checks.
  const std::string recent = CopyFixtureProject();
  m_environment.WriteString("Projects", "MRUFile1", recent);
  m_environment.WriteString(recent, "SortMode", "3");
  m_environment.WriteString(recent, "ProjectType", "1");
  m_environment.WriteString(recent, "OutputFile", m_temp / "recent-results.txt");
  m_environment.WriteString(recent, "OverwriteFile", "1");
  m_environment.WriteString(recent, "AppendToFile", "0");
  m_environment.WriteString("Other.dpr", "SortMode", "1");
  m_environment.WriteString("Other.dpr", "ProjectType", "0");
  m_environment.WriteString("Other.dpr", "OutputFile", m_temp / "other-results.txt");
  m_environment.WriteString("Other.dpr", "UncalledFuncs", "1");
  m_environment.WriteString("Other.dpr", "ShowBreakdown", "1");
  m_environment.WriteString("Other.dpr", "SupportFile0", m_temp / "data.txt");

  // The remembered type for "Other.dpr" is 0. A switch on the command line overrules it wherever
  // it stands, and with several switches the last one counts: "-1 Other -2" ends at index 1.
  const struct {
    std::vector<std::string> parameters;
    int projectType;
  } cases[] = {
      {{"Other"}, 0},          // the type remembered for it
      {{"-2", "Other"}, 1},    // a switch wins, before the project or after it
      {{"Other", "-2"}, 1},
      {{"-1", "Other", "-2"}, 1},
  };
  for (const auto& c : cases) {
    const std::string label = c.parameters.front() + " ... " + c.parameters.back();
    auto wizard = MakeWizard(c.parameters);
    EXPECT_EQ(Text(wizard->m_cboProjectName), "Other.dpr") << label;
    EXPECT_EQ(wizard->m_cboProjectType->currentIndex(), c.projectType) << label;
    EXPECT_EQ(wizard->m_cboSortMode->currentIndex(), 1) << label;
    EXPECT_EQ(Text(wizard->m_cboOutputFile), m_temp / "other-results.txt") << label;
    // No append or overwrite key is stored for this project, so the default, append, must show and
    // not the recent project's overwrite.
    EXPECT_TRUE(wizard->m_rbAppendToFile->isChecked()) << label;
    EXPECT_FALSE(wizard->m_rbOverwriteFile->isChecked()) << label;
    EXPECT_TRUE(wizard->m_cbIncludeUncalledFuncs->isChecked()) << label;
    EXPECT_TRUE(wizard->m_cbShowBreakdown->isChecked()) << label;
    ASSERT_EQ(wizard->m_rsgSupportFiles->RowCount(), 1) << label;
    EXPECT_EQ(wizard->m_rsgSupportFiles->Cell(0), m_temp / "data.txt") << label;
  }
  // Started inside a project's directory by its bare name: the choices filed under its full path.
  {
    const std::string before = CurrentDirectory();
    // The current directory belongs to the whole process. It is changed only while the wizard is
    // made and restored before the checks, so that later tests do not start in the wrong place.
    ASSERT_EQ(chdir(ExtractFilePath(recent).c_str()), 0);
    auto inside = MakeWizard({ExtractFileName(recent)});
    ASSERT_EQ(chdir(before.c_str()), 0);
    EXPECT_EQ(inside->m_cboSortMode->currentIndex(), 3);
    EXPECT_EQ(Text(inside->m_cboOutputFile), m_temp / "recent-results.txt");
    EXPECT_TRUE(inside->m_rbOverwriteFile->isChecked());
  }
  // A project never prepared shows the defaults, not the recent project's destination.
  auto wizard = MakeWizard({"New"});
  EXPECT_EQ(Text(wizard->m_cboOutputFile), DefaultOutputFile());
  EXPECT_EQ(wizard->m_cboSortMode->currentIndex(), 0);
  EXPECT_TRUE(wizard->m_rbAppendToFile->isChecked());
}

// --- Recent lists and per-project choices.

TEST_F(WizardTest, RecentListsShowWhatIsStored) {
  const std::string project = CopyFixtureProject();
  const std::string otherCase = m_temp / "project/PROJECT1.DPR";  // found ignoring case, as on Windows
  m_environment.WriteString("Projects", "MRUFile1", m_temp / "gone/Project9.dpr");
  m_environment.WriteString("Projects", "MRUFile2", project);
  m_environment.WriteString("Projects", "MRUFile3", otherCase);
  m_environment.WriteString("Projects", "MRUFile4", project);
  m_environment.WriteString("Output", "MRUFile1", m_temp / "gone/out.txt");
  m_environment.WriteString("Output", "MRUFile2", m_temp / "results.txt");

  auto wizard = MakeWizard();
  // The first entry is dropped because its file is gone, and the fourth because it repeats the
  // second exactly. The third differs only in case, so it is found on disk but kept as an entry of
  // its own.
  EXPECT_EQ(Items(wizard->m_cboProjectName), (StringList{project, otherCase}));
  EXPECT_EQ(Text(wizard->m_cboProjectName), project);
  // Destinations are listed even when their file does not exist, unlike projects, as a results
  // file may be created later.
  EXPECT_EQ(Items(wizard->m_cboOutputFile), (StringList{m_temp / "gone/out.txt", m_temp / "results.txt"}));
  // The project's own (default) destination is shown, not the top of the list.
  EXPECT_EQ(Text(wizard->m_cboOutputFile), DefaultOutputFile());
  EXPECT_EQ(wizard->m_dlgProject.InitialDir, m_temp / "project");
}

TEST_F(WizardTest, EditingTheProjectReloadsItsChoicesAtEveryKeystroke) {
  const std::string stored = m_temp / "ab.dpr";
  m_environment.WriteString(stored, "ProjectType", "0");
  m_environment.WriteString(stored, "SortMode", "4");
  m_environment.WriteString(stored, "UncalledFuncs", "1");
  m_environment.WriteString(stored, "ShowBreakdown", "1");
  m_environment.WriteString(stored, "AppendToFile", "0");
  m_environment.WriteString(stored, "OverwriteFile", "0");
  m_environment.WriteString(stored, "OutputFile", m_temp / "ab results.txt");
  m_environment.WriteString(stored, "SupportFile0", m_temp / "ab.ini");
  // The empty key ends the list, so the file stored under the third key must not appear. A longer
  // list saved earlier can leave such keys behind.
  m_environment.WriteString(stored, "SupportFile1", "");
  m_environment.WriteString(stored, "SupportFile2", m_temp / "stale.ini");
  // A project type of 7 lies outside the list of two entries. Only the overwrite key is stored for
  // this project, with nothing for append.
  const std::string outOfRange = m_temp / "odd.dpr";
  m_environment.WriteString(outOfRange, "ProjectType", "7");
  m_environment.WriteString(outOfRange, "OverwriteFile", "1");

  auto wizard = MakeWizard();
  TProfilerWizard& w = *wizard;
  Click(w.m_cmdForward);
  const auto expectDefaults = [&](const std::string& typed) {
    EXPECT_EQ(w.m_cboProjectType->currentIndex(), 1) << typed;
    EXPECT_EQ(w.m_cboSortMode->currentIndex(), 0) << typed;
    EXPECT_FALSE(w.m_cbIncludeUncalledFuncs->isChecked()) << typed;
    EXPECT_FALSE(w.m_cbShowBreakdown->isChecked()) << typed;
    EXPECT_TRUE(w.m_rbAppendToFile->isChecked()) << typed;
    EXPECT_FALSE(w.m_rbOverwriteFile->isChecked()) << typed;
    EXPECT_EQ(Text(w.m_cboOutputFile), DefaultOutputFile()) << typed;
    EXPECT_EQ(w.m_rsgSupportFiles->RowCount(), 0) << typed;
  };
  // Every keystroke of a partial name shows the defaults of a project without a section.
  w.m_cboProjectName->lineEdit()->setFocus();
  std::string typed;
  // Stops one character short of the full name, since the final "r" is the keystroke that
  // completes the stored name. Each shorter name has no section of its own, so every keystroke
  // must show the plain defaults.
  for (char c : stored.substr(0, stored.size() - 1)) {
    QTest::keyClick(w.m_cboProjectName->lineEdit(), c);
    typed += c;
    expectDefaults(typed);
  }
  QTest::keyClick(w.m_cboProjectName->lineEdit(), 'r');
  EXPECT_EQ(Text(w.m_cboProjectName), stored);
  EXPECT_EQ(w.m_cboProjectType->currentIndex(), 0);
  EXPECT_EQ(w.m_cboSortMode->currentIndex(), 4);
  EXPECT_TRUE(w.m_cbIncludeUncalledFuncs->isChecked());
  EXPECT_TRUE(w.m_cbShowBreakdown->isChecked());
  EXPECT_FALSE(w.m_rbAppendToFile->isChecked());  // a stored pair of zeros selects neither
  EXPECT_FALSE(w.m_rbOverwriteFile->isChecked());
  EXPECT_EQ(Text(w.m_cboOutputFile), m_temp / "ab results.txt");
  EXPECT_EQ(Rows(w.m_rsgSupportFiles), StringList{m_temp / "ab.ini"});  // the empty key ends the list
  EXPECT_EQ(w.m_dlgSupportFiles.InitialDir, m_temp.Path());

  ClearAndType(w.m_cboProjectName, outOfRange);
  EXPECT_EQ(w.m_cboProjectType->currentIndex(), -1);  // an index outside the list selects nothing
  EXPECT_TRUE(w.m_rbOverwriteFile->isChecked());
  EXPECT_FALSE(w.m_rbAppendToFile->isChecked());
}

TEST_F(WizardTest, ChoosingARecentProjectFromTheListLoadsItsChoices) {
  const std::string first = CopyFixtureProject();
  const std::string second = CopyFixtureProject("broken");
  m_environment.WriteString("Projects", "MRUFile1", first);
  m_environment.WriteString("Projects", "MRUFile2", second);
  m_environment.WriteString(second, "SortMode", "2");

  auto wizard = MakeWizard();
  Click(wizard->m_cmdForward);
  EXPECT_EQ(wizard->m_cboSortMode->currentIndex(), 0);
  wizard->m_cboProjectName->setFocus();
  // Down on the closed list moves from the first entry to the second without opening it, and that
  // selection has to load the choices just like typing.
  Key(wizard->m_cboProjectName, Qt::Key_Down);
  EXPECT_EQ(Text(wizard->m_cboProjectName), second);
  EXPECT_EQ(wizard->m_cboSortMode->currentIndex(), 2);
}

TEST_F(WizardTest, CancelBeforeThePreparationKeepsTheWindowPositionButNoChoices) {
  const std::string project = CopyFixtureProject();
  QPoint position;
  {
    auto wizard = MakeWizard();
    WalkTo(*wizard, kStep3, project, m_temp / "results.txt");
    wizard->move(40, 30);
    // The position is read back after the move and not assumed to be 40 by 30, because the window
    // system may place the window elsewhere.
    position = wizard->pos();
    Click(wizard->m_cmdCancel);
    EXPECT_TRUE(wizard->Closed());
    EXPECT_FALSE(wizard->isVisible());
  }
  EXPECT_EQ(m_environment.ReadInteger("Defaults", "FormLeft", -1), position.x());
  EXPECT_EQ(m_environment.ReadInteger("Defaults", "FormTop", -1), position.y());
  EXPECT_EQ(m_environment.ReadString("Install", "RootDir", ""), m_strProgramDir);
  // The fallback "none" is not a value the wizard stores, so getting it back shows that the key
  // was never written. An empty fallback could not tell a missing key from an empty one.
  EXPECT_EQ(m_environment.ReadString(project, "SortMode", "none"), "none");
  EXPECT_EQ(m_environment.ReadString("Projects", "MRUFile1", "none"), "none");
  EXPECT_NE(WorkLog().find("\r\nUser cancelled...\r\n"), std::string::npos);

  auto again = MakeWizard();
  EXPECT_EQ(again->pos(), position);
}

// The key is sent to the field that has the focus, not to the form, so this also shows that the
// edit field does not swallow Escape.
TEST_F(WizardTest, EscapeIsCancel) {
  auto wizard = MakeWizard();
  Click(wizard->m_cmdForward);
  Key(wizard->m_cboProjectName->lineEdit(), Qt::Key_Escape);
  EXPECT_TRUE(wizard->Closed());
  EXPECT_NE(WorkLog().find("User cancelled..."), std::string::npos);
}

// --- The support-file list.

TEST_F(WizardTest, SupportFilesAreListedOnceAndRemovedByButtonOrDeleteKey) {
  const std::string project = CopyFixtureProject();
  const std::string a = m_temp / "project/Notes.txt";
  const std::string aOtherCase = m_temp / "project/NOTES.TXT";
  const std::string b = m_temp / "data/b.ini";
  auto wizard = MakeWizard();
  TProfilerWizard& w = *wizard;
  WalkTo(w, kStep1, project, "");
  Type(w.m_cboProjectName, project);

  // Four answers give three rows. The second is an exact repeat and is dropped, while the third
  // differs in case and is kept, as the two names can be different files.
  m_dialogAnswers = {a, a, aOtherCase, b};
  for (int i = 0; i < 4; ++i) Click(w.m_btnAdd);
  EXPECT_EQ(Rows(w.m_rsgSupportFiles), (StringList{a, aOtherCase, b}));
  EXPECT_TRUE(w.m_btnRemove->isEnabled());
  EXPECT_TRUE(w.m_rsgSupportFiles->View()->hasFocus());
  ASSERT_EQ(m_dialogsRun.size(), 4u);
  EXPECT_EQ(m_dialogsRun[0].Title, "Add Support Files");
  EXPECT_EQ(m_dialogsRun[0].Filter,
            "Help Files (*.hlp)|*.hlp|INI Files (*.ini)|*.ini|Report Files (*.rpt)|*.rpt|Text Files "
            "(*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(m_dialogsRun[0].FilterIndex, 1);
  EXPECT_EQ(m_dialogsRun[0].DefaultExt, "*.*");
  EXPECT_EQ(m_dialogsRun[0].InitialDir, m_temp / "project/");  // the project's directory
  EXPECT_EQ(m_dialogsRun[3].InitialDir, m_temp / "project/");  // then the last file's directory
  Click(w.m_btnAdd);                                            // a cancelled dialog adds nothing
  EXPECT_EQ(m_dialogsRun[4].InitialDir, m_temp / "data/");
  EXPECT_EQ(w.m_rsgSupportFiles->RowCount(), 3);

  // Tab order of step 1.
  w.m_cboProjectName->lineEdit()->setFocus();
  // Remove has to be enabled at this point, or Tab would pass over it. The browse button is
  // missing here because it takes no focus from Tab.
  const QWidget* expected[] = {w.m_cboProjectType, w.m_rsgSupportFiles->View(), w.m_btnAdd, w.m_btnRemove};
  for (const QWidget* next : expected) {
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }

  // The middle row is removed so that the check tells a removal of the selected row from one that
  // always takes the first or the last.
  ClickRow(w.m_rsgSupportFiles, 1);
  EXPECT_EQ(w.m_rsgSupportFiles->Row(), 1);
  Click(w.m_btnRemove);
  EXPECT_EQ(Rows(w.m_rsgSupportFiles), (StringList{a, b}));
  EXPECT_TRUE(w.m_rsgSupportFiles->View()->hasFocus());

  ClickRow(w.m_rsgSupportFiles, 0);
  Key(w.m_rsgSupportFiles->View(), Qt::Key_Delete);
  EXPECT_EQ(Rows(w.m_rsgSupportFiles), StringList{b});
  EXPECT_TRUE(w.m_btnRemove->isEnabled());

  ClickRow(w.m_rsgSupportFiles, 0);
  // With the last row gone Remove disables itself, and the focus moves to the grid so that it does
  // not stay on a disabled button.
  Click(w.m_btnRemove);
  EXPECT_EQ(w.m_rsgSupportFiles->RowCount(), 0);
  EXPECT_FALSE(w.m_btnRemove->isEnabled());
  EXPECT_TRUE(w.m_rsgSupportFiles->View()->hasFocus());
}

// Remove follows what the user does with the list, not the number of rows. It stays disabled when
// a list of two rows is loaded and stays enabled when an empty one is.
TEST_F(WizardTest, RemoveKeepsItsStateWhenAnotherProjectsListIsLoaded) {
  const std::string two = m_temp / "Two.dpr";
  m_environment.WriteString(two, "SupportFile0", m_temp / "x.hlp");
  m_environment.WriteString(two, "SupportFile1", m_temp / "y.rpt");
  auto wizard = MakeWizard();
  TProfilerWizard& w = *wizard;
  Click(w.m_cmdForward);

  // Delete does nothing while Remove is disabled.
  ClearAndType(w.m_cboProjectName, two);
  EXPECT_FALSE(w.m_btnRemove->isEnabled());
  w.m_rsgSupportFiles->SetFocus();
  Key(w.m_rsgSupportFiles->View(), Qt::Key_Delete);
  EXPECT_EQ(w.m_rsgSupportFiles->RowCount(), 2);

  // A click on a row enables Remove; loading another list leaves it enabled.
  ClickRow(w.m_rsgSupportFiles, 1);
  EXPECT_TRUE(w.m_btnRemove->isEnabled());
  ClearAndType(w.m_cboProjectName, m_temp / "Three.dpr");
  EXPECT_EQ(w.m_rsgSupportFiles->RowCount(), 0);
  EXPECT_TRUE(w.m_btnRemove->isEnabled());
  // On the empty list Remove only disables itself.
  Click(w.m_btnRemove);
  EXPECT_FALSE(w.m_btnRemove->isEnabled());
  EXPECT_EQ(w.m_rsgSupportFiles->RowCount(), 0);
}

// --- The preparation.

TEST_F(WizardTest, WholeRoadFromTheIntroductionToTheIde) {
  InstallIdeStandIn();
  const std::string project = CopyFixtureProject();
  // Taken before the wizard is made and compared after the preparation, to prove that all the
  // changes went to the copies in the workspace.
  const std::string userFilesBefore = TreeSnapshot(m_temp / "project/");
  const std::string destination = m_temp / "results";  // no dot: the preparation adds .txt
  auto wizard = MakeWizard();
  TProfilerWizard& w = *wizard;

  SaveScreenshot(&w, "page0_introduction");
  WalkTo(w, kStep1, project, destination);
  Type(w.m_cboProjectName, project);
  m_dialogAnswers = {m_temp / "project/Notes.txt"};
  Click(w.m_btnAdd);
  SaveScreenshot(&w, "page1_project");
  Click(w.m_cmdForward);
  ClearAndType(w.m_cboOutputFile, destination);
  // The click is aimed 6 pixels from the left edge, at the indicator. Qt takes clicks on the
  // indicator and caption only, and the middle of a wide control can lie beyond both.
  QTest::mouseClick(w.m_rbOverwriteFile, Qt::LeftButton, {}, QPoint(6, w.m_rbOverwriteFile->height() / 2));
  for (QCheckBox* box : {w.m_cbShowBreakdown, w.m_cbIncludeUncalledFuncs})
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  // None of the choices made on this page is the default, so the wizard made at the end can show
  // them only if they were really saved.
  w.m_cboSortMode->setCurrentIndex(2);
  SaveScreenshot(&w, "page2_output");
  Click(w.m_cmdForward);
  ASSERT_EQ(w.VisiblePage(), kStep3);
  SaveScreenshot(&w, "page3_prepare");

  Click(w.m_cmdForward);
  ASSERT_EQ(w.VisiblePage(), kStep4) << (m_boxes.empty() ? "" : m_boxes.back().text);
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text;
  EXPECT_FALSE(w.Closed());
  EXPECT_FALSE(w.m_cmdBack->isEnabled());
  EXPECT_EQ(FromQString(w.m_cmdForward->text()), "&Finish");
  EXPECT_TRUE(w.m_cmdForward->isEnabled());
  EXPECT_TRUE(w.m_cmdForward->hasFocus());
  EXPECT_TRUE(w.m_cmdCancel->isEnabled());
  EXPECT_EQ(w.m_pgProgress->value(), 100);
  // The wait cursor of the preparation has to be gone afterwards. The edit field has its own text
  // cursor, which must come back as well.
  EXPECT_NE(w.m_cboProjectName->cursor().shape(), Qt::WaitCursor);
  EXPECT_EQ(w.m_cboProjectName->lineEdit()->cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(Text(w.m_cboOutputFile), destination + ".txt");
  SaveScreenshot(&w, "page4_execution");

  // The workspace holds the prepared copy; the user's files are as they were.
  const std::string workspace = m_strProgramDir + "QVTemp/";
  const std::string prepared = ReadFile(workspace + "Project1.dpr");
  EXPECT_EQ(prepared.find("{ --[ NOTE ]"), 0u) << prepared;
  // The destination is written into the prepared source, with the extension added, because the
  // profiled program itself has to know where its results go.
  EXPECT_NE(prepared.find(destination + ".txt"), std::string::npos);
  EXPECT_NE(ReadFile(workspace + "Unit1.pas").find("Profiler."), std::string::npos);
  EXPECT_TRUE(FileExistsAt(workspace + "QVFNLST.pas"));
  EXPECT_TRUE(FileExistsAt(workspace + "QVCPU32.dcu"));
  EXPECT_EQ(ReadFile(workspace + "Notes.txt"), ReadFile(m_temp / "project/Notes.txt"));
  EXPECT_EQ(TreeSnapshot(m_temp / "project/"), userFilesBefore);
  // The workspace is also compiled when a Free Pascal compiler is configured. Without one the test
  // still runs and checks the files only.
  if (!std::string(QUORVEX_FPC).empty()) {
    const TRunResult compiled = CompileWithFpc(workspace + "Project1.dpr", {TestRuntimeUnitDir()});
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output;
  }

  // Finish starts the IDE on the prepared copy, and the viewer on the results, and ends the wizard.
  EXPECT_TRUE(w.m_cbOpenResults->isChecked());
  const std::string viewerRecord = m_strProgramDir + "viewer-started.txt";
  WriteFile(m_strProgramDir + "quorvex-view",
            "#!/bin/sh\npwd > \"" + viewerRecord + ".new\"\nprintf '%s\\n' \"$@\" >> \"" + viewerRecord +
                ".new\"\nmv \"" + viewerRecord + ".new\" \"" + viewerRecord + "\"\n");
  chmod((m_strProgramDir + "quorvex-view").c_str(), 0755);
  Click(w.m_cmdForward);
  EXPECT_TRUE(w.Closed());
  // The IDE and the viewer run as processes of their own, so their records appear some time after
  // the click. The loop waits for both, at most 100 times 100 milliseconds, and then lets the
  // comparisons fail.
  for (int waited = 0; (IdeRecord().empty() || ReadFile(viewerRecord).empty()) && waited < 100; ++waited)
    QTest::qWait(100);
  // The IDE starts in the workspace and gets the bare project name, so it opens the prepared copy
  // and not the user's project.
  EXPECT_EQ(IdeRecord(), ExcludeTrailingSeparator(workspace) + "\nProject1.dpr\n");
  EXPECT_EQ(ReadFile(viewerRecord), ExcludeTrailingSeparator(m_temp.Path()) + "\n" + destination + ".txt\n");
  EXPECT_NE(WorkLog().find("Starting Delphi Environment..."), std::string::npos);

  // The choices were remembered for the next run.
  wizard.reset();
  auto next = MakeWizard();
  EXPECT_EQ(Items(next->m_cboProjectName), StringList{project});
  EXPECT_EQ(Text(next->m_cboProjectName), project);
  EXPECT_EQ(Items(next->m_cboOutputFile), StringList{destination + ".txt"});
  EXPECT_EQ(Text(next->m_cboOutputFile), destination + ".txt");
  EXPECT_EQ(next->m_cboProjectType->currentIndex(), 1);
  EXPECT_EQ(next->m_cboSortMode->currentIndex(), 2);
  EXPECT_TRUE(next->m_rbOverwriteFile->isChecked());
  EXPECT_FALSE(next->m_rbAppendToFile->isChecked());
  EXPECT_TRUE(next->m_cbShowBreakdown->isChecked());
  EXPECT_TRUE(next->m_cbIncludeUncalledFuncs->isChecked());
  EXPECT_EQ(Rows(next->m_rsgSupportFiles), StringList{m_temp / "project/Notes.txt"});
}

// The example profiled by the batch runner with --exclude NextRandom, then in the wizard's
// next run, compiled and run by the IDE stand-in: the other routines share the whole time.
TEST_F(WizardTest, TheExampleWithoutNextRandomInTheWizardsNextRun) {
  if (std::string(QUORVEX_FPC).empty()) GTEST_SKIP() << "no Free Pascal compiler";
  InstallIdeStandIn();
  const std::string projectDir = m_temp / "ShapeStats/";
  CopyTree(std::string(QUORVEX_TEST_DATA_DIR) + "/../../examples/ShapeStats", projectDir);
  const std::string project = projectDir + "ShapeStats.dpr";
  const std::string results = m_temp / "shapes.txt";
  // The batch runner gets a directory of its own, so that the two programs share the settings and
  // the results file but not a workspace.
  const std::string batchDir = m_temp / "batch/";
  CopyFileTo(std::string(QUORVEX_BIN_DIR) + "/quorvex-prepare", batchDir + "quorvex-prepare");
  chmod((batchDir + "quorvex-prepare").c_str(), 0755);
  // The compiled Free Pascal run-time instead of the stand-in Delphi unit file.
  DeleteFileAt(m_strProgramDir + "QVCPU32.dcu");
  // Both programs look for the run-time unit beside themselves, so each directory gets the full
  // set of compiled files.
  for (const std::string& dir : {batchDir, m_strProgramDir})
    for (const auto& f : RuntimeUnitFiles("QVCPU32")) CopyFileTo(f, dir + ExtractFileName(f));

  // The batch runner keeps its settings where this wizard reads them.
  const TRunResult batch = RunProgram({"/usr/bin/env", "XDG_CONFIG_HOME=" + m_temp.Path(), batchDir + "quorvex-prepare",
                                       "-2", "--output", results, "--overwrite", "--exclude", "NextRandom", project},
                                      projectDir);
  ASSERT_EQ(batch.exitCode, 0) << batch.output;
  // Checked before the wizard starts. Without the rule in its settings file the rest of the test
  // would only prove that the wizard knows no rule.
  ASSERT_NE(ReadFile(m_strSettingsFile).find("ProfileRule0=exclude NextRandom"), std::string::npos);

  auto wizard = MakeWizard();
  // Reaching step 4 runs the whole preparation, so the workspace files read below exist from here
  // on.
  WalkTo(*wizard, kStep4, project, results);
  ASSERT_TRUE(m_boxes.empty()) << m_boxes.front().text;
  const std::string workspace = m_strProgramDir + "QVTemp/";
  const std::string registration = ReadFile(workspace + "QVFNLST.pas");
  EXPECT_EQ(registration.find("NextRandom"), std::string::npos);
  // The excluded routine is left out of the registered names but still counted, and the same 1
  // comes back in the results of the run as the number of unprofiled routines.
  EXPECT_NE(registration.find("Profiler.iUnprofiledRoutines := 1;"), std::string::npos) << registration;
  EXPECT_NE(WorkLog().find("\r\nProfile rule: exclude NextRandom\r\n"), std::string::npos);

  const TRunResult ran = RunProgram({"/usr/bin/env", std::string("FPC=") + QUORVEX_FPC,
                                     std::string(QUORVEX_BIN_DIR) + "/ide/DELPHI32.EXE", "ShapeStats.dpr"},
                                    workspace);
  const std::string log = ReadFile(workspace + "ShapeStats.log");
  ASSERT_NE(log.find("Program exit code 0."), std::string::npos) << log << ran.output;
  const auto dumps = ParseResultsFile(ReadFile(results));
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0].Row("NextRandom"), nullptr);
  EXPECT_EQ(dumps[0].unprofiled, 1);
  ASSERT_NE(dumps[0].Row("EstimateCircleArea"), nullptr);
  EXPECT_EQ(dumps[0].Row("EstimateCircleArea")->hits, 2);
  // The shares of the listed routines have to add up to 100 percent within 0.5. If the time of the
  // excluded routine were lost and not given to its callers, the sum would fall short.
  double shares = 0;
  for (const TResultRow& row : dumps[0].rows) shares += row.share;
  EXPECT_NEAR(shares, 100.0, 0.5);

  // The wizard's step 2 has no place for them, and its close keeps them.
  Click(wizard->m_cmdForward);
  // Destroying the wizard completes its close, so the settings are read only after its last chance
  // to write them. The empty key after the rule shows that the list still has exactly one entry.
  wizard.reset();
  EXPECT_NE(ReadFile(m_strSettingsFile).find("ProfileRule0=exclude NextRandom\r\nProfileRule1=\r\n"),
            std::string::npos);
}

TEST_F(WizardTest, CancelDuringThePreparationStopsItAndEndsTheWizard) {
  InstallIdeStandIn();
  const std::string project = CopyFixtureProject();
  auto wizard = MakeWizard();
  TProfilerWizard& w = *wizard;
  WalkTo(w, kStep3, project, m_temp / "results.txt");

  // The click waits in the event queue until the preparation lets the window handle events.
  QTimer::singleShot(0, &w, [&] {
    // While the preparation runs Cancel alone keeps the normal arrow, to show that it can still be
    // used. Once it has been pressed it takes the wait cursor as well.
    EXPECT_EQ(w.m_cmdCancel->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w.m_cboProjectName->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(w.m_cmdForward->isEnabled());
    EXPECT_FALSE(w.m_cmdBack->isEnabled());
    Click(w.m_cmdCancel);
    EXPECT_EQ(FromQString(w.m_lblFileName->text()), "Cancelled...");
    EXPECT_EQ(w.m_cmdCancel->cursor().shape(), Qt::WaitCursor);
  });
  Click(w.m_cmdForward);

  EXPECT_TRUE(w.Closed());
  EXPECT_FALSE(w.isVisible());
  // The cancel only sets a state that the running preparation notices. The click on Next returns
  // once the preparation has stopped and the wizard has closed.
  EXPECT_TRUE(w.Preparation().Cancelled());
  EXPECT_FALSE(w.m_cmdCancel->isEnabled());
  EXPECT_NE(WorkLog().find("\r\nUser cancelled...\r\n"), std::string::npos);
  const std::string workspace = m_strProgramDir + "QVTemp/";
  // The list of routines was never written and the project in the workspace has no prepared
  // heading, so the cancel took effect before the sources were changed.
  EXPECT_FALSE(FileExistsAt(workspace + "QVFNLST.pas"));
  EXPECT_EQ(ReadFile(workspace + "Project1.dpr").find("{ --[ NOTE ]"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
  // The preparation had started: its choices are kept.
  EXPECT_EQ(m_environment.ReadString("Projects", "MRUFile1", ""), project);
  // This differs from a cancel before the preparation, which keeps the window position but stores
  // no project choices.
  EXPECT_EQ(m_environment.ReadString(project, "OutputFile", ""), m_temp / "results.txt");
}

TEST_F(WizardTest, AFailedProfileIsReportedAndEndsTheWizard) {
  InstallIdeStandIn();
  const std::string project = CopyFixtureProject("broken");
  auto wizard = MakeWizard();
  WalkTo(*wizard, kStep3, project, m_temp / "results.txt");
  Click(wizard->m_cmdForward);

  ASSERT_FALSE(m_boxes.empty());
  // The last box is the one that counts, since the preparation may report details of the error
  // before this closing message.
  EXPECT_EQ(m_boxes.back().text, kProfileFailed);
  EXPECT_EQ(m_boxes.back().flags, 48);
  EXPECT_TRUE(wizard->Closed());
  EXPECT_TRUE(wizard->Preparation().ProfileFailed());
  const std::string workspace = m_strProgramDir + "QVTemp/";
  // The error is marked inside the prepared unit at fault, where the user can look it up. The list
  // of routines is not written when a unit fails.
  EXPECT_NE(ReadFile(workspace + "Unit1.pas").find("!!! Quorvex - Block Nesting Error !!!"), std::string::npos);
  EXPECT_FALSE(FileExistsAt(workspace + "QVFNLST.pas"));
}

TEST_F(WizardTest, MissingDelphiEndsThePreparationWithItsMessage) {
  const std::string project = CopyFixtureProject();
  m_environment.WriteString("Compile", "Delphi20BINDir", m_temp / "no Delphi here/");
  auto wizard = MakeWizard();
  WalkTo(*wizard, kStep3, project, m_temp / "results.txt");
  m_boxAnswers = {kIdYes};                 // search for it manually...
  m_dialogAnswers = {m_temp / "DCC32.EXE"};  // ...and pick a file that is not the IDE
  Click(wizard->m_cmdForward);

  // The first box asks whether to search and the second is the final message. After one wrong pick
  // the wizard gives up and does not ask again.
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0].flags, 52);
  ASSERT_EQ(m_dialogsRun.size(), 1u);
  EXPECT_EQ(m_dialogsRun[0].Title, "Find Delphi");
  // The dialog suggests the 32 bit program name because the project type is left at its default,
  // Delphi 2.0.
  EXPECT_EQ(m_dialogsRun[0].FileName, "DELPHI32.EXE");
  EXPECT_EQ(m_boxes[1].text, "Unable to find Delphi 2.0 on this machine.\n\rThis application requires that Delphi be "
                             "installed.");
  EXPECT_TRUE(wizard->Closed());
}

}  // namespace
}  // namespace qv::test
