// The reference scan and the fast search side by side on the widest ranges,
// one pair of benchmarks per kind of cost, and on ranges of 2^20 and 2^23
// plans of some of them; then a sweep of random widest tasks over the cost
// kinds of the differential test, where the fast search alone is timed on
// every task and the scan beside it on the slowest ones. Ends with a table
// of the fast search's time against the scan's, both measured in this run.
//
// Own options (before Google Benchmark's): --sweep=N tasks (default 5000),
// --sweep_seed=S (default 20261224), --sweep_scans=K slowest tasks to scan
// (default 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/plan_search/plan_search.h"
#include "core/reference_scan.h"
#include "core/testing/random_tasks.h"
#include "core/testing/same_result.h"
#include "core/testing/search_paths.h"
#include "core/testing/widest_tasks.h"

namespace {

using transport::TTransportTask;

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
  static std::string Time(double seconds) {
    char text[32];
    if (seconds >= 1) {
      std::snprintf(text, sizeof text, "%.1f s", seconds);
    } else if (seconds >= 1e-3) {
      std::snprintf(text, sizeof text, "%.3g ms", seconds * 1e3);
    } else {
      std::snprintf(text, sizeof text, "%.3g us", seconds * 1e6);
    }
    return text;
  }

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

struct TSwept {
  double seconds;
  const char* kind;
  TTransportTask task;
  transport::TSearchPath path;
};

// The fast search once on each task of the sweep, slowest first.
std::vector<TSwept> Sweep(long tasks, long seed) {
  namespace support = transport::test_support;
  support::TTaskMaker maker(static_cast<std::uint64_t>(seed));
  std::vector<TSwept> swept;
  for (long i = 0; i < tasks; ++i) {
    const auto& kind =
        support::kCostKinds[static_cast<std::size_t>(i) % std::size(support::kCostKinds)];
    const TTransportTask task = maker.MakeWidest(kind.kind);
    transport::TSearchPath path{};
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(transport::FindCheapestPlan(task, path));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    swept.push_back({elapsed.count(), kind.name, task, path});
  }
  std::sort(swept.begin(), swept.end(),
            [](const TSwept& a, const TSwept& b) { return a.seconds > b.seconds; });
  return swept;
}

}  // namespace

int main(int argc, char** argv) {
  namespace support = transport::test_support;
  const long sweepTasks = TakeOption(argc, argv, "sweep", 5000);
  const long sweepSeed = TakeOption(argc, argv, "sweep_seed", 20261224);
  const long sweepScans = TakeOption(argc, argv, "sweep_scans", 3);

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

  const std::vector<TSwept> swept = Sweep(sweepTasks, sweepSeed);
  std::printf("Sweep: %zu widest tasks over %zu kinds of cost, seed %ld; the fast search alone:\n",
              swept.size(), std::size(support::kCostKinds), sweepSeed);
  for (std::size_t i = 0; i < swept.size() && i < 10; ++i) {
    std::printf("  %10.3f ms  %-20s %-18s %s\n", swept[i].seconds * 1e3, swept[i].kind,
                transport::SearchPathName(swept[i].path), support::Describe(swept[i].task).c_str());
  }
  if (!swept.empty()) {
    // swept is slowest first.
    std::printf("  median %.3f ms, slowest 1 %% from %.3f ms, slowest %.3f ms\n",
                swept[swept.size() / 2].seconds * 1e3, swept[swept.size() / 100].seconds * 1e3,
                swept.front().seconds * 1e3);
  }
  for (long i = 0; i < sweepScans && i < static_cast<long>(swept.size()); ++i) {
    add("sweep, slowest " + std::to_string(i + 1) + " (" + swept[static_cast<std::size_t>(i)].kind +
            ")",
        swept[static_cast<std::size_t>(i)].task);
  }

  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable(names);
  benchmark::Shutdown();
}
