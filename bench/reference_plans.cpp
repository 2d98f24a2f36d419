// Runs the reference scan on every widest task (seconds each) and prints the
// rows that the differential test stores as expected results.
#include <cmath>
#include <cstdio>

#include "core/reference_scan.h"
#include "core/testing/widest_tasks.h"

int main() {
  for (const auto& [name, task] : transport::test_support::kWidestTasks) {
    const transport::TTransportPlan plan = transport::ScanCheapestPlan(task).Plan;
    if (std::isinf(plan.Total)) {
      std::printf("    {\"%s\", %d, HUGE_VAL},\n", name, plan.X11);
    } else {
      std::printf("    {\"%s\", %d, %a},\n", name, plan.X11, plan.Total);
    }
    std::fflush(stdout);
  }
}
