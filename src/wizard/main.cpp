/// The wizard program: one copy at a time, the wizard's window published in the settings for a
/// second copy, then the message loop until the wizard closes.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/strings.h"
#include "shell/environment.h"
#include "shell/program_layout.h"
#include "shell/qt_startup.h"
#include "shell/single_instance.h"
#include "wizard/profiler_wizard.h"
#include "wizard/wizard_options.h"

int main(int argc, char** argv) {
  using namespace qv;
  // --help and --version answer wherever they stand, before a window or a display is needed.
  TWizardSwitches early;
  for (int i = 1; i < argc; ++i) {
    const std::string name = LowerCase(Trim(argv[i]));
    const TOption<TWizardSwitches>* option = FindOption(WizardOptionTable(), name);
    std::string error;
    if (option && (name == "--help" || name == "-h" || name == "--version")) option->set(early, name, "", error);
  }
  if (early.help || early.version) {
    std::fputs(early.help ? WizardUsage().c_str() : VersionText("quorvex").c_str(), stdout);
    return 0;
  }
  if (!HasDisplay(argc, argv)) {
    std::fputs("no display: quorvex needs a graphical session; quorvex-prepare prepares without one\n", stderr);
    return 1;
  }
  // Environment, the settings object, exists from the program's initialisation on.
  TNamedMutex mutex;
  if (IsAlreadyRunning(Environment, mutex)) return 0;

  QApplication application(argc, argv);
  QApplication::setApplicationName("Quorvex");
  ApplyWizardStyle(application);

  // What Qt has left of the command line after taking its own options.
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  TProfilerWizard wizard(Environment, ProgramDirectory(), parameters);
  Environment.WriteString(keys::kExec, keys::kWindow, IntToStr(static_cast<long long>(wizard.winId())));
  TActivationListener listener(&wizard);
  if (wizard.Closed()) return 0;
  wizard.show();
  return QApplication::exec();
}
