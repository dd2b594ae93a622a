#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calendar_ics/ics_export.h"
#include "calendar_ics/ics_writer.h"
#include "core/horlane/client.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/import_dialog/import_launchers.h"
#include "pages/import_dialog/tests/dialog_driver.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace fs = std::filesystem;
namespace rt = test::rt;

constexpr const char* kFile =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:weekly@example.org\r\nDTSTART;TZID=Europe/Berlin:20260105T100000\r\n"
    "DTEND;TZID=Europe/Berlin:20260105T110000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nSUMMARY:Weekly\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:weekly@example.org\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260112T100000\r\n"
    "DTSTART;TZID=Europe/Berlin:20260112T120000\r\nDTEND;TZID=Europe/Berlin:20260112T130000\r\n"
    "SUMMARY:Moved\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:day@example.org\r\nDTSTART;VALUE=DATE:20260301\r\nSUMMARY:Day off\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:nothing@example.org\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// A calendar file chosen as the source: its plan (how many events, which
// are left out and why, into which calendar) shows before anything is sent,
// the import goes through the same upload, and the same file into the same
// calendar again finds everything already there.
class CalendarFileFlow : public test::DialogDriver {
 protected:
  void SetUp() override {
    DialogDriver::SetUp();
    fs::create_directories(folder);
    std::ofstream(folder / "week.ics", std::ios::binary) << kFile;
    std::ofstream(folder / "dialog") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (folder / "args").string()
                                     << "'\necho '" << (folder / "week.ics").string() << "'\n";
    fs::permissions(folder / "dialog", fs::perms::owner_all);
  }
  void TearDown() override {
    DialogDriver::TearDown();
    fs::remove_all(folder);
  }
  ImportDialogHandle open_with_file(const std::string& destination = test::kOwnCalendar) {
    auto state = open();
    state->file_dialogs = std::make_shared<file_dialog::ZenityFileDialogs>((folder / "dialog").string());
    choose_calendar_file(state);
    settle();
    choose_import_destination(state, destination);
    frame();
    return state;
  }
  // A fresh dialog, as the next import opens one.
  void reopen_overlay() {
    rt::overlay_runtime_release(overlay);
    overlay = rt::overlay_runtime_new();
    inputs.overlay = overlay;
  }
  // What the source field shows: its chosen entry, else its placeholder.
  std::string source_field() {
    auto fields = widgets<qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown>();
    if (fields.empty()) return {};
    const auto* chosen = fields.front()->chosen();
    return chosen ? chosen->label : fields.front()->label;
  }
  fs::path folder = fs::temp_directory_path() / ("import_file_" + std::to_string(::getpid()));
};

TEST_F(CalendarFileFlow, ThePlanShowsBeforeTheImportAndTheSameFileAgainAddsNothing) {
  auto state = open_with_file();
  ASSERT_NE(state, nullptr);
  std::ifstream asked(folder / "args");
  const std::string arguments{std::istreambuf_iterator<char>(asked), {}};
  EXPECT_NE(arguments.find("--file-selection\n--title=Import calendar\n"), std::string::npos)
      << "the file dialog is titled with the dialog's action: " << arguments;
  EXPECT_TRUE(shows("week.ics"));
  EXPECT_EQ(source_field(), "A calendar file (.ics)") << "the source field still asks for a source";
  press("Import");
  settle();
  // The plan counts what the result counts: the series, its moved occurrence and the day.
  EXPECT_TRUE(shows("3 records to import; 1 excluded."));
  EXPECT_TRUE(shows("Destination calendar: Work"));
  EXPECT_TRUE(shows("1. No start"));
  EXPECT_TRUE(shows("The event has no start date."));
  EXPECT_TRUE(service.requests("HAPI_BeginCalendarImport").empty()) << "nothing is sent before the plan is confirmed";
  press("Import rest");
  settle();
  EXPECT_EQ(state->status_text, "Imported 3 records, including recurrence and exceptions.");
  EXPECT_EQ(imports->documents().size(), 3u);

  rt::overlay_runtime_release(overlay);
  overlay = rt::overlay_runtime_new();
  inputs.overlay = overlay;
  state = open_with_file();
  press("Import");
  settle();
  EXPECT_TRUE(shows("0 records to import; 3 excluded."));
  EXPECT_TRUE(shows("The event is already in this calendar."));
  EXPECT_FALSE(state->primary_enabled->load());
  EXPECT_EQ(imports->documents().size(), 3u);
}

// The calendar's own export, each event under the service's id (the series
// once, its moved occurrence under the series' UID), imported
// back into that calendar finds every event already there and adds
// nothing; into another calendar it adds them all.
TEST_F(CalendarFileFlow, ACalendarsExportImportedBackIntoItAddsNothing) {
  constexpr const char* kHome = "0b6a3c1e-2f4d-4e5a-9b7c-8d9e0f1a2b3c";
  service.add_calendar("user-1", test::calendar_row(kHome, "owner", "active", "user", "Home"));
  auto state = open_with_file();
  press("Import");
  settle();
  press("Import rest");
  settle();
  ASSERT_EQ(state->status_text, "Imported 3 records, including recurrence and exceptions.");

  const auto session = core::kd_core::current_session_snapshot();
  auto events = calendar_ics::list_calendar_events(core::horlane::horlane_client(session), test::kOwnCalendar,
                                                   1'767'225'600'000, 1'775'001'600'000);  // 2026-01 to 2026-04
  ASSERT_TRUE(events) << events.error().message;
  ASSERT_EQ(events->size(), 3u) << "the series, its moved occurrence and the day off";
  std::ofstream(folder / "week.ics", std::ios::binary | std::ios::trunc) << calendar_ics::write_ics(*events, 0);

  reopen_overlay();
  state = open_with_file();
  press("Import");
  settle();
  EXPECT_TRUE(shows("0 records to import; 2 excluded."));
  EXPECT_TRUE(shows("The event is already in this calendar."));
  EXPECT_FALSE(state->primary_enabled->load());

  reopen_overlay();
  state = open_with_file(kHome);
  press("Import");
  settle();
  EXPECT_TRUE(shows("3 records to import; 0 excluded."));
  EXPECT_TRUE(shows("Destination calendar: Home"));
  EXPECT_EQ(imports->documents().size(), 3u) << "nothing is sent before the plan is confirmed";
}

// Opened for a file (given to the program or dropped on its window), the
// dialog reads it with the calendars and shows its plan for the primary
// calendar at once; nothing is sent until the user goes on.
TEST_F(CalendarFileFlow, OpenedForAFileTheDialogShowsItsPlanForThePrimaryCalendarAtOnce) {
  auto home = test::calendar_row("0b6a3c1e-2f4d-4e5a-9b7c-8d9e0f1a2b3c", "owner", "active", "user", "Home");
  home[8] = "true";
  service.add_calendar("user-1", home);
  inputs.calendar_file = folder / "week.ics";
  auto state = open_import_dialog(inputs);
  ASSERT_NE(state, nullptr);
  frame();
  EXPECT_TRUE(shows("Reading source calendar\u2026")) << "the wait names the file's reading";
  settle();  // the calendars and the file
  settle();  // the plan
  EXPECT_TRUE(shows("3 records to import; 1 excluded."));
  EXPECT_TRUE(shows("Destination calendar: Home"));
  EXPECT_TRUE(shows("The event has no start date."));
  EXPECT_TRUE(service.requests("HAPI_BeginCalendarImport").empty()) << "nothing is sent before the plan is confirmed";
  press("Import rest");
  settle();
  EXPECT_EQ(state->status_text, "Imported 3 records, including recurrence and exceptions.");
  EXPECT_EQ(imports->documents().size(), 3u);
}

// The session of the account that signed in is taken as each step starts,
// not the one the dialog opened under: a session renewed meanwhile (a
// sign-in finishing after a signed-out start, another window's refresh)
// plans and imports under the renewed one, each record once.
TEST_F(CalendarFileFlow, ASessionRenewedWhileThePlanShowsPlansAndImportsUnderTheRenewedOne) {
  inputs.calendar_file = folder / "week.ics";
  auto state = open_import_dialog(inputs);
  ASSERT_NE(state, nullptr);
  settle();  // the calendars and the file
  settle();  // the plan
  ASSERT_TRUE(shows("3 records to import; 1 excluded."));
  // The sign-in's first session goes; the same account's next one holds.
  service.sign_in("user-1", "token-2");
  service.sign_out("user-1", "token-1");
  sign_in("user-1", "token-2");
  press("Back");
  press("Import");
  settle();
  ASSERT_TRUE(shows("3 records to import; 1 excluded.")) << state->status_text;
  press("Import rest");
  settle();
  EXPECT_EQ(state->status_text, "Imported 3 records, including recurrence and exceptions.");
  EXPECT_EQ(imports->documents().size(), 3u);
  ASSERT_EQ(service.requests("HAPI_BeginCalendarImport").size(), 1u);
  for (const char* op : {"HAPI_BeginCalendarImport", "HAPI_ImportCalendarBatch", "HAPI_FinishCalendarImport"}) {
    for (const auto& request : service.requests(op)) EXPECT_EQ(request.p2, "token-2") << op;
  }
}

// A plan is a preview: each single event and each series once (its moved
// occurrence is part of it), its start at the account's hours in its
// language and a series' rule in words, while what is left out names only
// what it knows; it counts the records as the import sends them.
TEST_F(CalendarFileFlow, ThePlanListsWhatComesInAtTheAccountsHoursEachSeriesOnce) {
  std::ofstream(folder / "week.ics", std::ios::binary | std::ios::trunc)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
         "BEGIN:VEVENT\r\nUID:standup@example.org\r\nDTSTART;TZID=America/New_York:20260105T090000\r\n"
         "DTEND;TZID=America/New_York:20260105T091500\r\nRRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=3\r\n"
         "SUMMARY:Standup\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:standup@example.org\r\nRECURRENCE-ID;TZID=America/New_York:20260112T090000\r\n"
         "DTSTART;TZID=America/New_York:20260112T100000\r\nDTEND;TZID=America/New_York:20260112T101500\r\n"
         "SUMMARY:Late standup\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:launch@example.org\r\nDTSTART:20260201T120000Z\r\nDTEND:20260201T130000Z\r\n"
         "SUMMARY:Launch\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:nothing@example.org\r\nSUMMARY:No start\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  auto state = open_with_file();
  press("Import");
  settle();
  EXPECT_TRUE(shows("3 records to import; 1 excluded."));
  EXPECT_TRUE(shows("Events to import"));
  // 09:00 in New York is 15:00 in the account's Berlin; 12:00 UTC is 13:00 there.
  for (const char* text : {"Standup", "Starts: Mon, 5 Jan 2026, 15:00", "Repeats every week on Monday, 3 times", "Launch",
                           "Starts: Sun, 1 Feb 2026, 13:00", "1. No start"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  EXPECT_FALSE(shows("Late standup")) << "the moved occurrence is listed apart from its series";
  EXPECT_FALSE(shows("Starts: ")) << "an event without a start shows an empty start";
  EXPECT_FALSE(shows("Ends: ")) << "an event without an end shows an empty end";
  EXPECT_TRUE(shows("Scroll to review excluded events"));

  // Back keeps the chosen file as the source and asks for nothing.
  press("Back");
  EXPECT_EQ(state->status_text, "");
  EXPECT_FALSE(shows("Choose a source calendar"));
  press("Import");
  settle();
  press("Import rest");
  settle();
  EXPECT_EQ(state->status_text, "Imported 3 records, including recurrence and exceptions.");
  EXPECT_EQ(imports->documents().size(), 3u) << "the import sends what the plan counted";
}

// With nothing left out the plan lists what comes in alone and offers a
// plain Import; the result names recurrence and exceptions only where
// something repeats.
TEST_F(CalendarFileFlow, WithNothingLeftOutThePlanOffersImportAndTheResultSaysWhatCameIn) {
  struct Case {
    const char* name;
    std::string events;
    const char* plan;
    const char* result;
  } cases[] = {
      {"single events",
       "BEGIN:VEVENT\r\nUID:a@example.org\r\nDTSTART;VALUE=DATE:20260301\r\nSUMMARY:Day off\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:b@example.org\r\nDTSTART:20260302T090000Z\r\nDTEND:20260302T100000Z\r\n"
       "SUMMARY:Dentist\r\nEND:VEVENT\r\n",
       "2 records to import; 0 excluded.", "Imported 2 records."},
      {"a series and its moved occurrence",
       "BEGIN:VEVENT\r\nUID:s@example.org\r\nDTSTART;VALUE=DATE:20260305\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
       "SUMMARY:Course\r\nEND:VEVENT\r\n"
       "BEGIN:VEVENT\r\nUID:s@example.org\r\nRECURRENCE-ID;VALUE=DATE:20260306\r\nDTSTART;VALUE=DATE:20260308\r\n"
       "SUMMARY:Course moved\r\nEND:VEVENT\r\n",
       "2 records to import; 0 excluded.", "Imported 2 records, including recurrence and exceptions."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder / "week.ics", std::ios::binary | std::ios::trunc)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" << c.events << "END:VCALENDAR\r\n";
    reopen_overlay();
    auto state = open_with_file();
    press("Import");
    settle();
    EXPECT_TRUE(shows(c.plan));
    EXPECT_FALSE(shows("Scroll to review excluded events"));
    EXPECT_EQ(widgets<qim::vantrel_widgets::vantrel_list_view::VantrelListView>().size(), 1u)
        << "a list of excluded events stands empty";
    EXPECT_EQ(button("Import rest"), nullptr);
    press("Import");
    settle();
    EXPECT_EQ(state->status_text, c.result);
  }
}

TEST_F(CalendarFileFlow, AnUnreadableFileNamesItsLine) {
  // Text that is not UTF-8 cannot be read as any calendar's words.
  std::ofstream(folder / "week.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:\xff\xfe\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  auto state = open_with_file();
  EXPECT_EQ(state->status_text, "This calendar file cannot be read: line 4 is not valid.");
  EXPECT_FALSE(state->file_source);

  // The same when the dialog was opened for it: the form says so and sends nothing.
  rt::overlay_runtime_release(overlay);
  overlay = rt::overlay_runtime_new();
  inputs.overlay = overlay;
  inputs.calendar_file = folder / "week.ics";
  state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->status_text, "This calendar file cannot be read: line 4 is not valid.");
  EXPECT_FALSE(state->file_source);
  EXPECT_FALSE(state->review);
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
