// The external-calendar cache's writes at 10,000 events: a window written,
// a window compared unchanged (no write), a refresh-plan commit, and a whole
// sync run against the loopback Google.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/sync/external_sync.h"
#include "external_calendars/sync/refresh_plan_commit.h"
#include "external_calendars/sync/window_replacement.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_google/fake_google.h"
#include "vantrel_app/native/network_service.h"

namespace {

namespace ec = qim_app_shared::external_calendars;
using namespace std::chrono;

constexpr int kEvents = 10000;
constexpr const char* kAccount = "bench@example.com";

ec::Date ymd(int y, unsigned m, unsigned d) { return ec::Date{year{y}, month{m}, day{d}}; }

// A store in a folder of its own, holding one calendar row, together with the events meant for
// that calendar. The events are only prepared here; each benchmark decides how they reach the
// store, and removes the folder when it ends.
struct BenchStore {
  std::filesystem::path dir;
  ec::ExternalCalendarStore store;
  std::string calendar;
  std::vector<ec::ExternalEvent> events;

  static BenchStore create(const std::string& name) {
    // The store registry keeps every file's connection for the process, so
    // each call of a bench gets a file of its own.
    static int calls = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("external-sync-bench-" + std::to_string(::getpid()) + "-" + name + std::to_string(++calls));
    // Clears what an earlier process with the same id may have left under this name.
    std::filesystem::remove_all(dir);
    auto store = *ec::ExternalCalendarStore::open_path(dir / "bench.sqlite3");
    // The same id goes into the calendar row and into the calendar_id of each event, which ties
    // the two together.
    const std::string calendar = ec::external_local_id(ec::ExternalKind::Google, "calendar", kAccount, "work");
    {
      auto db = store.connection();
      // Set-up on a fresh database, which takes the row.
      qim::ignore_result(ec::run_statement(*db,
                                           "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable) "
                                           "VALUES (?1, 'google', ?2, 'work', 'Work', '#4285f4', 1)",
                                           {calendar, kAccount}));
    }
    std::vector<ec::ExternalEvent> events;
    const auto first = sys_days(ymd(2026, 1, 1));
    for (int i = 0; i < kEvents; ++i) {
      ec::ExternalEvent e;
      e.remote_id = "event-" + std::to_string(i);
      e.id = ec::external_local_id(ec::ExternalKind::Google, "event", kAccount, "work\0" + e.remote_id);
      e.calendar_id = calendar;
      e.title = "Meeting " + std::to_string(i);
      e.source_json = R"({"id":")" + e.remote_id + R"(","etag":"\"1\""})";
      // Events start every 20 minutes and last 15, so they never overlap. The last one, number
      // 9,999, starts 199,980 minutes in, on 19 May at 21:00 UTC, so the whole set fits the window
      // that ends on 1 June.
      const ec::UtcTime start = ec::UtcTime{first + minutes(20 * i)};
      e.time = ec::TimedTimes{start, start + minutes(15), "Europe/Berlin"};
      events.push_back(std::move(e));
    }
    return BenchStore{dir, store, calendar, std::move(events)};
  }

  // Copies all the events and reads the store's generation at the time of the call. Build a new
  // one for each write: one kept from before another write would carry an outdated expected
  // generation. As the loops call it inside the timing, the copy is part of their figures.
  ec::WindowReplacement replacement(ec::CompareMode compare) const {
    return ec::WindowReplacement{.calendar_ids = {calendar}, .window_start = ymd(2026, 1, 1),
                                 .window_end = ymd(2026, 6, 1), .start_utc = ec::UtcTime{sys_days(ymd(2026, 1, 1))},
                                 .end_utc = ec::UtcTime{sys_days(ymd(2026, 6, 1))}, .events = events,
                                 .compare = compare, .expected_generation = store.change_generation()};
  }
};

void BM_ExternalSync_apply(benchmark::State& state) {
  auto bench = BenchStore::create("apply");
  for (auto _ : state) {
    // The same events go in on each iteration; comparison is off, so that their being unchanged is
    // not a reason to leave out the write.
    auto applied = ec::replace_external_window(bench.store, bench.replacement(ec::CompareMode::Off));
    if (!applied) state.SkipWithError(applied.error().message.c_str());
  }
  std::filesystem::remove_all(bench.dir);
}
BENCHMARK(BM_ExternalSync_apply)->Name("BM_ExternalSync/apply_10000")->Unit(benchmark::kMillisecond);

void BM_ExternalSync_unchanged(benchmark::State& state) {
  auto bench = BenchStore::create("unchanged");
  // Only fills the cache the loop below finds unchanged.
  qim::ignore_result(ec::replace_external_window(bench.store, bench.replacement(ec::CompareMode::Off)));
  // Read after the fill above, so it stands for the filled cache; the loop requires it to stay the
  // same.
  const auto generation = bench.store.change_generation();
  for (auto _ : state) {
    auto applied = ec::replace_external_window(bench.store, bench.replacement(ec::CompareMode::On));
    // One message covers two cases: the call returned an error, or it succeeded but moved the
    // generation, which means that something was written.
    if (!applied || bench.store.change_generation() != generation) state.SkipWithError("an unchanged window was written");
  }
  std::filesystem::remove_all(bench.dir);
}
BENCHMARK(BM_ExternalSync_unchanged)->Name("BM_ExternalSync/unchanged_10000")->Unit(benchmark::kMillisecond);

void BM_ExternalSync_plan_commit(benchmark::State& state) {
  auto bench = BenchStore::create("plan");
  // Read once, since the loop passes the same calendar list in each commit.
  auto calendars = *bench.store.list_calendars();
  std::int64_t rows = 0;
  for (auto _ : state) {
    // Rebuilt on each pass because the expected generation has to follow the previous commit. The
    // plan's single range, 1 June to 3 July, begins where the window ends, so all the events
    // belong to the window and none to that range.
    ec::RefreshPlanCommit commit{.calendars = calendars,
                                 .plan = {{bench.calendar, {{ymd(2026, 6, 1), ymd(2026, 7, 3)}}}},
                                 .window_start = ymd(2026, 1, 1), .window_end = ymd(2026, 6, 1),
                                 .start_utc = ec::UtcTime{sys_days(ymd(2026, 1, 1))},
                                 .end_utc = ec::UtcTime{sys_days(ymd(2026, 6, 1))}, .events = bench.events,
                                 .metadata = {}, .expected_generation = bench.store.change_generation()};
    auto committed = ec::commit_refresh_plan(bench.store, commit);
    if (!committed) state.SkipWithError(committed.error().message.c_str());
    // Adds the number of events handed over, not a count read back from the store, so the average
    // is 10,000 by construction.
    rows += kEvents;
  }
  state.counters["rows_written"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
  std::filesystem::remove_all(bench.dir);
}
BENCHMARK(BM_ExternalSync_plan_commit)->Name("BM_ExternalSync/plan_commit_10000")->Unit(benchmark::kMillisecond);

// Runs the sync end to end against a server in this process. The set-up has to agree on three
// values: the refresh token granted by the server and put in storage, the client id in the
// environment and in the storage key, and the user id in that key and in the session.
void BM_ExternalSync_run(benchmark::State& state) {
  auto bench = BenchStore::create("run");
  tavik::testing::FakeGoogle google;
  // Makes the 10,000 events span four pages, so that following pages is part of the run.
  google.set_page_size(2500);
  google.grant("bench-refresh", kAccount);
  google.put_calendar(kAccount, R"({"id":"work","summary":"Work","accessRole":"owner"})");
  for (const auto& e : bench.events) {
    // Throws for an event of another time kind; BenchStore::create makes timed ones only.
    const auto& t = std::get<ec::TimedTimes>(e.time);
    google.put_event(kAccount, "work",
                     R"({"id":")" + e.remote_id + R"(","summary":")" + e.title + R"(","start":{"dateTime":")" +
                         ec::utc_to_rfc3339(t.start_utc) + R"("},"end":{"dateTime":")" +
                         ec::utc_to_rfc3339(t.end_utc) + R"("}})");
  }
  ::setenv("TAVIKCAL_GOOGLE_BASE", google.base_url().c_str(), 1);
  ::setenv("TAVIKCAL_GOOGLE_CLIENT_ID", "bench-client", 1);
  ::setenv("TAVIKCAL_GOOGLE_CLIENT_SECRET", "bench-secret", 1);
  // Has to come after the environment is set, so that the settings point to the loopback server
  // before the sync uses them.
  ec::google::reload_google_settings();
  // Kept under the benchmark's folder, so the final cleanup removes it too.
  auto storage = std::make_shared<tavik::testing::FolderSecureStorage>(bench.dir / "secure");
  // Set-up in a fresh folder; without the token the sync below reports its error.
  qim::ignore_result(
      storage->write(ec::google::google_refresh_token_key("bench-user", "bench-client", kAccount), "bench-refresh"));
  auto services = std::make_shared<qim_app_shared::core::kd_sockets::RuntimeServices>();
  services->network = qim_app_shared::core::kd_sockets::make_native_network(qim::vantrel_app::native::make_network_service());
  services->storage = storage;
  // Attached before the loop, as the sync is given no network or storage of its own in its
  // arguments.
  qim_app_shared::core::kd_sockets::attach_runtime_services(services);
  {
    // The block limits the lock to filling in the session; it is released before the sync runs.
    auto guard = qim_app_shared::core::kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "bench@example.org";
    s.session_token = "bench-token";
    s.user_uuid = "bench-user";
  }
  // The replacement names no events, so it empties the window and the sync has all 10,000 to store
  // again. Without it, later iterations would find their events already cached. This emptying is
  // timed along with the sync.
  for (auto _ : state) {
    // Each run finds the cache changed by the previous one's other window; the sync
    // below reports any failure.
    qim::ignore_result(ec::replace_external_window(bench.store, {.calendar_ids = {bench.calendar}, .window_start = ymd(2026, 1, 1),
                                                                 .window_end = ymd(2026, 6, 1),
                                                                 .start_utc = ec::UtcTime{sys_days(ymd(2026, 1, 1))},
                                                                 .end_utc = ec::UtcTime{sys_days(ymd(2026, 6, 1))}}));
    auto synced = ec::sync_external_calendars({bench.store, ymd(2026, 1, 1), ymd(2026, 6, 1), "UTC"});
    if (!synced) state.SkipWithError(synced.error().message.c_str());
  }
  // Detaches the services before the folder behind their storage is deleted.
  qim_app_shared::core::kd_sockets::attach_runtime_services(nullptr);
  std::filesystem::remove_all(bench.dir);
}
// Fixes the count at three instead of letting the library choose it, as each iteration fetches and
// stores the whole set.
BENCHMARK(BM_ExternalSync_run)->Name("BM_ExternalSync/run_10000")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
