// The plan search against the reference scan, both timed in this run:
//
// 1. The adversarial tasks (kAdversarialTasks, and kLoopTask with the tuning
//    it looped with), each in a child process with a limit of time, and of
//    memory (of the search's own allocations): the search's least time of
//    up to five calls, the scan's time, their ratio, the path, the search's
//    peak memory, and whether it found what the scan finds.
// 2. Two sweeps of random tasks over the cost kinds of the differential test:
//    the widest ranges, and middle ranges of 2^10 to 2^28 plans. Each prints
//    the searches over 1 ms, over 1/50 of the scan (where the scan takes 1 ms
//    or more), slower than the scan and given up (FullScan), the slowest task
//    and its ratio, the largest ratio, and the peak memory.
//    The scan is timed whole where the search takes over 1 ms, gives up,
//    comes within 1/100 of the scan's estimate or the range is short, as far
//    as a budget of scanning time allows (the most suspect first); elsewhere
//    its time is estimated from the time of four runs of 2^14 plans of the
//    task, and the output says how many ratios rest on estimates.
// 3. Google Benchmark rows, fast search and scan side by side: the widest
//    ranges of each kind of cost, the heavy tasks, shorter ranges of some
//    kinds, and the three slowest tasks of the widest sweep; then a table of
//    the fast search's time against the scan's.
//
// Own options (before Google Benchmark's): --widest_sweep=N tasks (default
// 20000), --middle_sweep=N (default 10000), --sweep_seed=S (default
// 20261224), --sweep_scan_seconds=S of whole scans a sweep may take (default
// 120), --adversarial=0 to leave out the adversarial tasks.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/plan_search/plan_search.h"
#include "core/plan_search/search_tuning.h"
#include "core/reference_scan.h"
#include "core/testing/random_tasks.h"
#include "core/testing/same_result.h"
#include "core/testing/search_paths.h"
#include "core/testing/widest_tasks.h"

// Every allocation of this program is counted, with its size in a header
// before the block, so that the peak of one search can be read; beyond a
// cap (set around a search) an allocation fails with std::bad_alloc. One
// thread only.
namespace {

struct TAllocations {
  std::size_t current = 0, peak = 0;
  std::size_t cap = SIZE_MAX;  // the most bytes that may be held
};
TAllocations gAllocations;
// The alignment operator new promises (16 on x86-64, where max_align_t has
// only 8 with -mlong-double-64 while 128-bit integers need 16).
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* Allocate(std::size_t size) {
  if (size > gAllocations.cap - std::min(gAllocations.cap, gAllocations.current)) {
    throw std::bad_alloc();
  }
  void* block = std::aligned_alloc(kHeader, (size + 2 * kHeader - 1) / kHeader * kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  gAllocations.current += size;
  gAllocations.peak = std::max(gAllocations.peak, gAllocations.current);
  return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  gAllocations.current -= *static_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }

namespace {

using transport::TCheapestPlan;
using transport::TSearchOutcome;
using transport::TSearchPath;
using transport::TSearchTuning;
using transport::TTransportTask;
namespace support = transport::test_support;

// The most a search may hold: far above the little it needs, far below what
// would disturb the machine.
constexpr std::size_t kSearchMemoryCap = std::size_t{256} << 20;

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start) {
  return std::chrono::duration<double>(TClock::now() - start).count();
}

std::string Time(double seconds) {
  char text[32];
  if (seconds >= 1) {
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  } else if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
  }
  return text;
}

std::string Bytes(std::size_t bytes) {
  char text[32];
  if (bytes >= (std::size_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  } else {
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / (1 << 10));
  }
  return text;
}

// One search, with its peak memory above what was held before it.
struct TMeasuredSearch {
  std::optional<TSearchOutcome> outcome;  // none where it ran out of memory
  double seconds = 0;                     // the least of the calls
  std::size_t peakBytes = 0;
};

// The least time of up to `calls` calls, fewer where a call takes over
// 100 ms: the first call tells the path, the result and the peak memory.
TMeasuredSearch MeasureSearch(const TTransportTask& task, const TSearchTuning& tuning, int calls) {
  TMeasuredSearch measured;
  for (int call = 0; call < calls; ++call) {
    const std::size_t before = gAllocations.current;
    gAllocations.peak = before;
    gAllocations.cap = before + kSearchMemoryCap;
    const auto start = TClock::now();
    try {
      TSearchOutcome outcome = transport::RunPlanSearch(task, tuning);
      benchmark::DoNotOptimize(outcome);
      const double seconds = SecondsSince(start);
      if (call == 0) {
        measured.outcome = outcome;
        measured.peakBytes = gAllocations.peak - before;
        measured.seconds = seconds;
      }
      measured.seconds = std::min(measured.seconds, seconds);
    } catch (const std::bad_alloc&) {
      measured.seconds = SecondsSince(start);
      measured.peakBytes = gAllocations.peak - before;
      gAllocations.cap = SIZE_MAX;
      return measured;
    }
    gAllocations.cap = SIZE_MAX;
    if (measured.seconds > 0.1) break;
  }
  return measured;
}

std::int64_t PlansOf(const TTransportTask& task) {
  const transport::TFeasibleRange range = transport::FeasibleRange(task);
  return std::int64_t{range.High} - range.Low + 1;
}

// The scan of every plan, timed once.
std::pair<TCheapestPlan, double> TimeScan(const TTransportTask& task) {
  const auto start = TClock::now();
  TCheapestPlan scanned = transport::ScanCheapestPlan(task);
  benchmark::DoNotOptimize(scanned);
  return {scanned, SecondsSince(start)};
}

// The scan's time estimated from four runs of 2^14 plans spread over the
// range.
double EstimateScan(const TTransportTask& task) {
  constexpr std::int64_t kRun = 1 << 14, kRuns = 4;
  const transport::TFeasibleRange range = transport::FeasibleRange(task);
  const std::int64_t plans = PlansOf(task);
  const auto start = TClock::now();
  for (std::int64_t i = 0; i < kRuns; ++i) {
    const std::int64_t first = range.Low + (plans - kRun) / (kRuns - 1) * i;
    benchmark::DoNotOptimize(transport::ScanCheapestPlan(task, first, first + kRun - 1));
  }
  return SecondsSince(start) / (kRun * kRuns) * static_cast<double>(plans);
}

// The adversarial tasks: a row in a child process, which the parent ends after `seconds`
// (a search that does not end); the child writes its row to a pipe.
void AdversarialRow(const char* name, const TTransportTask& task, const TSearchTuning& tuning,
                    unsigned seconds) {
  std::fflush(stdout);
  int channel[2];
  if (pipe(channel) != 0) {
    std::perror("pipe");
    return;
  }
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return;
  }
  if (child == 0) {
    close(channel[0]);
    alarm(seconds);
    const TMeasuredSearch search = MeasureSearch(task, tuning, 5);
    char row[512];
    if (!search.outcome) {
      std::snprintf(row, sizeof row, "%12s %10s %9s  %-16s %10s  ran out of its %s", "-", "-", "-",
                    "-", Bytes(search.peakBytes).c_str(), Bytes(kSearchMemoryCap).c_str());
    } else {
      const auto [scanned, scanSeconds] = TimeScan(task);
      const bool same = support::SameResult(search.outcome->cheapest, scanned);
      std::snprintf(row, sizeof row, "%12s %10s %9.2g  %-16s %10s  %s",
                    Time(search.seconds).c_str(), Time(scanSeconds).c_str(),
                    search.seconds / scanSeconds, transport::SearchPathName(search.outcome->path),
                    Bytes(search.peakBytes).c_str(), same ? "same as the scan" : "NOT THE SCAN'S");
    }
    const std::size_t length = std::strlen(row);
    const bool written = write(channel[1], row, length) == static_cast<ssize_t>(length);
    _exit(written ? 0 : 1);
  }
  close(channel[1]);
  std::string row;
  char buffer[256];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) {
    row.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    char text[64];
    if (WTERMSIG(status) == SIGALRM) {
      std::snprintf(text, sizeof text, "did not end within %u s", seconds);
    } else {
      std::snprintf(text, sizeof text, "ended by signal %d", WTERMSIG(status));
    }
    row = text;
  }
  std::printf("%-62s %s\n", name, row.c_str());
}

void AdversarialRows() {
  std::printf("Adversarial tasks (%s totals), each within %s of its own memory:\n",
              transport::kHasExtendedPrecision ? "extended" : "double",
              Bytes(kSearchMemoryCap).c_str());
  std::printf("%-62s %12s %10s %9s  %-16s %10s\n", "task", "search", "scan", "ratio", "path",
              "peak mem");
  for (const auto& [name, task] : support::kAdversarialTasks) {
    AdversarialRow(name, task, TSearchTuning{}, 120);
  }
  TSearchTuning oneCandidate = transport::kSmallSearchSizes;
  oneCandidate.candidatesPerListing = 1;
  AdversarialRow(support::kLoopTask.name, support::kLoopTask.task, oneCandidate, 10);
  std::printf("\n");
}

// The sweeps.
struct TSweptTask {
  const char* kind;
  TTransportTask task;
  TMeasuredSearch search;
  double scan = 0;  // seconds, measured or estimated
  bool scanMeasured = false;
  bool same = true;  // where the scan was measured: the search found what it found
};

double Ratio(const TSweptTask& swept) { return swept.search.seconds / swept.scan; }

// Times the whole scans that the counts depend on, the most suspect first,
// within the budget; the rest keep their estimates.
void MeasureScans(std::vector<TSweptTask>& swept, double budget) {
  std::vector<TSweptTask*> suspects;
  for (TSweptTask& task : swept) {
    const bool gaveUp = !task.search.outcome || task.search.outcome->path == TSearchPath::FullScan;
    if (!task.scanMeasured &&
        (task.search.seconds > 1e-3 || gaveUp || task.search.seconds > task.scan / 100)) {
      suspects.push_back(&task);
    }
  }
  std::sort(suspects.begin(), suspects.end(),
            [](const TSweptTask* a, const TSweptTask* b) { return Ratio(*a) > Ratio(*b); });
  double spent = 0;
  for (TSweptTask* task : suspects) {
    if (spent + task->scan > budget) continue;
    const auto [scanned, seconds] = TimeScan(task->task);
    spent += seconds;
    task->scan = seconds;
    task->scanMeasured = true;
    task->same =
        !task->search.outcome || support::SameResult(task->search.outcome->cheapest, scanned);
  }
}

void Report(const char* title, std::vector<TSweptTask>& swept) {
  if (swept.empty()) return;
  int overMs = 0, overFiftieth = 0, slower = 0, gaveUp = 0, outOfMemory = 0, measured = 0;
  int estimatedCounts = 0, mismatches = 0;
  const TSweptTask* slowest = &swept.front();
  const TSweptTask* worstRatio = &swept.front();
  const TSweptTask* mostMemory = &swept.front();
  std::vector<double> seconds;
  for (const TSweptTask& task : swept) {
    seconds.push_back(task.search.seconds);
    measured += task.scanMeasured ? 1 : 0;
    mismatches += task.same ? 0 : 1;
    if (!task.search.outcome) ++outOfMemory;
    if (task.search.outcome && task.search.outcome->path == TSearchPath::FullScan) ++gaveUp;
    if (task.search.seconds > 1e-3) ++overMs;
    // The fiftieth is asked of scans of 1 ms or more: below that the
    // search's fixed cost is the most of it.
    const bool fiftieth = task.scan >= 1e-3 && Ratio(task) > 1.0 / 50, slow = Ratio(task) > 1;
    overFiftieth += fiftieth ? 1 : 0;
    slower += slow ? 1 : 0;
    if ((fiftieth || slow) && !task.scanMeasured) ++estimatedCounts;
    if (task.search.seconds > slowest->search.seconds) slowest = &task;
    if (Ratio(task) > Ratio(*worstRatio)) worstRatio = &task;
    if (task.search.peakBytes > mostMemory->search.peakBytes) mostMemory = &task;
  }
  std::sort(seconds.begin(), seconds.end());
  auto describe = [](const TSweptTask& task) {
    return std::string(task.kind) + " " + support::Describe(task.task) +
           (task.search.outcome
                ? std::string(", ") + transport::SearchPathName(task.search.outcome->path)
                : std::string(", out of memory"));
  };
  std::printf("%s (%s totals): %zu tasks\n", title,
              transport::kHasExtendedPrecision ? "extended" : "double", swept.size());
  std::printf("  search: median %s, 99th percentile %s, slowest %s (%.2g of its scan%s): %s\n",
              Time(seconds[seconds.size() / 2]).c_str(),
              Time(seconds[seconds.size() * 99 / 100]).c_str(),
              Time(slowest->search.seconds).c_str(), Ratio(*slowest),
              slowest->scanMeasured ? "" : ", estimated", describe(*slowest).c_str());
  std::printf(
      "  over 1 ms: %d; over 1/50 of a scan of 1 ms or more: %d; slower than the scan: "
      "%d; given up (FullScan): %d; out of memory: %d\n",
      overMs, overFiftieth, slower, gaveUp, outOfMemory);
  std::printf("  largest ratio %.2g (%s of %s%s): %s\n", Ratio(*worstRatio),
              Time(worstRatio->search.seconds).c_str(), Time(worstRatio->scan).c_str(),
              worstRatio->scanMeasured ? "" : ", estimated", describe(*worstRatio).c_str());
  std::printf("  peak memory of one search: %s: %s\n", Bytes(mostMemory->search.peakBytes).c_str(),
              describe(*mostMemory).c_str());
  std::printf(
      "  scans timed whole: %d, with a result other than the search's: %d; the other "
      "scans' times estimated from 4 x 2^14 plans (%d of the counts above rest on an "
      "estimate)\n\n",
      measured, mismatches, estimatedCounts);
}

// Searches every task, then scans where the counts need it.
template <typename Make>
std::vector<TSweptTask> Sweep(long tasks, double scanBudget, Make make) {
  std::vector<TSweptTask> swept;
  for (long i = 0; i < tasks; ++i) {
    const auto& kind =
        support::kCostKinds[static_cast<std::size_t>(i) % std::size(support::kCostKinds)];
    TSweptTask task{kind.name, make(kind.kind), {}};
    task.search = MeasureSearch(task.task, TSearchTuning{}, 3);
    // Short ranges are scanned whole at once: their scans are cheap, and
    // their ratios are where the search's fixed cost shows.
    if (PlansOf(task.task) <= (1 << 18)) {
      const auto [scanned, seconds] = TimeScan(task.task);
      task.scan = seconds;
      task.scanMeasured = true;
      task.same =
          !task.search.outcome || support::SameResult(task.search.outcome->cheapest, scanned);
    } else {
      task.scan = EstimateScan(task.task);
    }
    swept.push_back(task);
  }
  MeasureScans(swept, scanBudget);
  return swept;
}

// Google Benchmark's rows.
void Fast(benchmark::State& state, const TTransportTask& task) {
  transport::TSearchPath path{};
  for (auto _ : state) benchmark::DoNotOptimize(transport::FindCheapestPlan(task, path));
  state.SetLabel(transport::SearchPathName(path));
}

void Scan(benchmark::State& state, const TTransportTask& task) {
  transport::TCheapestPlan scanned{};
  for (auto _ : state) benchmark::DoNotOptimize(scanned = transport::ScanCheapestPlan(task));
  if (!transport::test_support::SameResult(transport::FindCheapestPlanWithTotal(task), scanned)) {
    state.SkipWithError("the fast search gives another plan");
  }
}

// Notes the median time of every fast search and the time of every scan, so
// that the table at the end compares times of one run.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      const bool fast = name.starts_with("fast/");
      if (fast ? run.aggregate_name != "median" : run.run_type != Run::RT_Iteration) continue;
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      (fast ? fast_ : scan_)[name.substr(5)] = seconds;
      if (fast) paths_[name.substr(5)] = run.report_label;
    }
  }

  void PrintTable(const std::vector<std::string>& names) const {
    std::printf("\n%-58s %12s %10s %10s  %s\n", "task", "fast search", "scan", "ratio", "path");
    for (const std::string& name : names) {
      const auto fast = fast_.find(name), scan = scan_.find(name);
      if (fast == fast_.end() || scan == scan_.end()) continue;
      std::printf("%-58s %12s %10s %10.2g  %s\n", name.c_str(), Time(fast->second).c_str(),
                  Time(scan->second).c_str(), fast->second / scan->second, paths_.at(name).c_str());
    }
  }

 private:
  std::map<std::string, double> fast_, scan_;
  std::map<std::string, std::string> paths_;
};

// Takes --name=value out of the arguments; fallback where it is absent.
long TakeOption(int& argc, char** argv, const char* name, long fallback) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) != 0) continue;
    const long value = std::strtol(argv[i] + prefix.size(), nullptr, 10);
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    return value;
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const long widestTasks = TakeOption(argc, argv, "widest_sweep", 20000);
  const long middleTasks = TakeOption(argc, argv, "middle_sweep", 10000);
  const long sweepSeed = TakeOption(argc, argv, "sweep_seed", 20261224);
  const auto scanBudget = static_cast<double>(TakeOption(argc, argv, "sweep_scan_seconds", 120));
  const bool adversarial = TakeOption(argc, argv, "adversarial", 1) != 0;

  if (adversarial) AdversarialRows();

  support::TTaskMaker maker(static_cast<std::uint64_t>(sweepSeed));
  std::vector<TSweptTask> widest = Sweep(
      widestTasks, scanBudget, [&](support::TCostKind kind) { return maker.MakeWidest(kind); });
  Report("Sweep of the widest ranges", widest);
  std::vector<TSweptTask> middle = Sweep(middleTasks, scanBudget, [&](support::TCostKind kind) {
    return maker.MakeWithPlans(kind, std::int64_t{1} << 10, std::int64_t{1} << 28);
  });
  Report("Sweep of middle ranges, 2^10 to 2^28 plans", middle);

  std::vector<std::string> names;
  auto add = [&names](const std::string& name, const TTransportTask& task) {
    names.push_back(name);
    benchmark::RegisterBenchmark(("fast/" + name).c_str(), Fast, task)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    // Seconds per run: once is enough.
    benchmark::RegisterBenchmark(("scan/" + name).c_str(), Scan, task)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  };
  for (const auto& [name, task] : support::kWidestTasks) add(name, task);
  for (const auto& [name, task] : support::kHeavyTasks) add(name, task);
  // Shorter ranges of the kinds whose rounding decides: the search must not
  // lose to the scan there either.
  const std::string shorter[] = {"decimals, flat",
                                 "all costs equal",
                                 "one ulp apart",
                                 "noise decides, rising",
                                 "decimals in the thousands, every plan costs the same",
                                 "typed decimals, flat",
                                 "{a, b, a, b} of 53 bits, 27 binades apart, near 2^470",
                                 "{a, a, b, b} of 53 bits, 13 binades apart, near 2^-117",
                                 "zeros beside huge costs",
                                 "costs a few ulps apart",
                                 "subnormal and normal costs",
                                 "flat pairs of 1 + 2^-52"};
  for (const int bits : {20, 23}) {
    for (const auto& [name, task] : support::kWidestTasks) {
      if (std::find(std::begin(shorter), std::end(shorter), name) == std::end(shorter)) continue;
      TTransportTask narrower = task;
      narrower.Supply1 = narrower.Supply2 = narrower.Demand1 = narrower.Demand2 = 1 << bits;
      add(std::string(name) + ", 2^" + std::to_string(bits) + " plans", narrower);
    }
  }
  // The slowest of the widest sweep that ran within its memory.
  std::sort(widest.begin(), widest.end(), [](const TSweptTask& a, const TSweptTask& b) {
    return a.search.seconds > b.search.seconds;
  });
  int rows = 0;
  for (const TSweptTask& task : widest) {
    if (rows == 3) break;
    if (!task.search.outcome) continue;
    add("sweep, slowest " + std::to_string(++rows) + " (" + task.kind + ")", task.task);
  }

  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable(names);
  benchmark::Shutdown();
}
