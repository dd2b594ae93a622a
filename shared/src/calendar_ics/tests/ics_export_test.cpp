// "Export as .ics" against the loopback calendar service: the events of one
// calendar over the chosen range are written where the dialog says, and the
// written file reads back to the same events.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <date/tz.h>

#include "calendar_ics/ics_export.h"
#include "calendar_ics/ics_export_task.h"
#include "calendar_ics/ics_reader.h"
#include "core/horlane/tests/client_fixture.h"

namespace qim_app_shared::calendar_ics {
namespace {

namespace fs = std::filesystem;
using calendar_import::DateOnly;
using calendar_import::ImportSourceTime;
using calendar_import::LocalTime;
using tavik::testing::FakeTexts;

class IcsExport : public core::horlane::testing::ClientFixture {
 protected:
  // A non-empty first_date makes the row an all-day event; otherwise it is timed and described by
  // the milliseconds and the zone. The all-day call below passes UTC midnights that agree with its
  // dates, so the two forms must be changed together.
  void add(const std::string& id, const std::string& calendar, const std::string& title, std::int64_t start_ms,
           std::int64_t end_ms, const std::string& zone, const std::string& first_date = "",
           const std::string& end_date = "") {
    FakeTexts row(36);
    row[0] = id;
    row[1] = calendar;
    row[4] = "confirmed";
    row[5] = "default";
    row[6] = title;
    row[9] = std::to_string(start_ms);
    row[10] = std::to_string(end_ms);
    row[11] = first_date.empty() ? "0" : "1";
    row[14] = zone;
    row[30] = first_date;
    row[31] = end_date;
    service.add_event(row);
  }
  void TearDown() override {
    // remove_all accepts a folder that was never created, so a test that fails early still tears
    // down cleanly.
    fs::remove_all(folder);
    ClientFixture::TearDown();
  }
  // The process id keeps test processes running side by side apart. Tests within one process share
  // the path, which is why it has to be emptied after each.
  fs::path folder = fs::temp_directory_path() / ("ics_export_" + std::to_string(::getpid()));
};

TEST_F(IcsExport, TheChosenCalendarsEventsInTheRangeAreWrittenAndReadBack) {
  add("e1", "c1", "Planning ☕", 1'773'129'600'000, 1'773'135'000'000, "Europe/Berlin");  // 2026-03-10 09:00-10:30 CET
  add("e2", "c1", "Holiday", 1'775'001'600'000, 1'775'174'400'000, "", "2026-04-01", "2026-04-03");
  // Same times as e1, so nothing but the calendar id can keep it out of the list.
  add("e3", "c2", "Other calendar", 1'773'129'600'000, 1'773'135'000'000, "Europe/Berlin");
  auto events = list_calendar_events(client(), "c1", 1'772'323'200'000, 1'777'593'600'000);  // March and April 2026
  ASSERT_TRUE(events) << events.error().message;
  ASSERT_EQ(events->size(), 2u);

  // An ofstream creates no folders, so this must come before the first write.
  fs::create_directories(folder);
  const fs::path target = folder / "Team.ics";
  // Puts a file at the target first, so the save has to replace existing content. The temporary
  // stream closes at the end of the statement, leaving the text on disk.
  std::ofstream(target) << "an older file";
  const fs::path script = folder / "dialog";
  // Takes the place of the dialog program: it ignores its arguments and prints the path a user
  // would have picked. The single quotes keep a path with spaces whole.
  std::ofstream(script) << "#!/bin/sh\necho '" << target.string() << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  file_dialog::ZenityFileDialogs dialogs(script.string());
  const auto saved = save_ics_with_dialog(dialogs, "Export as .ics", ics_file_name("Team"), *events, 0);
  ASSERT_EQ(saved.kind, file_dialog::SaveOutcome::Kind::Written) << saved.error;
  EXPECT_EQ(saved.path, target);

  std::ifstream in(target, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The zone passed here is UTC, so the Europe/Berlin expected below has to come from the file's
  // own text.
  auto again = read_ics(text.str(), "UTC");
  ASSERT_TRUE(again) << again.error().detail;
  ASSERT_EQ(again->events.size(), 2u);
  EXPECT_EQ(again->events[0].record.title, "Planning ☕");
  // The comparison covers the form as well as the moment: 08:00Z as an instant would not equal
  // 09:00 local time in Berlin.
  EXPECT_EQ(again->events[0].record.start, (ImportSourceTime{LocalTime{"2026-03-10T09:00:00", "Europe/Berlin"}}));
  EXPECT_EQ(again->events[0].record.end, (ImportSourceTime{LocalTime{"2026-03-10T10:30:00", "Europe/Berlin"}}));
  EXPECT_EQ(again->events[1].record.start, (ImportSourceTime{DateOnly{"2026-04-01"}}));
  // The end date is exclusive: the holiday covers 1 and 2 April.
  EXPECT_EQ(again->events[1].record.end, (ImportSourceTime{DateOnly{"2026-04-03"}}));
  // Nothing is left beside the file.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 2u);  // the file and the dialog script
}

TEST_F(IcsExport, TheExportDialogsTaskWritesTheTickedCalendarsOverItsRange) {
  add("e1", "c1", "In range", 1'773'129'600'000, 1'773'135'000'000, "Europe/Berlin");   // 2026-03-10
  // Starts at 00:00Z, which is 02:00 on 1 May in Berlin, two hours after the range's last day ends
  // there.
  add("e2", "c1", "After the range", 1'777'593'600'000, 1'777'597'200'000, "Europe/Berlin");  // 2026-05-01
  add("e3", "c2", "Not ticked", 1'773'129'600'000, 1'773'135'000'000, "Europe/Berlin");
  fs::create_directories(folder);
  const fs::path target = folder / "chosen.ics";
  const fs::path script = folder / "dialog";
  const fs::path args = folder / "args";
  // Records the arguments one per line before answering with the path. The quoted "$@" keeps a
  // title containing spaces on a single line.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << "'\necho '" << target.string()
                        << "'\n";
  fs::permissions(script, fs::perms::owner_all);

  calendar_export::ExportRequest request;
  // The save dialog is titled with the action, in the language the export was asked in.
  request.options.language = languages::Language::de;
  request.session = client().credentials;
  request.calendars = {calendar_export::ExportCalendar{"c1", "Team", "#112233"}};
  request.options.start = calendar_export::Date{std::chrono::year{2026}, std::chrono::month{3}, std::chrono::day{1}};
  request.options.end = calendar_export::Date{std::chrono::year{2026}, std::chrono::month{4}, std::chrono::day{30}};
  // locate_zone throws for a name the time zone database lacks; the pointer it returns belongs to
  // that database.
  request.options.time_zone = date::locate_zone("Europe/Berlin");
  calendar_export::ExportServices services;
  services.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>(script.string());
  // Names the same user as the request's session. The lambda holds its own copy of the id, so it
  // does not depend on the request staying alive.
  services.signed_in_account = [user = request.session.user_uuid] { return std::optional<std::string>(user); };
  services.config = client().config;
  const auto outcome = run_ics_export(request, services);
  ASSERT_TRUE(outcome) << outcome.error();
  // The result wraps an optional, so both layers are checked before ** reads through them.
  ASSERT_TRUE(outcome->has_value());
  // The name comes from the path the dialog printed, not from the calendar's name, Team.
  EXPECT_EQ(**outcome, "chosen.ics");
  std::ifstream asked(args);
  const std::string arguments{std::istreambuf_iterator<char>(asked), {}};
  // Matching the three lines as one string also pins their order and that nothing stands between
  // them.
  EXPECT_NE(arguments.find("--file-selection\n--title=Als .ics exportieren\n--save\n"), std::string::npos) << arguments;

  std::ifstream in(target, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto written = read_ics(text.str(), "UTC");
  ASSERT_TRUE(written) << written.error().detail;
  ASSERT_EQ(written->events.size(), 1u);
  EXPECT_EQ(written->events[0].record.title, "In range");
}

TEST(IcsExportName, TheSuggestedNameIsTheCalendarsWithoutPathCharacters) {
  // The 199 letters and the two-byte character make 201 bytes; the expected name drops that
  // character whole rather than keeping half of it.
  const std::string long_name = std::string(199, 'a') + "\xC3\xA9" + std::string(100, 'b');  // an "é" across the cut
  const struct {
    std::string calendar, file;
  } cases[] = {
      {"Team", "Team.ics"},
      {"a/b\\c", "a_b_c.ics"},
      {"..", "calendar.ics"},
      {"  ", "calendar.ics"},
      {" Family ", "Family.ics"},
      {"tab\there\x7f", "tab_here_.ics"},
      {long_name, std::string(199, 'a') + ".ics"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calendar);
    EXPECT_EQ(ics_file_name(c.calendar), c.file);
  }
  // The external calendar adds neither its name nor a separator.
  EXPECT_EQ(ics_export_file_name({{"c1", "Work", ""}, {"external:g1", "Google", ""}, {"c2", "Home", ""}}),
            "Work, Home.ics");
}

// Calendars of one name in one export, as two people's "Team" calendars
// are: each name after the first of it takes a number no calendar's name
// already reads as, and the name stays one a file can have.
TEST(IcsExportName, CalendarsOfOneNameAreToldApart) {
  // Calendars of the service by their names; an external one exports nothing.
  const auto of = [](std::vector<std::string> names) {
    std::vector<calendar_export::ExportCalendar> out;
    for (auto& name : names) {
      const bool external = name.starts_with("Google ");
      // The id takes the position in the list, so equal names still get different ids: two Teams
      // become c0 and c1.
      out.push_back({(external ? "external:" : "c") + std::to_string(out.size()), std::move(name), ""});
    }
    return out;
  };
  // In the third case the second Team skips (2), which a calendar already bears, and takes (3). In
  // the fourth the names differ until their separators are replaced, so duplicates have to be
  // judged on the replaced names.
  const struct {
    std::vector<calendar_export::ExportCalendar> calendars;
    std::string file;
  } cases[] = {
      {of({"Family", "Personal", "Team", "Team", "Work"}), "Family, Personal, Team, Team (2), Work.ics"},
      {of({"Team", "Team", "Team"}), "Team, Team (2), Team (3).ics"},
      {of({"Team", "Team (2)", "Team"}), "Team, Team (2), Team (3).ics"},
      {of({"a/b", "a\\b"}), "a_b, a_b (2).ics"},
      {of({"Google Team", "Team", "Google Team"}), "Team.ics"},
  };
  for (const auto& c : cases) {
    const std::string file = ics_export_file_name(c.calendars);
    SCOPED_TRACE(file);
    EXPECT_EQ(file, c.file);
    EXPECT_EQ(file.find_first_of("/\\"), std::string::npos);
  }
}

}  // namespace
}  // namespace qim_app_shared::calendar_ics
