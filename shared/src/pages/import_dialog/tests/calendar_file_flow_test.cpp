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
    std::ofstream(folder / "dialog") << "#!/bin/sh\necho '" << (folder / "week.ics").string() << "'\n";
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

// The calendar's own export, each event under the service's id, imported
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
  ASSERT_EQ(events->size(), 5u) << "the series' four occurrences and the day off";
  std::ofstream(folder / "week.ics", std::ios::binary | std::ios::trunc) << calendar_ics::write_ics(*events, 0);

  reopen_overlay();
  state = open_with_file();
  press("Import");
  settle();
  EXPECT_TRUE(shows("0 records to import; 5 excluded."));
  EXPECT_TRUE(shows("The event is already in this calendar."));
  EXPECT_FALSE(state->primary_enabled->load());

  reopen_overlay();
  state = open_with_file(kHome);
  press("Import");
  settle();
  EXPECT_TRUE(shows("5 records to import; 0 excluded."));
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
  auto state = open();
  ASSERT_NE(state, nullptr);
  settle();
  EXPECT_TRUE(shows("3 records to import; 1 excluded."));
  EXPECT_TRUE(shows("Destination calendar: Home"));
  EXPECT_TRUE(shows("The event has no start date."));
  EXPECT_TRUE(service.requests("HAPI_BeginCalendarImport").empty()) << "nothing is sent before the plan is confirmed";
  press("Import rest");
  settle();
  EXPECT_EQ(state->status_text, "Imported 3 records, including recurrence and exceptions.");
  EXPECT_EQ(imports->documents().size(), 3u);
}

TEST_F(CalendarFileFlow, AnUnreadableFileNamesItsLine) {
  std::ofstream(folder / "week.ics", std::ios::binary) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nbroken\r\n";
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
