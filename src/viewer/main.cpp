/// The results viewer: a window on a profile results file, or, with --export, the file
/// written in another format without a window.

#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "shell/program_layout.h"
#include "shell/qt_startup.h"
#include "viewer/results_viewer.h"
#include "viewer/rule_actions.h"
#include "viewer/view_command.h"

// Settles everything that needs no window before Qt starts: a bad command returns 2, help and
// version return 0, and an export returns whatever RunExport gives. Only then is a display looked
// for, and without one the program returns 1. The QApplication has to exist before the viewer, as
// Qt cannot build widgets without it, and AddProfileRuleActions is given the viewer before it is
// shown.
int main(int argc, char** argv) {
  using namespace qv;
  const TViewCommand command = ParseViewCommand(std::vector<std::string>(argv + 1, argv + argc));
  if (!command.error.empty()) {
    std::cerr << "quorvex-view: " << command.error << "\n" << UsageHint("quorvex-view");
    return 2;
  }
  if (command.help) {
    std::cout << ViewUsage();
    return 0;
  }
  if (command.version) {
    std::cout << VersionText("quorvex-view");
    return 0;
  }
  if (command.exportMode) return RunExport(command);
  if (!HasDisplay(argc, argv)) {
    std::cerr << "no display: quorvex-view needs a graphical session; quorvex-view --export writes without one\n";
    return 1;
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName("Quorvex Results");
  ApplyWizardStyle(application);
  TResultsViewer viewer(command.results, command.map);
  AddProfileRuleActions(viewer, Environment);
  viewer.show();
  return QApplication::exec();
}
