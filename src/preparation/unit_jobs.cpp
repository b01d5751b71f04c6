#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "preparation/preparation.h"
#include "shell/wizard_host.h"

namespace qv {

namespace {

/// What a unit prepared beside others reports: its log lines, kept for their place in the
/// work log; the Cancel flag as the window's thread sets it. Labels are the window's thread's.
class TUnitReporter : public TReporter {
 public:
  explicit TUnitReporter(const std::atomic<bool>& cancelled) : m_cancelled(cancelled) {}
  void WriteWorkLog(const std::string& line) override { m_slLog.push_back(line); }
  void SetFileLabel(const std::string&) override {}
  void ProcessMessages() override {}
  bool Cancelled() const override { return m_cancelled; }

  StringList m_slLog;

 private:
  const std::atomic<bool>& m_cancelled;
};

/// One unit's place in the queue: empty until a thread has prepared it.
struct TUnitJob {
  std::optional<TPreparedUnit> unit;
  TRoutinePlaces places;
  StringList log;
  int thread = 0;  ///< the thread that prepared it
};

/// Prepares a unit and places its routines while its text is in memory.
TPreparedUnit PrepareAndPlace(const TUnitPassSettings& settings, TReporter& reporter, const std::string& unitPath,
                              TRoutinePlaces& places) {
  TPreparedUnit unit = PrepareUnitText(settings, reporter, unitPath);
  // Without a map to write (a failure, a nesting error) there is nothing to place.
  if (!unit.outcome.failed && !unit.outcome.nestingError)
    places = LocateRoutines(settings.locator.SourceFilePath(unitPath), unit.lines, unit.routines.names, 0,
                            IncludeResolverOf(settings.locator), InitialDefines(settings));
  return unit;
}

/// How often the window's thread lets events in (Cancel) while it waits for a unit.
constexpr auto kWaitSlice = std::chrono::milliseconds(20);
/// Units prepared ahead of the one taken next, per thread: enough to keep every thread
/// busy, few enough that the prepared texts waiting to be saved stay small.
constexpr int kUnitsAheadPerThread = 1;

}  // namespace

int TPreparation::DefaultJobs() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return cores > 2 ? cores - 1 : cores;
}

StringList TPreparation::NewUsedUnits(const StringList& usedNames) {
  const TUnitLocator locator = Locator();
  StringList added;
  for (const std::string& written : usedNames) {
    const auto [known, isNew] = m_usedUnitSources.try_emplace(LowerCase(written));
    if (!isNew) continue;
    // Only the project's directory and its own search path: the compiler's and the
    // packages' units are not the user's to profile.
    std::string found = locator.LocateUnitSource(locator.ResolveUnitAlias(written, *this), m_strProjectDir);
    if (!m_b32Bit && !found.empty()) found = ShortPathName(found);
    known->second = found;
    if (found.empty() || !m_listedUnits.insert(LowerCase(found)).second) continue;
    added.push_back(found);
    WriteWorkLog(PadRight(written, 20) + " is located in '" + found + "'");
  }
  return added;
}

bool TPreparation::PrepareUnits(const TUnitPassSettings& settings, StringList& units) {
  const auto count = [&] { return static_cast<int>(units.size()); };
  const auto label = [&](int i) { m_host.SetFileLabel(ExtractFileName(units[i]) + ", Scanning...", true); };
  m_listedUnits.clear();
  for (const std::string& unit : units) m_listedUnits.insert(LowerCase(unit));
  if (m_iJobs <= 1) {
    // One after the other in this thread: the passes show their progress and let Cancel in.
    for (int i = 0; i < count(); ++i) {
      if (m_bCancelled) return false;
      label(i);
      TRoutinePlaces places;
      TPreparedUnit unit = PrepareAndPlace(settings, *this, units[i], places);
      const std::string unitPath = units[i];
      if (!AcceptUnit(unitPath, unit, places, i, count())) return false;
      for (std::string& path : NewUsedUnits(unit.usedUnits)) units.push_back(std::move(path));
    }
    return true;
  }

  // Grown by the window's thread as units are taken, read by the others: only under the lock.
  std::deque<TUnitJob> jobs(units.size());
  int known = count();  // the units the threads may take
  std::mutex mutex;
  // One condition per waiting side, so that an event wakes only a thread it concerns: a
  // worker when a place opens in the window of units ahead, the driver when its next unit is in.
  std::condition_variable placeOpened;
  std::condition_variable unitDone;
  int next = 0;   // the next unit a thread takes
  int taken = 0;  // the units this thread has taken in their order
  bool stop = false;
  const int threadCount = m_iJobs;
  const int ahead = threadCount * kUnitsAheadPerThread;
  // The texts of saved units, each to be freed by the thread that made it: a block freed on
  // another thread than the one that took it costs several times more, and the saving
  // thread is the one the others wait for.
  std::vector<std::vector<StringList>> spent(static_cast<size_t>(threadCount));

  auto work = [&](int thread) {
    for (;;) {
      int i;
      std::string unitPath;
      std::vector<StringList> mine;
      {
        std::unique_lock<std::mutex> lock(mutex);
        placeOpened.wait(lock, [&] { return stop || (next < known && next < taken + ahead); });
        mine.swap(spent[static_cast<size_t>(thread)]);
        if (stop) return;
        i = next++;
        unitPath = units[static_cast<size_t>(i)];
      }
      mine.clear();
      TUnitReporter reporter(m_bCancelled);
      TPreparedUnit unit;
      TRoutinePlaces places;
      try {
        unit = PrepareAndPlace(settings, reporter, unitPath, places);
      } catch (const std::exception& e) {
        unit.outcome = TPassOutcome::Failure(e.what(), kMbIconWarning);
      }
      const std::lock_guard<std::mutex> lock(mutex);
      jobs[static_cast<size_t>(i)].unit = std::move(unit);
      jobs[static_cast<size_t>(i)].places = std::move(places);
      jobs[static_cast<size_t>(i)].log = std::move(reporter.m_slLog);
      jobs[static_cast<size_t>(i)].thread = thread;
      if (i == taken) unitDone.notify_one();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) threads.emplace_back(work, t);
  const auto finish = [&](bool result) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    placeOpened.notify_all();
    for (std::thread& thread : threads) thread.join();
    return result;
  };

  for (int i = 0; i < count(); ++i) {
    if (m_bCancelled) return finish(false);
    label(i);
    TUnitJob job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      while (!jobs[static_cast<size_t>(i)].unit) {
        unitDone.wait_for(lock, kWaitSlice);
        lock.unlock();
        ProcessMessages();
        lock.lock();
      }
      job = std::move(jobs[static_cast<size_t>(i)]);
      jobs[static_cast<size_t>(i)] = TUnitJob();
      taken = i + 1;
    }
    placeOpened.notify_one();
    for (const std::string& line : job.log) WriteWorkLog(line);
    // A unit that was ready before the driver had to wait still gives Cancel its chance.
    ProcessMessages();
    if (m_bCancelled) return finish(false);
    if (!AcceptUnit(units[static_cast<size_t>(i)], *job.unit, job.places, i, count())) return finish(false);
    StringList added = NewUsedUnits(job.unit->usedUnits);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      spent[static_cast<size_t>(job.thread)].push_back(std::move(job.unit->lines));
      for (std::string& path : added) units.push_back(std::move(path));
      jobs.resize(units.size());
      known = count();
    }
    if (!added.empty()) placeOpened.notify_all();
  }
  return finish(true);
}

}  // namespace qv
