/*
 * Holds the wizard's command-line switches in one table, pairing names and help text with an
 * action that records the choice in TWizardSwitches. The usage text is built from the same table,
 * so a new entry needs no second description.
 */
#include "wizard/wizard_options.h"

namespace qv {

const std::vector<TOption<TWizardSwitches>>& WizardOptionTable() {
  using W = TWizardSwitches;
  using S = std::string;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<TOption<TWizardSwitches>> table = {
      {{{"-1", "-2"}, "", "a Delphi 1.0 (16 bit) or Delphi 2.0 (32 bit) project, whatever the\nproject's remembered type"},
       [](W& w, const S& name, const S&, S&) {
         // "-1" stores 0 and "-2" stores 1; any further name added to this entry would also store
         // 1.
         w.projectType = name == "-1" ? 0 : 1;
         return true;
       }},
      {{{"-hide"}, "", "start with the window minimised"},
       [](W& w, const S&, const S&, S&) {
         w.hide = true;
         return true;
       }},
      {{{"--version"}, "", "show the version"},
       [](W& w, const S&, const S&, S&) {
         w.version = true;
         return true;
       }},
      {{{"-h", "--help"}, "", "show the usage and the options"},
       [](W& w, const S&, const S&, S&) {
         w.help = true;
         return true;
       }},
  };
  return table;
}

std::string WizardUsage() {
  return "Usage: quorvex [switches] [PROJECT]\n"
         "Leads through preparing a Delphi project for profiling; with PROJECT, starts on it\n"
         "(whatever its extension, its .dpr file) with the choices remembered for it.\n"
         "Without a graphical session, quorvex-prepare prepares from the command line.\n"
         "\n" +
         OptionUsage(OptionTexts(WizardOptionTable()));
}

}  // namespace qv
