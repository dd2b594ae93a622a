#pragma once
// The child process of a kill test: this test program started again with
// only the child's cases, so that the parent can end it with SIGKILL at a
// moment of its choosing and then look at what it left behind.

#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>

namespace tavik::testing {

/// Starts /proc/self/exe with `--gtest_filter=<filter>`, the environment of
/// this process and `extra_environment` ("NAME=value" each), its standard
/// output thrown away and `close_in_child` (when not -1) closed in it. The
/// child's pid, or 0 when it could not be started.
pid_t spawn_test_child(const std::string& filter, const std::vector<std::string>& extra_environment,
                       int close_in_child = -1);

/// Waits until `pid` ends and returns its wait status. `published` (which
/// another thread reads to kill the child) is cleared before the child is
/// reaped: until then its number cannot name another process, after it it
/// can, so a kill through `published` never reaches a stranger.
int wait_test_child(pid_t pid, std::atomic<pid_t>& published);

}  // namespace tavik::testing
