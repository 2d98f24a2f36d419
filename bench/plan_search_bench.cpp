// The reference scan and the fast search side by side on the widest ranges,
// one pair of benchmarks per kind of cost.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/plan_search.h"
#include "core/reference_scan.h"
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
  for (auto _ : state) benchmark::DoNotOptimize(transport::ScanCheapestPlan(task));
}

}  // namespace

int main(int argc, char** argv) {
  namespace support = transport::test_support;
  std::vector<support::TNamedTask> tasks(std::begin(support::kWidestTasks),
                                         std::end(support::kWidestTasks));
  tasks.insert(tasks.end(), std::begin(support::kSlowTasks), std::end(support::kSlowTasks));
  for (const auto& [name, task] : tasks) {
    benchmark::RegisterBenchmark(("fast/" + std::string(name)).c_str(), Fast, task)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    // Seconds per run: once is enough.
    benchmark::RegisterBenchmark(("scan/" + std::string(name)).c_str(), Scan, task)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
