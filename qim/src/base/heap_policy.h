#pragma once
// How the process heap treats memory it gets back. By default glibc hands the
// top of the heap back to the system whenever a large free leaves it empty, so
// a program that builds and drops the same large structures in rounds (a
// window's joined event rows, a frame's scene batches) faults the same pages in
// again every round; on a virtual machine those faults cost more than the work.

namespace qim::base {

/// Called once by the program entry (and by benchmarks that measure the
/// program's code as it runs), before other threads start: up to 32 MiB of
/// freed heap stays with the process for reuse, and blocks under 4 MiB come
/// from the heap instead of mappings of their own. No effect off glibc.
void keep_released_heap();

}  // namespace qim::base
