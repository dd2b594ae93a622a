// A writer killed at any moment loses no accepted write and never applies
// one twice: a child process enqueues and flushes check-ins into sealed file
// storage against the loopback service in this process, and is SIGKILLed at
// random points before being restarted until its journal is empty.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/wellbeing/outbox.h"
#include "core/wellbeing/tests/checkin_request.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::core::wellbeing::testing {
namespace {

namespace native = qim::vantrel_app::native;

// Both processes use this id: the child puts it in its session and the parent signs it in at the
// service, so the two must stay equal.
const std::string kOwner = "cccccccc-0000-4000-8000-00000000000c";
// Together with the start day of 10 this keeps the dates valid: six writes run from the 10th to
// the 15th of January.
constexpr int kWritesPerRound = 6;

// A missing variable reads as an empty string, because building a std::string from a null pointer
// is undefined.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The child: writes "n" lines to the progress file once Enqueue of check-in
// n succeeded; in drain mode it only flushes, and exits 0 once nothing waits.
int run_child() {
  auto services = kd_sockets::make_native_runtime_services(
      native::make_network_service(), std::make_shared<native::FileSecureStorage>(), {});
  kd_sockets::attach_runtime_services(services);
  auto config = std::make_shared<kd_sockets::BackendConfig>();
  config->base_url = env("WELLBEING_CRASH_URL");
  config->timeout = std::chrono::seconds(10);
  kd_sockets::transport_set_backend_config(config);
  set_gate_clock(std::make_shared<ManualClock>());
  {
    // The braces release the state lock before the session snapshot is taken below.
    auto guard = kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "crash@example.org";
    s.session_token = "tok";
    s.user_uuid = kOwner;
    s.account_state = "active";
    s.session_stage = kd_core::SessionStage::ServicesReady;
  }
  // Dereferenced without a check, so the fields set above must already add up to a signed-in
  // session.
  auto session = *horlane::snapshot_signed_in_session();
  auto perform = [&](OutboxCommand c) { return native::block_on(perform_outbox_command(session, kGeneration, c)); };

  const bool drain = std::string(env("WELLBEING_CRASH_MODE")) == "drain";
  const int round = std::atoi(env("WELLBEING_CRASH_ROUND"));
  // Append mode lets the children of successive rounds add to one file. If the open fails, the
  // first write below returns -1 and the child exits with 3.
  const int progress = ::open(env("WELLBEING_CRASH_PROGRESS"), O_WRONLY | O_APPEND | O_CREAT, 0600);
  for (int i = 0; !drain && i < kWritesPerRound; ++i) {
    // A day of its own for every check-in, so none expects another's version.
    char date[32];
    // Round 3 with i = 2 gives 2003-01-12, and the last round, 39, stays in 2039, so no date comes
    // up twice in the whole test.
    std::snprintf(date, sizeof date, "%04d-01-%02d", 2000 + round, 10 + i);
    auto request = check_in_request(kOwner, kGeneration, date);
    // The line is written only after Enqueue has succeeded. A kill between the two leaves a write
    // that is in the journal but not in the progress file, which the parent has to tolerate; the
    // reverse order would report writes that were never accepted.
    if (perform(Enqueue{request})) {
      const std::string line = request.payload_json + "\n";
      // Payload and newline go out in one unbuffered call, so a line already handed to the kernel
      // survives the SIGKILL.
      if (::write(progress, line.data(), line.size()) < 0) return 3;
    }
    (void)perform(Flush{});
  }
  // Work mode also ends up here after its six writes, so a child that outlives its delay drains
  // its own journal. The cap turns a journal that never empties into exit code 2 instead of a
  // hang.
  for (int tries = 0; tries < 1000; ++tries) {
    auto flushed = perform(Flush{});
    if (flushed && flushed->journal && flushed->journal->pending.empty()) return 0;
  }
  return 2;
}

TEST(WellbeingOutboxCrash, ChildProcess) {
  // In an ordinary run of the test binary the variable is unset and this test skips itself; only
  // spawn_child sets it.
  if (std::string(env("WELLBEING_CRASH_CHILD")) != "1") GTEST_SKIP() << "runs only as the crash test's child";
  // Leaves at once with run_child's value, so that neither the test framework nor static
  // destructors can change the exit code the parent checks.
  std::_Exit(run_child());
}

// Starts this same binary again with only the ChildProcess test selected. The fresh image carries
// over no memory from the parent, so what a child knows of earlier rounds has to come from storage
// or the service.
pid_t spawn_child(const std::map<std::string, std::string>& vars) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Set after the fork, so the parent's environment stays as it was, while execl hands the
    // changed one to the new image.
    for (const auto& [k, v] : vars) ::setenv(k.c_str(), v.c_str(), 1);
    ::execl("/proc/self/exe", "wellbeing_tests", "--gtest_filter=WellbeingOutboxCrash.ChildProcess", nullptr);
    // Reached only when execl fails; the nonzero code keeps a drain attempt from counting as a
    // success.
    std::_Exit(127);
  }
  return pid;
}

TEST(WellbeingOutboxCrash, KilledWriterLosesAndRepeatsNothing) {
  tavik::testing::FakeCalendarService service;
  tavik::testing::FakeWellbeing fake(service, kGeneration);
  seed_checkin_habit(fake);
  service.sign_in(kOwner, "tok");
  const auto dir = std::filesystem::temp_directory_path() / ("wellbeing-crash-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string progress = (dir / "progress").string();
  // The two data directories stay the same for all children, so a restarted child finds the files
  // its killed predecessor left there.
  std::map<std::string, std::string> vars = {{"WELLBEING_CRASH_CHILD", "1"},
                                             {"WELLBEING_CRASH_URL", service.base_url()},
                                             {"WELLBEING_CRASH_PROGRESS", progress},
                                             {"APPDATA", (dir / "appdata").string()},
                                             {"LOCALAPPDATA", (dir / "local").string()}};
  // The printed seed repeats the sequence of delays, though not the exact instruction at which a
  // kill lands.
  const unsigned seed = std::random_device{}();
  std::printf("crash test seed %u\n", seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Up to 0.3 seconds. A delay near zero can kill the child before it has enqueued anything, and a
  // long one may find it already finished.
  std::uniform_int_distribution<int> delay_us(0, 300000);

  for (int round = 0; round < 40; ++round) {
    vars["WELLBEING_CRASH_MODE"] = "work";
    vars["WELLBEING_CRASH_ROUND"] = std::to_string(round);
    const pid_t pid = spawn_child(vars);
    ASSERT_GT(pid, 0);
    // A child that exits during the sleep remains a zombie until waitpid reaps it, so the kill
    // below cannot reach a reused pid.
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  bool drained = false;
  // Drain children are not killed. Further attempts cover one that gives up with a nonzero code,
  // and the loop stops at the first exit code 0.
  for (int attempt = 0; attempt < 5 && !drained; ++attempt) {
    vars["WELLBEING_CRASH_MODE"] = "drain";
    const pid_t pid = spawn_child(vars);
    int status = 0;
    ::waitpid(pid, &status, 0);
    drained = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ASSERT_TRUE(drained);

  std::vector<std::string> accepted;
  std::ifstream in(progress);
  for (std::string line; std::getline(in, line);) accepted.push_back(line);
  const auto applied = fake.applied();
  std::printf("accepted %zu, applied %zu\n", accepted.size(), applied.size());
  // Dates make the payloads distinct, so a repeat shows as a size difference: applied a, b, a has
  // three elements but a set of two.
  const std::set<std::string> applied_set(applied.begin(), applied.end());
  EXPECT_EQ(applied_set.size(), applied.size()) << "a write was applied twice";
  // Checked in this direction only, since the service may rightly hold a write whose child died
  // before noting it in the progress file.
  for (const auto& a : accepted) EXPECT_TRUE(applied_set.count(a)) << a << " was accepted but never applied";
  // Applied writes follow the order in which they were accepted.
  std::vector<std::string> accepted_in_applied;
  // Such unrecorded writes are filtered out before the order is compared: with a and b accepted,
  // applied a, x, b becomes a, b.
  for (const auto& a : applied) {
    if (std::find(accepted.begin(), accepted.end(), a) != accepted.end()) accepted_in_applied.push_back(a);
  }
  EXPECT_EQ(accepted_in_applied, accepted);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing::testing
