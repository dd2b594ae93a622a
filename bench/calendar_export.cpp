// A whole PDF export, from the request to the written file, against the
// loopback calendar service: 2024, three calendars, 1,500 events of mixed
// lengths and scripts, as month grids and as an agenda; and the agenda of a
// fourth calendar added, 2,000 events. BM_ExportPdfSaveDialog: a year of a
// fifth calendar's 10,000 events, and how long the export takes to ask
// where to save (counter to_dialog_ms: from the request to the save
// dialog's start, bench/pdf_dialog_latency.sh).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "calendar_export/export_task.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/runtime_services.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_row_columns.h"
#include "vantrel_app/native/network_service.h"

namespace {

using namespace qim_app_shared;
using namespace qim_app_shared::calendar_export;
namespace fs = std::filesystem;
namespace event_column = tavik::testing::event_column;

struct Loopback {
  tavik::testing::FakeCalendarService service;
  std::shared_ptr<core::kd_sockets::BackendConfig> config = std::make_shared<core::kd_sockets::BackendConfig>();
  fs::path dir = fs::temp_directory_path() / ("bench_export_" + std::to_string(::getpid()));

  Loopback() {
    fs::create_directories(dir);
    auto services = std::make_shared<core::kd_sockets::RuntimeServices>();
    services->network = core::kd_sockets::make_native_network(qim::vantrel_app::native::make_network_service());
    services->wake = [] {};
    core::kd_sockets::attach_runtime_services(services);
    // The same user and token must appear in `year_request`'s session, and the same user in
    // `services_asking`'s `signed_in_account`.
    service.sign_in("u1", "tok");
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(30);
    const char* titles[] = {"Planning review", "\xD8\xA7\xD8\xAC\xD8\xAA\xD9\x85\xD8\xA7\xD8\xB9 \xD8\xA7\xD9\x84\xD9\x81\xD8\xB1\xD9\x8A\xD9\x82",
                            "\xD7\xA4\xD7\x92\xD7\x99\xD7\xA9\xD7\x94", "\xE0\xA4\xAC\xE0\xA5\x88\xE0\xA4\xA0\xE0\xA4\x95",
                            "\xE4\xBC\x9A\xE8\xAD\xB0 \xE6\x9D\xB1\xE4\xBA\xAC", "Party \xF0\x9F\x8E\x89"};
    const std::int64_t year_start = 1'704'067'200'000;  // 2024-01-01T00:00Z
    for (int i = 0; i < 1500; ++i) {
      tavik::testing::FakeTexts row(36);
      row[event_column::id] = "e" + std::to_string(i);
      row[event_column::calendar_id] = "c" + std::to_string(i % 3 + 1);
      row[event_column::kind] = "default";
      row[event_column::title] = titles[i % 6];
      // One start every 21,000,000 ms, or 5 h 50 min: event 0 starts at midnight on 1 January and
      // event 1,499 at 08:10 UTC on 30 December, so every start lies inside the exported range.
      const std::int64_t start = year_start + std::int64_t(i) * 21'000'000;  // spread over the year
      // Every tenth event lasts three days; the others take 30, 60, 90 or 120 minutes by `i % 4`.
      // Event 7, for example, gets 4 x 30 minutes, two hours.
      const std::int64_t length = (i % 10 == 0) ? 3 * 86'400'000LL : (i % 4 + 1) * 1'800'000LL;
      row[event_column::start] = std::to_string(start);
      row[event_column::end] = std::to_string(start + length);
      row[event_column::all_day] = i % 25 == 0 ? "1" : "0";
      service.add_event(row);
    }
    // A fourth calendar of 500 more, for the 2,000-event agenda.
    for (int i = 0; i < 500; ++i) {
      tavik::testing::FakeTexts row(36);
      row[0] = "f" + std::to_string(i);
      row[1] = "c4";
      row[5] = "default";
      row[6] = titles[(i + 3) % 6];
      // Starts are 17.5 hours apart and offset by 7,000,000 ms, just under two hours, so the first
      // falls at 01:56:40 on 1 January and the last on 29 December.
      const std::int64_t start = year_start + 7'000'000 + std::int64_t(i) * 63'000'000;
      const std::int64_t length = (i % 12 == 0) ? 2 * 86'400'000LL : (i % 3 + 1) * 2'700'000LL;
      row[9] = std::to_string(start);
      row[10] = std::to_string(start + length);
      row[11] = i % 20 == 0 ? "1" : "0";
      service.add_event(row);
    }
    // A fifth calendar's year of 10,000: about 27 a day, a few over days.
    for (int i = 0; i < 10'000; ++i) {
      tavik::testing::FakeTexts row(36);
      row[event_column::id] = "y" + std::to_string(i);
      row[event_column::calendar_id] = "c5";
      row[event_column::kind] = "default";
      row[event_column::title] = titles[i % 6];
      // A start every 52.5 minutes gives the 27 or so a day (1,440 / 52.5 = 27.4); the last one
      // falls on 30 December.
      const std::int64_t start = year_start + std::int64_t(i) * 3'150'000;
      const std::int64_t length = (i % 50 == 0) ? 2 * 86'400'000LL : (i % 4 + 1) * 1'800'000LL;
      row[event_column::start] = std::to_string(start);
      row[event_column::end] = std::to_string(start + length);
      row[event_column::all_day] = i % 40 == 0 ? "1" : "0";
      service.add_event(row);
    }
    // A shell script plays the dialog program: it prints the chosen path and ends, so no user is
    // needed. `.string()` matters here, because streaming an `fs::path` directly would add double
    // quotes inside the single ones. The temporary stream closes at the end of the statement, so
    // the script is complete before it can be run.
    std::ofstream(dir / "dialog") << "#!/bin/sh\necho '" << (dir / "out.pdf").string() << "'\n";
    // A file created through a stream has no execute permission, and the script is started as a
    // program.
    fs::permissions(dir / "dialog", fs::perms::owner_all);
    // The save dialog that notes when it was asked, in nanoseconds.
    std::ofstream(dir / "timed_dialog") << "#!/bin/sh\ndate +%s%N > '" << (dir / "asked").string() << "'\necho '"
                                        << (dir / "out.pdf").string() << "'\n";
    fs::permissions(dir / "timed_dialog", fs::perms::owner_all);
  }
  // Detaches the runtime services first, while `service` and `config` still exist: members are
  // destroyed only after this body has run.
  ~Loopback() {
    core::kd_sockets::attach_runtime_services(nullptr);
    fs::remove_all(dir);
  }
};

// Which calendars a request names: c1 to c3 with 1,500 events, those and c4 with 2,000, or c5
// alone with 10,000. The service holds all five in every run.
enum class Calendars { Three, Four, YearOfTenThousand };

// Built on the first call and shared by all the benchmarks here. The callers reach it before their
// timing loops, so filling the service with 12,000 events is not measured.
Loopback& loopback() {
  static Loopback made;
  return made;
}

ExportRequest year_request(ExportLayout layout, Calendars calendars) {
  ExportRequest request;
  request.session.primary_login_identifier = "u1@example.org";
  request.session.session_token = "tok";
  request.session.user_uuid = "u1";
  request.calendars = {{"c1", "Work", "#1f7a8c"}, {"c2", "Home", "#d81b60"}, {"c3", "Team", "#43a047"}};
  if (calendars == Calendars::Four) request.calendars.push_back({"c4", "Travel", "#f4511e"});
  // Replaces the three calendars instead of adding to them, so the export covers exactly the
  // 10,000 events.
  if (calendars == Calendars::YearOfTenThousand) request.calendars = {{"c5", "Year", "#5e35b1"}};
  request.options.start = std::chrono::year{2024} / 1 / 1;
  request.options.end = std::chrono::year{2024} / 12 / 31;
  request.options.layout = layout;
  request.options.language = qim_app_shared::languages::Language::en;
  request.file_name = "Tavik-2024-01-01-2024-12-31.pdf";
  return request;
}

ExportServices services_asking(const fs::path& dialog) {
  ExportServices services;
  services.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>(dialog.string());
  services.signed_in_account = [] { return std::optional<std::string>("u1"); };
  services.config = loopback().config;
  return services;
}

// Reads the PDF left by the last iteration, outside the timed loop. `fs::file_size` throws if the
// file is missing, so callers come here only after a successful export.
void count_pages(benchmark::State& state) {
  const fs::path out = loopback().dir / "out.pdf";
  const auto size = fs::file_size(out);
  std::ifstream in(out, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const auto count_at = bytes.find("/Count ");
  // Skips the 7 characters of "/Count " and parses at most 6 more; `std::stod` stops at the first
  // character that is not part of a number, so "27 /Ki" gives 27. The first match in the file is
  // the one used.
  state.counters["pages"] = count_at == std::string::npos ? 0 : std::stod(bytes.substr(count_at + 7, 6));
  state.counters["pdf_bytes"] = double(size);
}

void export_year(benchmark::State& state, ExportLayout layout, Calendars calendars = Calendars::Three) {
  const ExportRequest request = year_request(layout, calendars);
  const ExportServices services = services_asking(loopback().dir / "dialog");
  for (auto _ : state) {
    const auto outcome = run_export(request, services);
    // Two ways to end without a file: no `outcome` means an error with its text, an empty one
    // inside means the dialog was cancelled. Returning at once also keeps `count_pages` from
    // reading a file this run did not write.
    if (!outcome || !*outcome) {
      state.SkipWithError(outcome ? "cancelled" : outcome.error().c_str());
      return;
    }
  }
  count_pages(state);
}

// The whole export of the 10,000, and the part of it before the save dialog
// was asked: what the user waits from "Export PDF" to the dialog.
void export_to_dialog(benchmark::State& state, ExportLayout layout) {
  const ExportRequest request = year_request(layout, Calendars::YearOfTenThousand);
  const ExportServices services = services_asking(loopback().dir / "timed_dialog");
  double to_dialog_ms = 0;
  for (auto _ : state) {
    // The month and agenda runs share this stamp file, so it is removed to keep an earlier run's
    // time from being taken for this one's.
    fs::remove(loopback().dir / "asked");
    // The wall clock, not the steady one: the script's `date` runs in another process and writes
    // time since 1970, which only `system_clock` can be compared with.
    const auto asked_from = std::chrono::system_clock::now();
    const auto outcome = run_export(request, services);
    if (!outcome || !*outcome) {
      state.SkipWithError(outcome ? "cancelled" : outcome.error().c_str());
      return;
    }
    std::ifstream stamp(loopback().dir / "asked");
    long long asked_ns = 0;
    stamp >> asked_ns;
    const auto asked = std::chrono::system_clock::time_point(std::chrono::nanoseconds(asked_ns));
    to_dialog_ms += std::chrono::duration<double, std::milli>(asked - asked_from).count();
  }
  // `kAvgIterations` divides the sum by the number of iterations, giving the mean wait per export.
  state.counters["to_dialog_ms"] = benchmark::Counter(to_dialog_ms, benchmark::Counter::kAvgIterations);
  count_pages(state);
}

void BM_ExportPdf_month(benchmark::State& state) { export_year(state, ExportLayout::Month); }
void BM_ExportPdf_agenda(benchmark::State& state) { export_year(state, ExportLayout::Agenda); }
void BM_ExportPdf_agenda_2000(benchmark::State& state) {
  export_year(state, ExportLayout::Agenda, Calendars::Four);
}
void BM_ExportPdfSaveDialog_month(benchmark::State& state) { export_to_dialog(state, ExportLayout::Month); }
void BM_ExportPdfSaveDialog_agenda(benchmark::State& state) { export_to_dialog(state, ExportLayout::Agenda); }

}  // namespace

// `UseRealTime` because much of an export is spent outside this thread's CPU time, such as waiting
// for the service and the dialog's process.
BENCHMARK(BM_ExportPdf_month)->Name("BM_ExportPdf/month_366d")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPdf_agenda)->Name("BM_ExportPdf/agenda_366d")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportPdf_agenda_2000)->Name("BM_ExportPdf/agenda_2000")->Unit(benchmark::kMillisecond)->UseRealTime();
// Exactly one export; without `Iterations(1)` the library would choose the count itself and could
// repeat the 10,000-event export to fill its minimum time.
BENCHMARK(BM_ExportPdfSaveDialog_month)
    ->Name("BM_ExportPdfSaveDialog/month_10000")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ExportPdfSaveDialog_agenda)
    ->Name("BM_ExportPdfSaveDialog/agenda_10000")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
