/*
 * Tests an export from its request to the saved file. The first tests take the stages one by one:
 * planning the fetch windows, filtering and ordering the items, running jobs in parallel with
 * ordered results, paging through the service's listing, and gathering external calendars. The
 * later ones call run_export as a whole, against a fake service and with a shell script in place
 * of the save dialog, and read the PDF back from disk. The last test covers the slot that keeps a
 * background export's outcome.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "calendar_export/export_task.h"
#include "calendar_export/ordered_fan_out.h"
#include "calendar_export/tests/export_fixture.h"
#include "calendar_export/tests/pdf_tools.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::calendar_export {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using tavik::testing::FakeEnvelope;
using tavik::testing::FakeTexts;
using tavik::testing::HttpReply;

// Numbers the calendars from c1, the id the rows added to the fake service carry. No session is
// set here; a test that reaches the service through run_export has to add one.
ExportRequest request_for(Date start, Date end, std::size_t calendars = 1) {
  ExportRequest r;
  for (std::size_t i = 0; i < calendars; ++i)
    r.calendars.push_back({"c" + std::to_string(i + 1), "Cal " + std::to_string(i + 1), "#1f7a8c"});
  r.options = options_for(start, end, ExportLayout::Agenda);
  r.file_name = export_file_name(start, end);
  r.status = std::make_shared<ExportStatusCell>("Preparing PDF and opening Save\xE2\x80\xA6");
  return r;
}

TEST(ExportPlan, WindowsAndCalendarLists) {
  const auto year = plan_fetch_queries(request_for(ymd(2024, 1, 1), ymd(2024, 12, 31), 450));
  ASSERT_TRUE(year);
  ASSERT_EQ(year->size(), 12u * 3u);  // 12 windows of 31 days, 3 lists of ≤200 ids
  // The lists of one window lie next to each other, so entries 0 to 2 are the first window with
  // 200, 200 and 50 ids, entry 3 opens the second window and entry 35 is the last list of the last
  // window.
  EXPECT_EQ((*year)[0].calendar_ids->size(), 200u);
  EXPECT_EQ((*year)[2].calendar_ids->size(), 50u);
  EXPECT_EQ((*year)[0].start_ms, 1'704'067'200'000 - 86'400'000);        // 2024-01-01 less a day
  EXPECT_EQ((*year)[35].end_ms, 1'735'689'600'000 + 86'400'000);         // 2025-01-01 plus a day
  // The first window ends at 1 February and is read to 2 February; the next is read from 31
  // January, two days before that end.
  EXPECT_EQ((*year)[3].start_ms, (*year)[0].end_ms - 2 * 86'400'000);     // windows touch, margins overlap

  ExportRequest external_only = request_for(ymd(2024, 1, 1), ymd(2024, 1, 31));
  external_only.calendars = {{"external:g1", "Google", "#000000"}};
  // A request with just this external calendar is not an error: the plan succeeds and holds no
  // service query.
  EXPECT_TRUE(plan_fetch_queries(external_only)->empty());
}

TEST(ExportItemsPrepare, FilterLimitAndOrder) {
  ExportRequest r = request_for(ymd(2025, 3, 1), ymd(2025, 3, 31), 2);
  ExportItem all_day = timed("b", ymd(2025, 3, 5), 0, ymd(2025, 3, 6), 0);
  all_day.all_day = true;
  // "midnight" ends at the very instant the range begins and is dropped, while "second" reaches
  // one second into it and stays. "other" belongs to a calendar that was not asked for, and
  // "april" starts after the last day. An event counts as repeated when both its id and its
  // calendar match, so "a" survives once for c1 and once for c2.
  std::vector<ExportItem> items{
      timed("midnight", ymd(2025, 2, 28), 3600, ymd(2025, 3, 1), 0),
      timed("second", ymd(2025, 2, 28), 3600, ymd(2025, 3, 1), 1),
      timed("z", ymd(2025, 3, 5), 0, ymd(2025, 3, 5), 3600),
      all_day,
      timed("a", ymd(2025, 3, 5), 0, ymd(2025, 3, 5), 3600),
      timed("a", ymd(2025, 3, 5), 0, ymd(2025, 3, 5), 3600),        // same pair again
      timed("a", ymd(2025, 3, 5), 0, ymd(2025, 3, 5), 3600, "T", "c2"),
      timed("other", ymd(2025, 3, 5), 0, ymd(2025, 3, 5), 3600, "T", "elsewhere"),
      timed("april", ymd(2025, 4, 1), 0, ymd(2025, 4, 1), 3600),
  };
  ASSERT_TRUE(prepare_export_items(items, r));
  std::vector<std::string> order;
  for (const auto& i : items) order.push_back(i.event_id + "/" + i.calendar_id);
  // The earlier start comes first. At the same start the all-day "b" goes before the timed "a",
  // and among timed events the event id decides before the calendar id, which puts a/c2 ahead of
  // z/c1.
  EXPECT_EQ(order, (std::vector<std::string>{"second/c1", "b/c1", "a/c1", "a/c2", "z/c1"}));

  std::vector<ExportItem> many(kMaxExportItems, timed("x", ymd(2025, 3, 2), 0, ymd(2025, 3, 2), 60));
  // Distinct ids keep the removal of repeated events from shrinking the list, so exactly the limit
  // is tested here and one above it below.
  for (std::size_t i = 0; i < many.size(); ++i) many[i].event_id = std::to_string(i);
  EXPECT_TRUE(prepare_export_items(many, r));
  many.push_back(timed("one more", ymd(2025, 3, 2), 0, ymd(2025, 3, 2), 60));
  const auto over = prepare_export_items(many, r);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().message, "Too many events for one PDF; choose a shorter date range.");
}

TEST(ExportFanOut, AtMostTwoOpenAndResultsInOrder) {
  // Job 0 finishes only after job 1 has: job 2 may start only once job 0's
  // result was taken, so job 0 must have finished when job 2 starts.
  std::mutex m;
  std::condition_variable cv;
  // The elements of a vector of bool share bytes, so even jobs writing to different indexes need
  // the mutex.
  std::vector<bool> finished(6, false);
  std::vector<bool> violated(6, false);
  std::function<qim::Result<int>(std::size_t, const std::atomic<bool>&)> job = [&](std::size_t i, const std::atomic<bool>&) {
    std::unique_lock lock(m);
    // With two places, job i may start once the result of job i - 2 has been taken; job 4, for
    // example, must find job 2 finished.
    if (i >= 2) violated[i] = !finished[i - 2];
    // Even jobs wait for the odd job after them, so each pair has to run at the same time or the
    // test would hang. Waiting releases the mutex, which lets the other job in.
    if (i % 2 == 0 && i + 1 < finished.size()) cv.wait(lock, [&] { return bool(finished[i + 1]); });
    finished[i] = true;
    cv.notify_all();
    // Within each pair the odd job finishes first, so results collected in order of completion
    // would not match the list expected below.
    return qim::Result<int>(int(i) * 10);
  };
  const auto results = ordered_fan_out<int>(6, 2, job);
  ASSERT_TRUE(results);
  EXPECT_EQ(*results, (std::vector<int>{0, 10, 20, 30, 40, 50}));
  for (std::size_t i = 0; i < violated.size(); ++i) EXPECT_FALSE(violated[i]) << i;
}

using ExportGatherService = core::horlane::testing::ClientFixture;

// Builds a listing reply without rows. Field 1 says whether more pages follow, fields 2 and 3
// together are the cursor for the next one, and field 8 is the state of the event projection.
FakeEnvelope page(std::string more, std::string one, std::string two, std::string status) {
  FakeTexts p3(9);
  p3[1] = std::move(more);
  p3[2] = std::move(one);
  p3[3] = std::move(two);
  p3[8] = std::move(status);
  return FakeEnvelope::success("HAPI_ListEventsUnified", p3);
}

TEST_F(ExportGatherService, PagingFaults) {
  // A cursor with its second half empty counts as empty, and the same pair twice would page
  // forever. A pending state fails the listing even when it first shows on the second page, while
  // "CURRENT" in capitals and an empty state pass. "true" is not "1", so that reply is taken as
  // the last page although its cursor is empty.
  const struct {
    std::vector<FakeEnvelope> replies;
    std::string error;  // empty: succeeds
  } cases[] = {
      {{page("1", "a", "", "")}, "ListEventsUnified returned has_more=1 with empty cursor"},
      {{page("1", "a", "b", ""), page("1", "a", "b", "")}, "ListEventsUnified repeated a page cursor"},
      {{page("1", "a", "b", "current"), page("0", "", "", "pending")}, "Horlane event projection is pending"},
      {{page("1", "a", "b", "CURRENT"), page("0", "", "", "")}, ""},
      {{page("true", "", "", "")}, ""},
  };
  for (const auto& c : cases) {
    for (const auto& reply : c.replies) service.queue_reply("HAPI_ListEventsUnified", reply);
    const FetchQuery query{std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"c1", " "}), 0, 1000};
    const auto rows = list_query_events(client(), query, [] { return false; });
    if (c.error.empty()) EXPECT_TRUE(rows) << rows.error().message;
    else {
      ASSERT_FALSE(rows);
      EXPECT_EQ(rows.error().message, c.error);
    }
  }
  // The blank id is never sent.
  for (const auto& request : service.requests("HAPI_ListEventsUnified")) EXPECT_EQ(request.p4.size(), 1u);
}

TEST(ExportGatherGoogle, DeviceAndUnreachableCalendars) {
  GatherInput input;
  input.options = options_for(ymd(2024, 2, 1), ymd(2024, 2, 29), ExportLayout::Month);
  input.day_after_end = ymd(2024, 3, 1);
  input.external_calendars = {{"external:d1", "Phone", "#000000", "", "", 1}};
  auto device = gather_export_items(input);
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().message, "Export device calendars on the device where they are connected.");

  // A Google calendar with no Google client to read it through fails rather than exporting without it.
  input.external_calendars = {{"external:g1", "Google", "#000000", "me@example.org", "primary", 0}};
  EXPECT_FALSE(gather_export_items(input));

  // With no calendars at all the gather succeeds with two empty lists, so the missing Google
  // client matters only once a Google calendar is asked for.
  input.external_calendars.clear();
  const auto nothing = gather_export_items(input);
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->service.empty() && nothing->google.empty());
}

class ExportRunService : public core::horlane::testing::ClientFixture {
 protected:
  // The script stands in for zenity: the path it prints is the chosen file, and exit status 1 is a
  // cancelled dialog. Each call rewrites the same script, so services made earlier in a test run
  // the newest body too.
  ExportServices services_with(const std::string& dialog_body) {
    const fs::path script = dialog_script;
    std::ofstream(script) << "#!/bin/sh\n" << dialog_body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    ExportServices s;
    s.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>(script.string());
    // This must name the account of the session in request(); any other id makes the run end as an
    // account change.
    s.signed_in_account = [] { return std::optional<std::string>("u1"); };
    s.config = client().config;
    return s;
  }
  ExportRequest request() {
    ExportRequest r = request_for(ymd(2024, 2, 1), ymd(2024, 2, 29));
    r.session = client().credentials;
    return r;
  }
  // Adds a one-hour event to c1. Fields 9 and 10 are start and end in milliseconds, and the
  // untouched fields stay empty.
  void add_event(std::string id, std::int64_t start_ms) {
    FakeTexts row(36);
    row[0] = std::move(id);
    row[1] = "c1";
    row[5] = "default";
    row[6] = "Planning";
    row[9] = std::to_string(start_ms);
    row[10] = std::to_string(start_ms + 3'600'000);
    service.add_event(row);
  }
  fs::path target = fs::temp_directory_path() / ("export_typed_" + std::to_string(::getpid()) + ".pdf");
  fs::path dialog_script = fs::temp_directory_path() / ("export_dialog_" + std::to_string(::getpid()));
  // Removing a file that does not exist is no error, so this also suits tests that end without a
  // saved file. The base class is torn down last.
  void TearDown() override {
    fs::remove(target);
    fs::remove(dialog_script);
    ClientFixture::TearDown();
  }
};

TEST_F(ExportRunService, SavesCancelsAndStopsOnAccountChange) {
  add_event("e1", 1'707'991'200'000);  // 2024-02-15T10:00Z
  auto saved = run_export(request(), services_with("echo '" + target.string() + "'"));
  ASSERT_TRUE(saved) << saved.error();
  // The outer layer tells success from failure, the inner one a saved file from a cancelled
  // dialog.
  EXPECT_EQ(**saved, target.filename().string());  // the file written, not the suggestion
  std::ifstream in(target, std::ios::binary);
  std::string head(8, '\0');
  in.read(head.data(), 8);
  EXPECT_EQ(head, "%PDF-1.7");
  EXPECT_FALSE(service.requests("HAPI_ListEventsUnified").empty());

  const auto cancelled = run_export(request(), services_with("exit 1"));
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(cancelled->has_value());

  auto changed = services_with("echo '" + target.string() + "'");
  changed.signed_in_account = [] { return std::optional<std::string>("someone else"); };
  // The first run left its file here; unless it is removed, the check below could not tell whether
  // the dropped export wrote anything.
  fs::remove(target);
  const auto dropped = run_export(request(), changed);
  ASSERT_FALSE(dropped);
  EXPECT_EQ(dropped.error(), "Account changed; export cancelled.");
  EXPECT_FALSE(fs::exists(target));

  ExportRequest none = request();
  none.calendars.clear();
  // The dialog would cancel, which is a success without a value, so getting this error shows that
  // the calendars are checked before the dialog's answer counts.
  EXPECT_EQ(run_export(none, services_with("exit 1")).error(), "Tick at least one calendar before exporting.");
}

// The save dialog asks at once: the events are listed and the PDF made while
// it is open. The service holds its listing until the dialog has opened,
// which a document made before the dialog would wait on in vain; and an
// account changed while the dialog was open drops the document unwritten.
TEST_F(ExportRunService, TheSaveDialogOpensWhileTheDocumentIsMade) {
  add_event("e1", 1'707'991'200'000);  // 2024-02-15T10:00Z
  // The dialog script creates this marker file; the service handler and the account callback look
  // for it to learn that the dialog has opened.
  const fs::path opened = dialog_script.string() + ".opened";
  service.script("HAPI_ListEventsUnified", [opened](const FakeEnvelope&) {
    // Waits at most 400 times 50 ms, 20 seconds. After that the 503 reply makes the export fail
    // instead of hanging the test.
    for (int i = 0; i < 400 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(opened)) return HttpReply::json("{}", 503);
    return HttpReply::json(page("0", "", "", "current").to_json());
  });
  const std::string dialog = "touch '" + opened.string() + "'\necho '" + target.string() + "'";
  const auto saved = run_export(request(), services_with(dialog));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(**saved, target.filename().string());
  std::ifstream in(target, std::ios::binary);
  std::string head(8, '\0');
  in.read(head.data(), 8);
  EXPECT_EQ(head, "%PDF-1.7");

  // With the marker still there, the second run would see the other account from its start, not
  // from the opening of the dialog.
  fs::remove(target);
  fs::remove(opened);
  auto switched = services_with(dialog);
  switched.signed_in_account = [opened] {
    return std::optional<std::string>(fs::exists(opened) ? "someone else" : "u1");
  };
  const auto dropped = run_export(request(), switched);
  ASSERT_FALSE(dropped);
  EXPECT_EQ(dropped.error(), "Account changed; export cancelled.");
  // The marker proves that the dialog was opened in this run, so the export was dropped after that
  // and not before.
  EXPECT_TRUE(fs::exists(opened));
  EXPECT_FALSE(fs::exists(target));
  fs::remove(opened);
}

// The save dialog is titled with the action, in the language the export
// was asked in.
TEST_F(ExportRunService, TheSaveDialogIsTitledWithTheExportInItsLanguage) {
  add_event("e1", 1'707'991'200'000);  // 2024-02-15T10:00Z
  const fs::path args = dialog_script.string() + ".args";
  ExportRequest german = request();
  german.options.language = languages::Language::de;
  // Writes each argument on a line of its own, then answers with the target path; only the printf
  // is redirected, so the path still reaches standard output.
  const std::string dialog = "printf '%s\\n' \"$@\" > '" + args.string() + "'\necho '" + target.string() + "'";
  const auto saved = run_export(german, services_with(dialog));
  ASSERT_TRUE(saved) << saved.error();
  std::ifstream asked(args);
  const std::string arguments{std::istreambuf_iterator<char>(asked), {}};
  fs::remove(args);
  // The newlines make this match whole arguments, next to each other and in this order, with the
  // title passed as one argument despite its space.
  EXPECT_NE(arguments.find("--file-selection\n--title=PDF exportieren\n--save\n"), std::string::npos) << arguments;
}

TEST_F(ExportRunService, AYearReadsBackWithTitlesTimesAndAMonthAPage) {
  // A year of 2026 exported in Berlin from the service's rows: a timed
  // event, an all-day event kept at UTC midnight, a weekend from Friday
  // 22:00 to Monday 01:00, and a February event.
  auto add = [&](std::string id, std::string title, std::int64_t start_ms, std::int64_t end_ms, bool all_day) {
    FakeTexts row(36);
    row[0] = std::move(id);
    row[1] = "c1";
    row[5] = "default";
    row[6] = std::move(title);
    row[9] = std::to_string(start_ms);
    row[10] = std::to_string(end_ms);
    row[11] = all_day ? "1" : "0";
    service.add_event(row);
  };
  // Turns a UTC date and time into milliseconds; 7, 30 becomes 27,000 seconds into the day. Berlin
  // is one hour ahead in January and February, so 07:00 here must read 08:00 on the page.
  auto utc = [](Date d, int hour, int minute = 0) { return instant_ms({d, hour * 3600 + minute * 60, 0}); };
  add("standup", "Standup", utc(ymd(2026, 1, 14), 7), utc(ymd(2026, 1, 14), 7, 30), false);
  add("holiday", "Holiday", utc(ymd(2026, 1, 20), 0), utc(ymd(2026, 1, 21), 0), true);
  add("camp", "Weekend camp", utc(ymd(2026, 1, 9), 21), utc(ymd(2026, 1, 12), 0), false);
  add("dentist", "Dentist", utc(ymd(2026, 2, 3), 13, 30), utc(ymd(2026, 2, 3), 14), false);
  ExportRequest year = request();
  year.options = options_for(ymd(2026, 1, 1), ymd(2026, 12, 31), ExportLayout::Month);
  year.options.time_zone = date::locate_zone("Europe/Berlin");
  year.calendars = {{"c1", "Work", "#d81b60"}};
  const auto saved = run_export(year, services_with("echo '" + target.string() + "'"));
  ASSERT_TRUE(saved) << saved.error();

  // A page for each month.
  const Tool info = run("pdfinfo " + target.string());
  EXPECT_NE(info.out.find("Pages:           12\n"), std::string::npos) << info.out;
  // January's page holds January's events with their local times, and only them.
  const Tool january = run("pdftotext -f 1 -l 1 " + target.string() + " -");
  ASSERT_EQ(january.status, 0) << january.out;
  for (const char* text : {"January 2026", "08:00 Standup", "Holiday", "22:00 Weekend camp", "31 Jan"})
    EXPECT_NE(january.out.find(text), std::string::npos) << text << "\n" << january.out;
  // The last week on January's page runs from 26 January to 1 February, so an event on 3 February
  // has no cell there.
  EXPECT_EQ(january.out.find("Dentist"), std::string::npos) << january.out;
  const Tool february = run("pdftotext -f 2 -l 2 " + target.string() + " -");
  EXPECT_NE(february.out.find("14:30 Dentist"), std::string::npos) << february.out;

  // The rendered January page, one pixel a point: rows of the weeks start at
  // y 86 + 76 k, the columns at x 28 + 112.29 i, and bars lie 26 to 44 below a
  // row's top. The all-day bar fills Tuesday 20th and stops short of Wednesday;
  // the weekend fills Friday to Sunday and all of Monday 12th.
  const Raster page = rasterise(target.string(), (fs::temp_directory_path() / ("export_jan_" + std::to_string(::getpid()))).string());
  fs::remove(fs::temp_directory_path() / ("export_jan_" + std::to_string(::getpid()) + ".ppm"));
  ASSERT_EQ(page.width, 842);
  auto bar_pixels = [&](int week, int column) {
    // Week 3, column 1 gives top 340 and left 140, so pixels 143 to 249 across and 342 to 355 down
    // are counted, 1498 in all. The margins keep the bar's edges and the neighbouring column out.
    const int top = 86 + 76 * week + 26, left = int(28 + 112.2857f * float(column));
    return page.count_in(left + 3, top + 2, left + 110, top + 16, 0xd8, 0x1b, 0x60, 8);
  };
  // Rows count from the week of 1 January, which begins on Monday 29 December, and columns from
  // Monday, so the 20th is row 3, column 1.
  EXPECT_GT(bar_pixels(3, 1), 900u);  // Tuesday 20th
  EXPECT_EQ(bar_pixels(3, 2), 0u);    // Wednesday 21st
  EXPECT_GT(bar_pixels(1, 4), 600u);  // Friday 9th, under its title
  EXPECT_GT(bar_pixels(2, 0), 900u);  // Monday 12th
}

TEST_F(ExportRunService, OutcomeStoredForItsGenerationOnly) {
  ExportSlot slot;
  const auto first = slot.start("Preparing");
  ASSERT_TRUE(first);
  // Gives up the first export without waiting for it, so that the slot can be started again under
  // a new generation.
  slot.abandon();
  const auto second = slot.start("Preparing");
  ASSERT_TRUE(second);
  // This run finishes under the abandoned generation, so its outcome is discarded and cannot be
  // taken for the second export's.
  run_export_task(slot, request(), *first, services_with("exit 1"));
  EXPECT_FALSE(slot.take_result());
  run_export_task(slot, request(), *second, services_with("exit 1"));
  const auto result = slot.take_result();
  // Three layers are opened in turn: an outcome was stored, the export did not fail, and it holds
  // no file name because the dialog was cancelled.
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result);
  EXPECT_FALSE(result->value().has_value());
}

}  // namespace
}  // namespace qim_app_shared::calendar_export
