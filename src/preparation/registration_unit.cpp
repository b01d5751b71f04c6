#include <memory>

#include "instrument/runtime_calls.h"
#include "platform/file_system.h"
#include "preparation/preparation.h"

namespace qv {

namespace {

/// The mode every registration unit sets for itself.
const char* const kModeLines[] = {"{$IFDEF FPC}", "  {$MODE DELPHI}", "{$ENDIF}"};

constexpr int kChunkSize = 1000;
constexpr const char* kRegistrationUnit = "QVFNLST";
constexpr const char* kRegistrationUnitFile = "QVFNLST.pas";
/// The units that take the registration procedures QVFNLST cannot hold: QVFNL001, QVFNL002...
constexpr const char* kMoreRegistrationUnits = "QVFNL";

/// What one unit may hold. Free Pascal puts each string constant of a unit into a section of
/// its own, and its ELF writer stops ("Internal error 2012101204") a little below 65,280
/// sections: a 32-bit unit holds at most 50 procedures of a thousand names. Delphi 1.0 keeps a
/// unit's code in one 64 KB segment: a 16-bit unit holds what fits there, each call taking its
/// name's bytes and about 24 bytes of code.
constexpr long long kNamesPerUnit32 = 50 * kChunkSize;
constexpr long long kCodeBytesPerUnit16 = 60000;
constexpr long long kCallBytes16 = 24;

/// Chunk c of the routine numbers is registered by "Register" + c + "000".
std::string RegisterProcName(int chunk) { return "Register" + IntToStr(chunk) + "000"; }

/// The name of registration unit u: QVFNLST for 0, else QVFNL followed by u in three digits or more.
std::string RegistrationUnitName(int unit) {
  if (unit == 0) return kRegistrationUnit;
  std::string digits = IntToStr(unit);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return kMoreRegistrationUnits + digits;
}

std::string ConflictMessage(const std::string& fileName) {
  return "Quorvex is unable to profile your project.  The " + fileName +
         " file causes a conflict with Quorvex.  "
         "Refer to the Technical Support section of the help file for more information.  ";
}

void WriteLines(TLineWriter& unit, const StringList& lines) {
  for (const std::string& line : lines) unit.WriteLine(line);
}

}  // namespace

std::vector<int> TPreparation::RegistrationUnitStarts() {
  const bool is16Bit = m_strRuntimeUnit == kRuntimeUnit16;
  std::vector<long long> chunkCost;
  ForEachRoutine([&](const TNumberedRoutine& r) {
    if (r.Number % kChunkSize == 0) chunkCost.push_back(0);
    chunkCost.back() += is16Bit ? kCallBytes16 + static_cast<long long>(r.Name.size()) + 1 : 1;
  });
  const long long budget = is16Bit ? kCodeBytesPerUnit16 : kNamesPerUnit32;
  std::vector<int> starts;
  long long held = 0;
  for (size_t c = 0; c < chunkCost.size(); ++c) {
    // A chunk too large for any unit still gets one of its own.
    if (held > 0 && held + chunkCost[c] > budget) {
      starts.push_back(static_cast<int>(c));
      held = 0;
    }
    held += chunkCost[c];
  }
  return starts;
}

void TPreparation::WriteRegistrationUnit() {
  const int n = static_cast<int>(RoutineCount());
  const std::string mainTarget = WorkspaceFilePath(kRegistrationUnitFile);
  std::vector<int> starts;
  try {
    if (n > 0) starts = RegistrationUnitStarts();
  } catch (const EFileError&) {  // the routine list cannot be read back
    ReportCopyFailure(mainTarget, kReadOnlyOrDiskSpaceMessage);
    return;
  }
  for (size_t u = 0; u < starts.size(); ++u) {
    const std::string name = RegistrationUnitName(static_cast<int>(u) + 1);
    for (const char* ext : {".pas", ".dcu", ".ppu"})
      if (!LocateSourceFile(name + ext, m_strProjectDir, ext).empty()) {
        ShowUserMessage(ConflictMessage(name + ext), kMessageCaption, kMbIconWarning);
        CloseWizard();
        return;
      }
  }

  std::string target = mainTarget;
  // Line by line into the files: a large project's units are never held whole. QVFNLST stays
  // open while the units after it are written, since its initialisation comes last.
  try {
    TLineWriter main(mainTarget);
    std::unique_ptr<TLineWriter> more;
    TLineWriter* unit = &main;
    // Compiled in one mode whatever the command line says: the compiled run-time unit was built
    // against QVFNLST's interface, and another mode's interface would not match it.
    WriteLines(main, {"unit QVFNLST;", "", kModeLines[0], kModeLines[1], kModeLines[2], "", "interface",
                      "uses " + m_strRuntimeUnit + ";", "", "procedure InitQuorvexProfiler;", "", "implementation"});
    if (!starts.empty()) {
      main.WriteLine("uses");
      for (size_t u = 0; u < starts.size(); ++u)
        main.WriteLine("  " + RegistrationUnitName(static_cast<int>(u) + 1) + (u + 1 < starts.size() ? "," : ";"));
    }
    WriteLines(main, {"", ""});
    const auto closeMore = [&] {
      if (!more) return;
      WriteLines(*more, {"end;", "", "end."});
      more->Close();
    };
    size_t nextStart = 0;
    ForEachRoutine([&](const TNumberedRoutine& r) {
      const int k = r.Number;
      if (k % kChunkSize == 0) {
        const int chunk = k / kChunkSize;
        if (nextStart < starts.size() && chunk == starts[nextStart]) {
          if (more) closeMore();
          else unit->WriteLine("end;");
          const std::string unitName = RegistrationUnitName(static_cast<int>(++nextStart));
          target = WorkspaceFilePath(unitName + ".pas");
          more = std::make_unique<TLineWriter>(target);
          unit = more.get();
          WriteLines(*unit, {"unit " + unitName + ";", "", kModeLines[0], kModeLines[1], kModeLines[2], "", "interface",
                             "uses " + m_strRuntimeUnit + ";", ""});
          const int last = nextStart < starts.size() ? starts[nextStart] : (n - 1) / kChunkSize + 1;
          for (int c = chunk; c < last; ++c) unit->WriteLine("procedure " + RegisterProcName(c) + ";");
          WriteLines(*unit, {"", "implementation", "", ""});
        } else if (k != 0) {
          unit->WriteLine("end;");
        }
        unit->WriteLine("procedure " + RegisterProcName(chunk) + ";");
        unit->WriteLine("begin");
      }
      unit->WriteLine("    " + RegisterProcCall(k, r.Name));
    });
    if (more) closeMore();
    else if (n > 0) main.WriteLine("end;");
    target = mainTarget;
    main.WriteLine("");
    main.WriteLine("procedure InitQuorvexProfiler;");
    main.WriteLine("begin");
    if (m_choices.m_cbShowBreakdown) main.WriteLine("    " + std::string(kProfilerCallerTreeOn));
    if (const size_t unprofiled = m_routines.unprofiled.size() + m_iListedUnprofiled; unprofiled != 0)
      main.WriteLine("    " + UnprofiledCountAssignment(static_cast<int>(unprofiled)));
    if (n > 0)
      for (int c = 0; c <= (n - 1) / kChunkSize; ++c) main.WriteLine("    " + RegisterProcName(c) + ";");
    WriteLines(main, {"end;", "", "end."});
    main.Close();
  } catch (const EFileError&) {
    ReportCopyFailure(target, kReadOnlyOrDiskSpaceMessage);
  }
}

bool TPreparation::CheckNameConflicts() {
  struct TConflict {
    std::string file;
    const char* defaultExt;
  };
  // The compiled forms of both units: a Delphi unit file, and a Free Pascal one.
  const TConflict conflicts[] = {
      {m_strRuntimeUnit + ".dcu", ".dcu"}, {m_strRuntimeUnit + ".pas", ".pas"}, {"QVFNLST.pas", ".pas"},
      {"QVFNLST.dcu", ".dcu"},             {m_strRuntimeUnit + ".ppu", ".ppu"}, {"QVFNLST.ppu", ".ppu"},
  };
  for (const TConflict& conflict : conflicts) {
    // One hit is enough: the user gets a single warning and the remaining names are not looked up.
    if (!LocateSourceFile(conflict.file, m_strProjectDir, conflict.defaultExt).empty()) {
      ShowUserMessage(ConflictMessage(conflict.file), kMessageCaption, kMbIconWarning);
      return true;
    }
  }
  return false;
}

}  // namespace qv
