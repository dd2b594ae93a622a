// An upload (of a Google calendar, of a calendar file) killed with SIGKILL
// at random requests, before or after the service applied them, then
// resumed: every record arrives once and each batch is applied once. The upload runs in a child process (this test
// binary, started again with the child's filter and environment).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_import/canonical_records.h"
#include "calendar_import/google_import_source.h"
#include "calendar_import/import_error.h"
#include "calendar_import/import_review.h"
#include "calendar_import/imported_ids.h"
#include "core/civil_time/zone_time.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/client_fixtures/test_child.h"
#include "testing/fake_google/fake_google_import_generator.h"
#include "upload_fixture.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::calendar_import {
namespace {

namespace ks = core::kd_sockets;

// The parent sets both variables for the child it starts, and they tell the child which storage
// folder and which service to use.
constexpr const char* kChildDir = "TAVIK_IMPORT_CHILD_DIR";
constexpr const char* kChildUrl = "TAVIK_IMPORT_CHILD_URL";

// The child: resumes the stored import against the service it is given.
TEST(ImportUploadChild, ResumesTheStoredImport) {
  const char* dir = std::getenv(kChildDir);
  const char* url = std::getenv(kChildUrl);
  // An ordinary run of this binary also comes past this test, without the variables, and has
  // nothing to resume.
  if (!dir || !url) GTEST_SKIP() << "runs only as the child of the kill test";
  auto services = std::make_shared<ks::RuntimeServices>();
  services->network = ks::make_native_network(qim::vantrel_app::native::make_network_service());
  services->storage = std::make_shared<tavik::testing::FolderSecureStorage>(dir);
  ks::attach_runtime_services(services);
  ks::transport_set_backend_config(
      std::make_shared<const ks::BackendConfig>(ks::BackendConfig{url, std::chrono::seconds(10)}));
  {
    // The inner block gives the client state lock back before the upload starts.
    auto guard = core::kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "u1@example.org";
    s.session_token = "tok";
    // Must equal the owner in the ledger and the end of the key it is stored under, or the child
    // won't find the import.
    s.user_uuid = "u1";
    s.session_stage = core::kd_core::SessionStage::ServicesReady;
  }
  ImportCancelFlag cancel{false};
  ImportProgress progress;
  // No new ledger is passed, so the upload goes on from the stored one.
  auto done = run_import_upload(core::kd_core::current_session_snapshot(), std::nullopt, cancel, progress);
  // Work still running in the background would be cut off by the immediate exit below.
  ks::wait_for_spawned_tasks(std::chrono::seconds(10));
  // The parent reads only the exit status; leaving at once keeps a leak
  // report of the process's statics from turning success into failure.
  std::cerr << (done ? "imported" : import_error_text(done.error())) << std::endl;
  std::_Exit(done ? 0 : 3);
}

ImportLedger ledger_of(std::vector<ImportSourceEvent> records, const std::string& source_kind) {
  auto review = review_import_records(std::move(records));
  EXPECT_TRUE(review) << import_error_text(review.error());
  auto batches = write_canonical_batches(review->accepted);
  EXPECT_TRUE(batches) << import_error_text(batches.error());
  ImportLedger l;
  l.owner = "u1";
  // The request ids are made once and stored with the ledger, so a child that resumes can repeat a
  // request under the id its killed predecessor used. That is what lets a batch be recognised as
  // already applied.
  l.begin = BeginCalendarImport{ks::uuid_v4(), source_kind, "ws-1", "existing", test::kTarget, "", "", "src",
                                "UTC"};
  l.batches = std::move(*batches);
  l.finish_request_uuid = ks::uuid_v4();
  l.cancel_request_uuid = ks::uuid_v4();
  return l;
}

// Passes generated Google events through the real reader, so the upload carries records like those
// of an actual import. On failure it goes on with an empty list, since a function that returns a
// value can't use ASSERT; the check on the number of batches then ends the test.
ImportLedger generated_ledger(std::uint64_t seed) {
  std::vector<nlohmann::json> items;
  for (const auto& text : tavik::testing::generate_import_events(seed, 10'000)) {
    items.push_back(nlohmann::json::parse(text));
  }
  const NamedZone utc{core::civil_time::find_zone("UTC"), "UTC"};
  auto records = read_google_import_source(std::move(items), utc);
  EXPECT_TRUE(records) << import_error_text(records.error());
  return ledger_of(records ? std::move(*records) : std::vector<ImportSourceEvent>{}, "google");
}

// A calendar file of `count` events, some of them weekly series, read and
// planned as the file import does.
ImportLedger file_ledger(std::uint64_t seed, int count) {
  std::mt19937_64 random(seed);
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kill test//EN\r\n";
  for (int i = 0; i < count; ++i) {
    const int day = 1 + static_cast<int>(random() % 28);
    const int hour = static_cast<int>(random() % 23);
    char start[32];
    // Day 5 and hour 9 give 20270105T090000Z, and the end below is half an hour later. Days stop
    // at 28 and hours at 22.
    std::snprintf(start, sizeof start, "202701%02dT%02d0000Z", day, hour);
    char end[32];
    std::snprintf(end, sizeof end, "202701%02dT%02d3000Z", day, hour);
    // Seed and index make the UID unique, so no two events are taken for the same one.
    ics += "BEGIN:VEVENT\r\nUID:kill-" + std::to_string(seed) + "-" + std::to_string(i) +
           "@example.org\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + end +
           "\r\nSUMMARY:Meeting " + std::to_string(i) + "\r\n";
    // Every seventh event is a series of 2 to 11 weeks; with 3000 events that makes 429 of them.
    if (i % 7 == 0) ics += "RRULE:FREQ=WEEKLY;COUNT=" + std::to_string(2 + random() % 10) + "\r\n";
    ics += "END:VEVENT\r\n";
  }
  ics += "END:VCALENDAR\r\n";
  auto read = calendar_ics::read_ics(ics, "UTC");
  EXPECT_TRUE(read) << (read ? std::string() : read.error().detail);
  if (!read) return {};
  auto plan = calendar_ics::plan_ics_import(std::move(*read), {});
  EXPECT_TRUE(plan) << (plan ? std::string() : plan.error().message);
  return ledger_of(plan ? std::move(plan->accepted) : std::vector<ImportSourceEvent>{}, kFileSourceKind);
}

class ImportKill : public test::UploadFixture {
 protected:
  // Runs the child until it exits or is killed; true when it finished.
  bool run_child(const std::string& dir) {
    const pid_t pid = tavik::testing::spawn_test_child(
        "ImportUploadChild.*", {std::string(kChildDir) + "=" + dir, std::string(kChildUrl) + "=" + service.base_url()});
    EXPECT_NE(pid, 0);
    if (pid == 0) return false;
    m_child.store(pid);
    const int status = tavik::testing::wait_test_child(pid, m_child);
    // A child ended by a signal didn't exit by itself, and one whose import failed exits with 3,
    // so both count as unfinished and are started again.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // Kills the children resuming `ledger` at random requests until one
  // finishes, then checks every record arrived once.
  void kill_until_imported(const ImportLedger& ledger, std::uint64_t seed, const std::string& name);

  // Set by the thread that runs the test and read by the fake's handlers, hence atomic. Zero means
  // there is no child to kill.
  std::atomic<pid_t> m_child{0};
};

std::uint64_t kill_seed() {
  // A new seed for each run, printed so that a failing one can be repeated through the environment
  // variable. It sets the records and the choice of kills, but not the timing between the
  // processes.
  std::uint64_t seed = std::random_device{}();
  if (const char* fixed = std::getenv("TAVIK_IMPORT_KILL_SEED")) seed = std::stoull(fixed);
  std::cout << "import kill seed " << seed << std::endl;
  return seed;
}

TEST_F(ImportKill, EveryRecordArrivesOnceAfterKillsAtRandomRequests) {
  const std::uint64_t seed = kill_seed();
  kill_until_imported(generated_ledger(seed), seed, "google");
}

TEST_F(ImportKill, EveryRecordOfAFileArrivesOnceAfterKillsAtRandomRequests) {
  const std::uint64_t seed = kill_seed();
  kill_until_imported(file_ledger(seed, 3'000), seed, "file");
}

void ImportKill::kill_until_imported(const ImportLedger& ledger, std::uint64_t seed, const std::string& name) {
  std::mt19937_64 random(seed);
  // The first kill is due within 40 requests, so with more than 50 batches it falls inside the
  // upload and not after its end.
  ASSERT_GT(ledger.batches.size(), 50u);

  // An uninterrupted run imports every document of every batch, in order.
  std::vector<std::string> expected;
  for (const auto& batch : ledger.batches) expected.insert(expected.end(), batch.documents.begin(), batch.documents.end());

  const std::string dir = (std::filesystem::temp_directory_path() / ("import-kill-" + name + "-" + std::to_string(getpid()))).string();
  tavik::testing::FolderSecureStorage folder(dir);
  // Stored once, before the first child. Later rounds reuse the folder and go on from whatever the
  // killed child left there.
  ASSERT_TRUE(folder.write(kImportLedgerKeyPrefix + std::string("u1"), write_ledger_json(ledger)));

  std::atomic<int> countdown{0};
  std::atomic<bool> kill_before{false};
  std::atomic<bool> kill_after_batch{false};
  std::atomic<int> kills{0};
  // Both handlers refer to local variables of this method, so no child may still be sending
  // requests when it returns.
  imports->on_request([&](const tavik::testing::FakeEnvelope&) {
    // Counts down to one chosen request. From 3, the first two pass, leaving 2 and then 1, and the
    // third reaches 0 and triggers; after that the counter stays idle until the next round sets
    // it.
    if (countdown.load() <= 0 || --countdown > 0) return true;
    if (kill_before.load()) {
      // The check on the pid matters, since kill with 0 would signal the test's own process group.
      if (pid_t pid = m_child.load()) kills += ::kill(pid, SIGKILL) == 0;
      // Refuses the request, so the child dies before the service has applied it.
      return false;
    }
    // Lets the request through and leaves the kill to the handler below, after the next applied
    // batch. The child then dies without having recorded a batch that the service already has, the
    // case in which a resume might send it twice.
    kill_after_batch = true;
    return true;
  });
  imports->on_batch_applied([&](std::size_t) {
    // Reads and clears the flag in one step, so one trigger kills once.
    if (kill_after_batch.exchange(false)) {
      if (pid_t pid = m_child.load()) kills += ::kill(pid, SIGKILL) == 0;
    }
  });
  bool finished = false;
  for (int round = 0; round < 12 && !finished; ++round) {
    countdown = 1 + static_cast<int>(random() % 40);
    kill_before = random() % 2 == 0;
    finished = run_child(dir);
  }
  // Sets no further kill, so the remaining attempts can run to the end.
  countdown = 0;
  for (int attempt = 0; attempt < 3 && !finished; ++attempt) finished = run_child(dir);
  ASSERT_TRUE(finished);
  // Without a single kill the checks below would pass and prove nothing about resuming.
  EXPECT_GT(kills.load(), 0);

  // Compares order and number as well as content, so a lost, doubled or misplaced document fails.
  EXPECT_EQ(imports->documents(), expected);
  const auto applied = imports->applied_batches();
  EXPECT_EQ(applied.size(), ledger.batches.size());
  for (const auto& [uuid, times] : applied) EXPECT_EQ(times, 1u) << uuid;
  // A child killed while beginning must not leave a second job behind when the next one resumes.
  ASSERT_EQ(imports->jobs().size(), 1u);
  EXPECT_EQ(imports->jobs()[0].status, "complete");
  std::error_code ignored;
  // The form with an error code doesn't throw, so failed tidying can't fail the test. A failed
  // ASSERT above returns earlier and leaves the folder in place.
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
