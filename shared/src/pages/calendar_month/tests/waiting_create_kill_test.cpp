// A new event saved while the services did not answer, then edited again and
// again, or deleted, before they answered, with the process killed by
// SIGKILL after it or in the middle of it. The next start finds the journal
// the dead process left and, once the services answer, sends what it holds:
// one create with the last edit that was stored, or nothing for a deleted
// event, and never a second time. The offline work runs in a child process
// (this test binary, started again with the child's filter and environment).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <iostream>
#include <random>
#include <set>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/calendar_month/mutation_recovery.h"
#include "testing/client_fixtures/test_child.h"

namespace qim_app_shared::pages::calendar_month::waiting_create_kill {
namespace {

using core::horlane::HorlaneClient;
/// A request's fields as they go on the wire and into the journal.
using RequestFields = std::vector<std::string>;

constexpr const char* kChildPipe = "TAVIK_WAITING_KILL_PIPE";
constexpr const char* kChildPlan = "TAVIK_WAITING_KILL_PLAN";
constexpr const char* kChildRound = "TAVIK_WAITING_KILL_ROUND";
constexpr const char* kEdit = "3c2b1a09-8f7e-4d6c-9b5a-493827160514";
constexpr int kRevisions = 12;

RequestFields create_fields(const std::string& title) {
  RequestFields f(15);
  f[0] = "cal";
  f[1] = title;
  return f;
}

// Each round's drafts are changes of their own, under request ids of their own.
std::string draft(const std::string& round, int n) { return round + " draft " + std::to_string(n); }

// The child: signs in, saves a new event while the services do not answer
// (nothing is sent), then edits it `kRevisions` times and, with the plan
// "drop", deletes it; one byte on the pipe after each step is stored. Then
// it waits to be killed.
TEST(WaitingCreateKillChild, EditsOrDropsAWaitingCreate) {
  const char* pipe_text = std::getenv(kChildPipe);
  const char* plan = std::getenv(kChildPlan);
  const char* round_text = std::getenv(kChildRound);
  if (!pipe_text || !plan || !round_text) GTEST_SKIP() << "runs only as the child of the kill test";
  const int fd = std::atoi(pipe_text);
  const std::string round = round_text;
  const auto step = [fd] {
    const char done = 's';
    if (::write(fd, &done, 1) != 1) std::_Exit(4);
  };
  namespace ks = core::kd_sockets;
  auto sealed = ks::make_native_runtime_services(nullptr, std::make_shared<qim::vantrel_app::native::FileSecureStorage>(), {});
  auto services = std::make_shared<ks::RuntimeServices>();
  services->storage = sealed->storage;
  ks::attach_runtime_services(services);
  {
    auto guard = core::kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "u1@example.org";
    s.session_token = "tok";
    s.user_uuid = "u1";
    s.account_state = "active";
    s.session_stage = core::kd_core::SessionStage::ServicesReady;
  }
  HorlaneClient editor = core::horlane::horlane_client(*core::horlane::snapshot_signed_in_session());
  editor.edit_identity = kEdit;

  auto queued = core::horlane::queue_journaled_change(editor, "HAPI_CreateEvent", create_fields(draft(round, 0)));
  if (!queued) std::_Exit(5);
  step();
  std::string id = queued->request_uuid;
  for (int i = 1; i <= kRevisions; ++i) {
    const core::horlane::JournalPermit permit = core::horlane::wait_for_horlane_journal();
    auto revised = core::horlane::revise_waiting_mutation(permit, editor, id, create_fields(draft(round, i)));
    if (!revised || revised->state != core::horlane::WaitingChangeState::Unsent) std::_Exit(6);
    id = revised->record->request_uuid;
    step();
  }
  if (std::string(plan) == "drop") {
    const core::horlane::JournalPermit permit = core::horlane::wait_for_horlane_journal();
    auto dropped = core::horlane::drop_waiting_mutation(permit, "u1", id);
    if (!dropped || dropped->state != core::horlane::WaitingChangeState::Unsent) std::_Exit(7);
    step();
  }
  for (;;) ::pause();
}

class WaitingCreateKill : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // The journal is kept in the sealed files the child writes too: it
    // inherits the case's data folders with the environment.
    use_sealed_files();
    core::kd_sockets::transport_set_backend_config(client().config);
  }
  void TearDown() override {
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  // Runs the child with `plan`, kills it once it has reported `steps` stored
  // steps; true when it was still there to be killed.
  static bool run_child_until(const std::string& plan, const std::string& round, int steps) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return false;
    const pid_t pid = tavik::testing::spawn_test_child(
        "WaitingCreateKillChild.*",
        {std::string(kChildPipe) + "=" + std::to_string(pipe_fds[1]), std::string(kChildPlan) + "=" + plan,
         std::string(kChildRound) + "=" + round},
        pipe_fds[0]);
    ::close(pipe_fds[1]);
    if (pid == 0) {
      ::close(pipe_fds[0]);
      return false;
    }
    // Each byte is a step the child has stored; the end of the pipe before
    // `steps` of them means it ended on its own.
    int seen = 0;
    char byte = 0;
    while (seen < steps && ::read(pipe_fds[0], &byte, 1) == 1) ++seen;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipe_fds[0]);
    return seen == steps && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // The next start: the automatic run sends what the journal holds.
  void start_again_and_reconnect() {
    auto promise = std::make_shared<std::promise<client_task::TaskResult<RecoveryValue>>>();
    auto result = promise->get_future();
    recover_mutation(RecoveryRequest{RecoveryMode::Finish, client().credentials, "u1", std::nullopt},
                     [promise](client_task::TaskResult<RecoveryValue> r) { promise->set_value(std::move(r)); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto value = result.get();
    ASSERT_TRUE(value) << value.error();
    EXPECT_FALSE(value->left_waiting);
  }

  std::vector<std::string> created_titles() {
    std::vector<std::string> titles;
    for (const auto& sent : service.requests("HAPI_CreateEvent")) titles.push_back(sent.p3[1]);
    return titles;
  }
};

TEST_F(WaitingCreateKill, AWaitingNewEventEditedOfflineReachesTheServicesOnceInItsLastStoredForm) {
  std::mt19937 random(std::random_device{}());
  // The last step stored, or a kill in the middle of the next edit.
  for (const int steps : {kRevisions + 1, 1 + static_cast<int>(random() % kRevisions)}) {
    SCOPED_TRACE("killed after " + std::to_string(steps) + " stored steps");
    const std::string round = "edit " + std::to_string(steps);
    const auto events_before = service.events().size();
    const auto sent_before = created_titles().size();
    ASSERT_TRUE(run_child_until("edit", round, steps));
    EXPECT_TRUE(service.requests("HAPI_CreateEvent").size() == sent_before) << "sent while offline";
    start_again_and_reconnect();
    start_again_and_reconnect();
    const auto titles = created_titles();
    ASSERT_EQ(titles.size(), sent_before + 1);
    const std::set<std::string> stored_or_storing = {draft(round, steps - 1),
                                                     draft(round, std::min(steps, kRevisions))};
    EXPECT_TRUE(stored_or_storing.count(titles.back())) << titles.back();
    if (steps == kRevisions + 1) EXPECT_EQ(titles.back(), draft(round, kRevisions));
    EXPECT_EQ(service.events().size(), events_before + 1);
    EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
  }
}

TEST_F(WaitingCreateKill, AWaitingNewEventDeletedOfflineNeverReachesTheServices) {
  // After the deletion was stored: nothing goes. Killed in the middle of it:
  // nothing, or the event as last edited, once.
  for (const int steps : {kRevisions + 2, kRevisions + 1}) {
    SCOPED_TRACE("killed after " + std::to_string(steps) + " stored steps");
    const std::string round = "drop " + std::to_string(steps);
    const auto sent_before = created_titles().size();
    ASSERT_TRUE(run_child_until("drop", round, steps));
    start_again_and_reconnect();
    start_again_and_reconnect();
    const auto titles = created_titles();
    if (steps == kRevisions + 2) {
      EXPECT_EQ(titles.size(), sent_before);
    } else {
      ASSERT_LE(titles.size(), sent_before + 1);
      if (titles.size() > sent_before) EXPECT_EQ(titles.back(), draft(round, kRevisions));
    }
    EXPECT_TRUE(core::horlane::waiting_horlane_mutations("u1").empty());
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month::waiting_create_kill
