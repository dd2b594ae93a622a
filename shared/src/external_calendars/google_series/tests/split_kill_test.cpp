// A save killed with SIGKILL at any request of its split, just before or just
// after the loopback Google applies it, is finished by the next save of the
// same editor contents: Google ends as after an uninterrupted run and no
// write lands twice. The saves run in child processes of this test binary.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "external_calendars/external_writes.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/google_series/split_checkpoint.h"
#include "external_calendars/sync/external_sync.h"
#include "external_calendars/google_series/tests/series_fixture.h"
#include "testing/client_fixtures/test_child.h"
#include "vantrel_app/native/network_service.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;
namespace ks = core::kd_sockets;
namespace kc = core::kd_core;

// Its presence turns a start of this binary into a child run; its value is the directory the child
// shares with the parent.
constexpr const char* kChildVariable = "TAVIK_SERIES_SPLIT_CHILD";

// Carries the editor contents to the child through a file. Times travel as plain tick counts that
// payload_from reads as nanoseconds, so both functions must keep the same unit. Only timed events
// work: std::get throws for an all-day one.
json payload_json(const ExternalEvent& e) {
  const auto& t = std::get<TimedTimes>(e.time);
  return {{"id", e.id}, {"calendar_id", e.calendar_id}, {"remote_id", e.remote_id}, {"title", e.title},
          {"description", e.description}, {"location", e.location}, {"source_json", e.source_json},
          {"start", t.start_utc.time_since_epoch().count()}, {"end", t.end_utc.time_since_epoch().count()},
          {"zone", t.source_time_zone}};
}

ExternalEvent payload_from(const json& j) {
  // The values are matched to the members by position, so this list has to follow the order in
  // which ExternalEvent declares them.
  ExternalEvent e{j["id"], j["calendar_id"], j["remote_id"], j["title"], j["description"], j["location"],
                  j["source_json"], TimedTimes{}};
  e.time = TimedTimes{UtcTime(std::chrono::nanoseconds(j["start"].get<std::int64_t>())),
                      UtcTime(std::chrono::nanoseconds(j["end"].get<std::int64_t>())), j["zone"]};
  return e;
}

// The child: the parent's storage, cache and signed-in user, one save.
int run_child(const std::filesystem::path& dir) {
  // A fresh process has no services or session, so they are set up before anything uses them.
  // Storage is a folder on disk, which lets the checkpoint of a killed child be found by the next
  // one.
  auto services = std::make_shared<ks::RuntimeServices>();
  services->network = ks::make_native_network(qim::vantrel_app::native::make_network_service({}));
  services->storage = std::make_shared<tavik::testing::FolderSecureStorage>(dir / "secure");
  services->spawn = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
  ks::attach_runtime_services(services);
  {
    // The braces end the guard's life before the settings are loaded and the save runs, so the
    // state lock is not held during either.
    auto guard = kc::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "person@example.org";
    s.user_uuid = "user-1";
    s.session_token = "token-1";
    s.account_state = "active";
    s.session_stage = kc::SessionStage::ServicesReady;
  }
  google::reload_google_settings();
  auto store = ExternalCalendarStore::open_path(dir / "external.sqlite3");
  if (!store) {
    std::fprintf(stderr, "child store: %s\n", store.error().message.c_str());
    // Exit codes tell the outcomes apart: 0 saved, 2 no cache, 3 save refused. The message on
    // stderr gives the reason.
    return 2;
  }
  std::ifstream in(dir / "payload.json");
  std::stringstream text;
  text << in.rdbuf();
  const ExternalEvent payload = payload_from(json::parse(text.str()));
  auto saved = save_external_event("user-1", payload.calendar_id, payload, *store, "unused0001");
  if (!saved) std::fprintf(stderr, "child save: %s\n", saved.error().message.c_str());
  return saved ? 0 : 3;
}

class ChildEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // In the parent the variable is unset and nothing happens. In a child, _Exit ends the process
    // at once, without destructors or test results, and hands the save's outcome to the parent as
    // exit code.
    if (const char* dir = std::getenv(kChildVariable)) std::_Exit(run_child(dir));
  }
};
// Registered while globals are initialised, so it is in place before any test runs. gtest takes
// ownership of the object; the pointer exists only to make the call happen.
[[maybe_unused]] auto* const kChildEnvironment = ::testing::AddGlobalTestEnvironment(new ChildEnvironment);

class SplitKill : public testing::SeriesFixture {
 protected:
  // Starts this binary as a child that runs one save; its pid.
  int spawn_child() {
    std::vector<std::string> env_text;
    // The child gets a copy of the parent's whole environment plus the switch, so settings passed
    // through variables reach it too.
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back(std::string(kChildVariable) + "=" + m_dir.string());
    std::vector<char*> envp;
    // These pointers lead into the strings of env_text, so that vector must not change between
    // here and the spawn.
    for (auto& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);
    // Linux's link to the running program, so the child is this same binary whatever the working
    // directory is.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The environment's set-up runs only when some test is selected; it ends
    // the child before any test starts.
    std::string filter = "--gtest_filter=SplitKill.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    return pid;
  }
  int wait_child(int pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This is the raw status from waitpid, which callers have to take apart with macros such as
    // WEXITSTATUS.
    return status;
  }
  // Counts the writes that reached the loopback, including one whose client was killed before it
  // was applied; the test subtracts that one itself. Fetching a token is a POST too but changes no
  // calendar, so it is left out.
  std::size_t applied_writes() {
    std::size_t n = 0;
    for (const auto& r : google.server().requests())
      if ((r.method == "POST" && r.path != "/token") || r.method == "PATCH" || r.method == "DELETE") ++n;
    return n;
  }
  // Google's events with the run's own identity and entity tags taken out.
  std::map<std::string, std::string> normalised_events() {
    // Each run draws its own operation id, which appears in event ids and markers. Replacing it by
    // OP, so that a marker ends up as OP:0, makes the events of two runs comparable.
    const std::string id = checkpoint().operation_id;
    std::map<std::string, std::string> out;
    for (const auto& text : google.events(testing::kAccount, testing::kCalendar)) {
      json e = json::parse(text);
      e.erase("etag");
      std::string t = e.dump();
      // Without a checkpoint the id is empty, and searching for empty text succeeds at once every
      // time, so the test for it keeps this loop from running forever.
      for (auto at = t.find(id); !id.empty() && at != std::string::npos; at = t.find(id)) t.replace(at, id.size(), "OP");
      std::string key = e.value("id", "");
      for (auto at = key.find(id); !id.empty() && at != std::string::npos; at = key.find(id)) key.replace(at, id.size(), "OP");
      out[key] = t;
    }
    return out;
  }
  // Stays silent when nothing can be loaded and returns a default Operation, whose empty id
  // normalised_events allows for.
  Operation checkpoint() {
    auto loaded = load_series_checkpoint("user-1");
    return loaded && *loaded ? **loaded : Operation{};
  }
  // Removes every event, including a successor left by the round before, and puts the original
  // series back. The checkpoint has to go as well: a finished one would answer the next save
  // without any request, and no kill point would be reached.
  void start_over() {
    for (const auto& text : google.events(testing::kAccount, testing::kCalendar))
      google.remove_event(testing::kAccount, testing::kCalendar, json::parse(text).value("id", ""));
    put_series();
    ASSERT_TRUE(m_storage->remove(checkpoint_key("user-1")));
  }
};

TEST_F(SplitKill, AKilledSaveIsFinishedByTheNextWithoutWritingTwice) {
  ExternalEvent payload = following_from("20240115T080000Z");
  payload.title = "Planning";
  std::ofstream(m_dir / "payload.json") << payload_json(payload).dump();
  store.reset();  // the children open the cache themselves

  // The first save runs undisturbed and sets the measure: how many requests there are to be killed
  // at, how many writes are right, and how Google must look afterwards.
  const std::size_t requests_before = calendar_requests(), writes_before = applied_writes();
  ASSERT_EQ(WEXITSTATUS(wait_child(spawn_child())), 0);
  const std::size_t run_requests = calendar_requests() - requests_before;
  const std::size_t run_writes = applied_writes() - writes_before;
  const auto reference = normalised_events();
  ASSERT_TRUE(checkpoint().complete);
  // Guards the loop below: a run with hardly any requests would leave few kill points and prove
  // little.
  ASSERT_GT(run_requests, 10u);

  std::atomic<pid_t> child{0};
  for (std::size_t k = 1; k <= run_requests; ++k) {
    for (const auto point : {tavik::testing::FakeGoogle::KillPoint::BeforeApplying,
                             tavik::testing::FakeGoogle::KillPoint::AfterApplying}) {
      const bool before = point == tavik::testing::FakeGoogle::KillPoint::BeforeApplying;
      SCOPED_TRACE(std::to_string(k) + (before ? " before" : " after"));
      start_over();
      const std::size_t writes_at_start = applied_writes();
      std::size_t dropped_writes = 0;
      // Used only to watch: it always returns false, so the empty action never runs. The number is
      // fixed when the hook is set; with 40 requests already seen and k at 3, it waits for request
      // 43.
      google.on_request([&, at = calendar_requests() + k](std::size_t n, const tavik::testing::HttpRequestRecord& r) {
        // A write stopped before it is applied is still in the request list although it changed
        // nothing, so it is noted here and taken off the total later.
        if (n == at && before && (r.method == "POST" || r.method == "PATCH" || r.method == "DELETE")) ++dropped_writes;
        return false;
      }, [](tavik::testing::FakeGoogle&) {});
      // Cleared before the kill is armed, so the callback, which reads the pid only when it fires,
      // cannot get that of an earlier child.
      child = 0;
      google.kill_client_at(k, [&] { return child.load(); }, point);
      child = spawn_child();
      const int killed = tavik::testing::wait_test_child(child, child);
      // A child that ended normally would mean that its k-th request never came and that the round
      // tested nothing.
      ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);
      ASSERT_EQ(WEXITSTATUS(wait_child(spawn_child())), 0);
      EXPECT_TRUE(checkpoint().complete);
      EXPECT_EQ(normalised_events(), reference);
      // Suppose a run takes 5 writes and the child dies before its second is applied: 2 are
      // recorded, the next child sends the remaining 4, and 6 less the 1 dropped is 5 again. A
      // repeated write would make it 6.
      EXPECT_EQ(applied_writes() - writes_at_start - dropped_writes, run_writes);
    }
  }

  // One sync afterwards caches each event of the split series once.
  auto opened = ExternalCalendarStore::open_path(m_dir / "external.sqlite3");
  ASSERT_TRUE(opened);
  // The range runs past 4 March, the last slot of the series, so both halves lie fully inside it.
  const SyncRequest request{*opened, Date{std::chrono::year(2024) / 1 / 1}, Date{std::chrono::year(2024) / 4 / 1},
                            "Europe/Berlin"};
  auto synced = sync_external_calendars(request);
  ASSERT_TRUE(synced) << synced.error().message;
  auto db = opened->connection();
  auto rows = db->prepare("SELECT remote_id, COUNT(*) FROM events GROUP BY remote_id");
  ASSERT_TRUE(rows);
  std::size_t distinct = 0;
  while (*rows->step()) {
    ++distinct;
    EXPECT_EQ(rows->column_text(1), "1") << rows->column_text(0);
  }
  // Cancelled events get no cached row, so they are left out. Equal totals show that no event is
  // missing, while the loop above shows that none is cached twice.
  std::size_t live = 0;
  for (const auto& text : google.events(testing::kAccount, testing::kCalendar))
    if (json::parse(text).value("status", "") != "cancelled") ++live;
  EXPECT_EQ(distinct, live);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google_series
