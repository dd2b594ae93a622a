#pragma once
// Runs a piece of a test on a thread allowed fewer CPUs than the process, so
// code that sizes itself to the CPUs it may use can be seen following them
// without changing the affinity of the test program itself.

#include <sched.h>

#include <functional>
#include <thread>
#include <vector>

namespace qim::base::testing {

/// The CPUs the calling thread may run on, in order.
inline std::vector<int> allowed_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

/// Runs `body` on a new thread allowed only the first `count` of this
/// thread's CPUs; false when that thread could not be narrowed.
inline bool run_on_cpus(std::size_t count, const std::function<void()>& body) {
  const std::vector<int> cpus = allowed_cpus();
  bool narrowed = false;
  std::thread([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < count && i < cpus.size(); ++i) CPU_SET(cpus[i], &set);
    narrowed = count <= cpus.size() && sched_setaffinity(0, sizeof set, &set) == 0;
    if (narrowed) body();
  }).join();
  return narrowed;
}

}  // namespace qim::base::testing
