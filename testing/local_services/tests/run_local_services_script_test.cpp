// scripts/run-local-services at its end: it stops the services and the
// mailbox printer it started, but only those still running. A child that
// ended early (the services stopped by a test going offline, the printer
// gone with its output) has a number the system may have handed to another
// program by then, and a signal sent to it would end that program instead.

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the script with `command` in a home of `folder`; every kill the
// script itself makes is written, one line each, to folder/kills (the
// script's shell takes the exported function in place of its builtin). The
// command finds the services among its parent's children and writes their
// number to folder/services.
void run_script(const std::filesystem::path& folder, const std::string& command) {
  const std::string f = folder.string();
  const std::string line =
      "cd '" + f + "' && HOME='" + f + "' XDG_STATE_HOME='" + f + "/state' XDG_DATA_HOME='" + f +
      "/data' TAVIK_LOCAL_SERVICES_PROGRAM='" + std::string(TAVIK_LOCAL_SERVICES_PROGRAM) + "' bash -c '"
      "kill() { echo \"$*\" >> \"$HOME/kills\"; builtin kill \"$@\"; }; export -f kill; "
      "exec bash \"$0\" bash -c \"$1\"' '" TAVIK_SOURCE_DIR "/scripts/run-local-services' '"
      "s=$(pgrep -P $PPID -x tavik-local-ser); echo $s > \"$HOME/services\"; " +
      command + "' > '" + f + "/out' 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << read_file(folder / "out");
}

bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Whether the script sent `pid` a signal that stops it (a kill naming only
// the number; "-0 N" just asks whether N runs).
bool signalled(const std::string& kills, pid_t pid) {
  std::istringstream lines(kills);
  for (std::string line; std::getline(lines, line);)
    if (line == std::to_string(pid)) return true;
  return false;
}

TEST(RunLocalServicesScript, AtItsEndItStopsTheServicesItStartedOnlyWhileTheyRun) {
  {
    TestFolder folder("run-local-services");
    run_script(folder.path, "true");
    const std::string services = read_file(folder.path / "services");
    const pid_t pid = std::atoi(services.c_str());
    ASSERT_GT(pid, 0) << read_file(folder.path / "out");
    EXPECT_TRUE(gone(pid)) << "the services outlived the script";
    EXPECT_TRUE(signalled(read_file(folder.path / "kills"), pid)) << read_file(folder.path / "kills");
  }
  {
    // Stopped by someone else (with a kill the function does not see) and
    // reaped by the script while its command ran on.
    TestFolder folder("run-local-services");
    run_script(folder.path,
               "/bin/kill $s; for i in $(seq 200); do ps -o stat= -p $s > /dev/null || break; sleep 0.05; done");
    const std::string services = read_file(folder.path / "services");
    const pid_t pid = std::atoi(services.c_str());
    ASSERT_GT(pid, 0) << read_file(folder.path / "out");
    const std::string kills = read_file(folder.path / "kills");
    EXPECT_FALSE(signalled(kills, pid)) << "the script signalled its services after they had ended: " << kills;
  }
}

}  // namespace
}  // namespace tavik::testing
