// Reading a calendar file of 10,000 events (timed, all-day and weekly
// series with excluded dates) and planning its import. Target: 1000 ms.
//
// BM_IcsImportPath: the whole import of such a file as `tavikcal FILE.ics`
// runs it, from reading the file to "Imported N records.": its plan for the
// account's primary calendar with the preview rows of its review, then,
// confirmed, the upload of its batches, against the local services in this
// process (their journal and pushes included), with the application's own
// secure storage. Each run starts on fresh services. Targets: the 10,000
// events at most 12 times the 1,000; BM_IcsImportPathIntoHeldAccount, the
// 10,000 into an account already holding 10,000 imported ones, at most 1.5
// times the 10,000 into the demo account.
//
// BM_IcsRead: reading alone, of files shaped to find a cost that grows
// faster than the file: one property line of 1 and 8 MB, 2,000 and 20,000
// events sharing one UID, the 100,000 events an import takes at most, and
// 10,000 and 100,000 extra dates of one event.
// Targets: each large case at most 1.5 times its size ratio over the small
// one (reading is linear); events/100000 within 2 s and 400 MB.
// peak_mb is the process's peak resident memory while the case reads (its
// input included): VmHWM of /proc/self/status, reset to the resident size
// before each reading by writing 5 to /proc/self/clear_refs, after freed
// memory went back to the system.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "core/horlane/listing.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/import_dialog/calendar_file_tasks.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/local_services.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/network_service.h"

namespace {

namespace ics = qim_app_shared::calendar_ics;

std::string calendar_of(int events, const std::string& uid_prefix = "event-") {
  std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Bench//EN\r\n";
  for (int i = 0; i < events; ++i) {
    const int day = 1 + i % 28;
    const int month = 1 + (i / 28) % 12;
    char date[16];
    std::snprintf(date, sizeof date, "2026%02d%02d", month, day);
    out += "BEGIN:VEVENT\r\nUID:" + uid_prefix + std::to_string(i) + "@example.org\r\nDTSTAMP:20260101T000000Z\r\n";
    out += "SUMMARY:Event number " + std::to_string(i) + " — Größe ☕\r\n";
    switch (i % 3) {
      case 0:
        out += std::string("DTSTART;TZID=Europe/Berlin:") + date + "T090000\r\nDTEND;TZID=Europe/Berlin:" + date +
               "T100000\r\n";
        break;
      case 1: out += std::string("DTSTART;VALUE=DATE:") + date + "\r\n"; break;
      default:
        out += std::string("DTSTART;TZID=Europe/Berlin:") + date + "T140000\r\nDTEND;TZID=Europe/Berlin:" + date +
               "T150000\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\nEXDATE;TZID=Europe/Berlin:" + date + "T140000\r\n";
    }
    out += "DESCRIPTION:A description long enough to be folded by a writer that keeps lines short\r\n"
           " er than seventy-five octets.\r\nEND:VEVENT\r\n";
  }
  return out + "END:VCALENDAR\r\n";
}

void BM_IcsImport(benchmark::State& state) {
  const std::string file = calendar_of(static_cast<int>(state.range(0)));
  double total_ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto read = ics::read_ics(file, "Europe/Berlin");
    if (!read) {
      state.SkipWithError(read.error().detail.c_str());
      return;
    }
    auto plan = ics::plan_ics_import(std::move(*read), {});
    benchmark::DoNotOptimize(plan);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IcsImport)->Arg(10000)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;
namespace ks = qim_app_shared::core::kd_sockets;
namespace kc = qim_app_shared::core::kd_core;
namespace hl = qim_app_shared::core::horlane;
namespace dialog = qim_app_shared::pages::import_dialog;

// The local services on a database of their own, seeded, the demo account
// signed in to them and in this process as the application signs in; the
// application's secure storage in a folder of the run's own.
class ImportBench {
 public:
  ImportBench() : m_dir(fs::temp_directory_path() / ("bench_ics_import_" + std::to_string(::getpid()))) {
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    fs::create_directories(m_dir / "state");
    ::unsetenv("APPDATA");
    ::unsetenv("LOCALAPPDATA");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (m_dir / "state").c_str(), 1);
    tavik::testing::LocalServicesOptions options;
    options.database = (m_dir / "services.sqlite").string();
    options.seed = true;
    options.deliver_reminders = true;  // as the program runs them
    options.prepare = [](tavik::testing::LocalServices& s) { s.calendar->sign_in(s.demo->user_uuid, "bench-token"); };
    m_services = tavik::testing::start_local_services(options, m_error);
    if (!m_services) return;
    // As the host attaches them, the application's own secure storage included.
    ks::attach_runtime_services(ks::make_native_runtime_services(
        qim::vantrel_app::native::make_network_service(),
        std::make_shared<qim::vantrel_app::native::FileSecureStorage>(), [] {}));
    ks::set_service_addresses({m_services->base_url(), m_services->base_url(), m_services->notification_url()});
    ks::transport_set_backend_config(nullptr);
    {
      auto guard = kc::client_state_lock();
      auto& s = guard.session();
      s.primary_login_identifier = m_services->demo->email;
      s.session_token = "bench-token";
      s.user_uuid = m_services->demo->user_uuid;
      s.account_state = "active";
      s.session_stage = kc::SessionStage::ServicesReady;
    }
    m_session = kc::current_session_snapshot();
    auto own = hl::list_own_calendars(hl::horlane_client(m_session));
    if (!own) {
      m_error = own.error().message;
      return;
    }
    for (const auto& calendar : *own) {
      if (calendar.primary) m_primary = calendar;
    }
    if (!m_primary) m_error = "the demo account has no primary calendar";
  }
  ~ImportBench() {
    ks::wait_for_spawned_tasks(std::chrono::seconds(10));
    {
      auto guard = kc::client_state_lock();
      kc::client_sign_out_local(guard.session());
    }
    ks::attach_runtime_services(nullptr);
    ks::transport_set_backend_config(nullptr);
    m_services.reset();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  const std::string& error() const { return m_error; }

  // What the dialog does with the file at `path`: reads it, shows its plan
  // for the primary calendar, and imports what the plan accepts once it is
  // confirmed. The records the import reports; an error text otherwise.
  std::variant<std::uint64_t, std::string> import(const fs::path& path) {
    auto read = dialog::read_calendar_file(path, tavik::testing::kDemoZone);
    auto* file = std::get_if<dialog::ChosenCalendarFile>(&read);
    if (!file) return std::string("the file was not read");
    qim_app_shared::calendar_import::ImportJobRequest request;
    request.session = m_session;
    request.target = m_primary;
    request.working_zone = tavik::testing::kDemoZone;
    auto planned = dialog::calendar_file_import_task(request, *file);
    auto* review = std::get_if<dialog::ImportNeedsReview>(&planned);
    if (!review) return std::string("no plan of the file");
    if (review->coming.empty()) return std::string("the plan shows no preview rows");
    request.confirmed_exclusions = std::move(review->excluded);
    auto done = dialog::calendar_file_import_task(std::move(request), *file);
    if (auto* failure = std::get_if<dialog::ImportFailure>(&done)) return failure->text;
    auto* imported = std::get_if<dialog::ImportImported>(&done);
    if (!imported) return std::string("the import did not finish");
    return imported->job.imported_count;
  }

  fs::path file_of(int events, const std::string& uid_prefix) const {
    const fs::path path = m_dir / (uid_prefix + std::to_string(events) + ".ics");
    std::ofstream(path, std::ios::binary) << calendar_of(events, uid_prefix);
    return path;
  }

 private:
  fs::path m_dir;
  std::string m_error;
  std::unique_ptr<tavik::testing::LocalServices> m_services;
  kc::SessionSnapshot m_session;
  std::optional<hl::Calendar> m_primary;
};

// One import of `events` events per run, timed; `held` imported first, untimed.
void import_path(benchmark::State& state, int events, int held) {
  double total_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<ImportBench>();
    if (!bench->error().empty()) {
      state.SkipWithError(bench->error().c_str());
      return;
    }
    if (held > 0) {
      const auto before = bench->import(bench->file_of(held, "held-"));
      if (const auto* error = std::get_if<std::string>(&before)) {
        state.SkipWithError(error->c_str());
        return;
      }
    }
    const fs::path file = bench->file_of(events, "event-");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const auto imported = bench->import(file);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (const auto* error = std::get_if<std::string>(&imported)) {
      state.SkipWithError(error->c_str());
      return;
    }
    state.counters["records"] = static_cast<double>(std::get<std::uint64_t>(imported));
    bench.reset();
    state.ResumeTiming();
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
}

void BM_IcsImportPath(benchmark::State& state) { import_path(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_IcsImportPath)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_IcsImportPathIntoHeldAccount(benchmark::State& state) {
  import_path(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_IcsImportPathIntoHeldAccount)->Arg(10000)->Unit(benchmark::kMillisecond);

enum class Shape { LongLine, OneUid, Events, Rdates };

std::string shaped_calendar(Shape shape, int size) {
  const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Bench//EN\r\n";
  switch (shape) {
    case Shape::LongLine: {
      std::string words;
      while (words.size() < (static_cast<std::size_t>(size) << 20)) words += "Größe und Gewicht; ";
      return head + "BEGIN:VEVENT\r\nUID:long@example.org\r\nDTSTART:20260105T100000Z\r\n"
                    "DTEND:20260105T110000Z\r\nSUMMARY:Long\r\nDESCRIPTION:" + words +
             "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    case Shape::OneUid: {
      std::string out = head;
      for (int i = 0; i < size; ++i) {
        out += "BEGIN:VEVENT\r\nUID:same@example.org\r\nDTSTART:20260105T100000Z\r\nDTEND:20260105T110000Z\r\n"
               "SUMMARY:Copy " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
      }
      return out + "END:VCALENDAR\r\n";
    }
    case Shape::Events: return calendar_of(size);
    case Shape::Rdates: {
      // One event with `size` extra dates on one line, a minute apart within
      // a day (some repeat, as a month block passes its 27th day).
      std::string dates;
      for (int i = 0; i < size; ++i) {
        char value[24];
        std::snprintf(value, sizeof value, "%s2026%02d%02dT%02d%02d00Z", i ? "," : "", 1 + i / 40000 % 12,
                      1 + i / 1440 % 27, i / 60 % 24, i % 60);
        dates += value;
      }
      return head + "BEGIN:VEVENT\r\nUID:rdates@example.org\r\nDTSTART:20260101T000000Z\r\n"
                    "DTEND:20260101T000100Z\r\nSUMMARY:Many dates\r\nRDATE:" + dates +
             "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
  }
  return {};
}

// A line of /proc/self/status in MB ("VmHWM:", "VmRSS:").
double status_mb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  }
  return 0;
}

bool reset_peak() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return !clear.fail();
}

void BM_IcsRead(benchmark::State& state, Shape shape) {
  const std::string file = shaped_calendar(shape, static_cast<int>(state.range(0)));
  double total_ms = 0;
  double peak_mb = 0;
  for (auto _ : state) {
    if (!reset_peak()) {
      state.SkipWithError("/proc/self/clear_refs cannot be written");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    auto read = ics::read_ics(file, "Europe/Berlin");
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    peak_mb = std::max(peak_mb, status_mb("VmHWM:"));
    if (!read) {
      state.SkipWithError(read.error().detail.c_str());
      return;
    }
    benchmark::DoNotOptimize(read);
  }
  state.counters["time_ms"] = benchmark::Counter(total_ms, benchmark::Counter::kAvgIterations);
  state.counters["peak_mb"] = peak_mb;
  state.counters["file_mb"] = static_cast<double>(file.size()) / (1 << 20);
}
BENCHMARK_CAPTURE(BM_IcsRead, long_line, Shape::LongLine)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IcsRead, one_uid, Shape::OneUid)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IcsRead, events, Shape::Events)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IcsRead, rdates, Shape::Rdates)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
