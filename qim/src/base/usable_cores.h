#pragma once
// How many CPUs this process may run on: the cores it was given (taskset, a
// container's cpuset, a pinned benchmark), not the cores the machine has. A
// thread pool sized to the machine on a narrowed process only adds threads
// that wait for one another's core.

namespace qim::base {

/// The CPUs the calling thread may run on, at least 1; the machine's count
/// where the system cannot tell.
unsigned usable_cores();

}  // namespace qim::base
