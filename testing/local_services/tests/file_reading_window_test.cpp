// A calendar file's reading in the real window of `./scripts/run --local`,
// given to the program as its argument. A large file's reading is
// cancelled in its waiting dialog: the dialog closes and the program comes
// to rest at once, its processor time and its memory no longer growing. A
// file whose zone repeats its clock change every second (a rule no real
// zone has, which a reader that expands it would follow for ever) reads,
// its plan listing the event it can import, and the program rests again.
// The export dialog, in English and in German, shows its calendar file
// button's whole label. What the window shows is read from the texts of its
// last frame; offsets are from the window's top-left corner at its opening
// size.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "local_settings/local_settings.h"
#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/process_cpu.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;
namespace ls = qim_app_shared::local_settings;

// The loading dialog's Cancel, under its text.
constexpr int kCancelX = 414, kCancelY = 543;

// The resident memory of the process, in kB.
long long resident_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

// A file of `events` plain events, each in the file's own zone: large, and
// every event of it work for the reader.
std::string large_calendar(int events) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Load//EN\r\n";
  text.reserve(static_cast<std::size_t>(events) * 260);
  for (int i = 0; i < events; ++i) {
    char day[16];
    std::snprintf(day, sizeof day, "2026%02d%02d", 1 + i % 12, 1 + i % 28);
    text += "BEGIN:VEVENT\r\nUID:load-" + std::to_string(i) + "@example.org\r\nDTSTAMP:20260101T000000Z\r\n";
    text += std::string("DTSTART;TZID=Europe/Berlin:") + day + "T090000\r\nDTEND;TZID=Europe/Berlin:" + day +
            "T100000\r\nSUMMARY:Load event " + std::to_string(i) + "\r\nDESCRIPTION:One of many\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// A zone whose daylight rule comes every second, an event in it and one in
// a zone of the database.
std::string secondly_zone_calendar() {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Zone//EN\r\n"
         "BEGIN:VTIMEZONE\r\nTZID:Every-Second\r\n"
         "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\nEND:STANDARD\r\n"
         "BEGIN:DAYLIGHT\r\nDTSTART:19700101T000000\r\nRRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0000\r\n"
         "TZOFFSETTO:+0100\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
         "BEGIN:VEVENT\r\nUID:odd@example.org\r\nDTSTART;TZID=Every-Second:20260310T090000\r\n"
         "DTEND;TZID=Every-Second:20260310T100000\r\nSUMMARY:Odd clock\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:plain@example.org\r\nDTSTART;TZID=Europe/Berlin:20260311T090000\r\n"
         "DTEND;TZID=Europe/Berlin:20260311T100000\r\nSUMMARY:Plain meeting\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
}

class FileReadingWindowRun : public LocalServicesWindowRun {
 protected:
  // Signed in once, then started again with `file` as its argument.
  void open_with(const fs::path& file) {
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    ASSERT_TRUE(app.stop());
    app.args = {file.string()};
    start();
    ASSERT_TRUE(find_window(app)) << "no window after the restart";
    const auto members = group_members(app.group, "tavikcal");
    ASSERT_FALSE(members.empty()) << "no program process";
    program = members.front();
  }
  // The program uses under a tenth of a core over a fifth of a second.
  bool resting() const {
    const long long before = cpu_ticks(program);
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(200ms);
    const long long used = cpu_ticks(program) - before;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    return before >= 0 && used <= static_cast<long long>(0.1 * seconds * ::sysconf(_SC_CLK_TCK)) + 1;
  }
  // Resting within `limit`, and then its memory steady over a resting
  // spell (1 MB of slack for what a frame may take).
  void expect_rest_within(std::chrono::milliseconds limit, const std::string& what) {
    const bool rests = wait_until([&] { return resting(); }, limit);
    EXPECT_TRUE(rests) << "the program still works " << limit.count() << " ms after " << what;
    long long grew = 0;
    const bool steady = wait_until(
        [&] {
          const long long before = resident_kb(program);
          const bool rest = resting();
          grew = resident_kb(program) - before;
          return rest && grew <= 1024;
        },
        2s);
    EXPECT_TRUE(steady) << "its memory still grows after " << what << " (" << grew << " kB in a spell)";
  }

  pid_t program = -1;
};

TEST_F(FileReadingWindowRun, CancellingALargeFilesReadingClosesItsDialogAndTheProgramRests) {
  const fs::path file = dir / "large.ics";
  std::ofstream(file, std::ios::binary) << large_calendar(95'000);
  ASSERT_NO_FATAL_FAILURE(open_with(file));
  const bool reading = wait_until([&] { return shows("Reading source calendar\u2026"); }, 120s);
  screenshot("file-reading-1-reading");
  ASSERT_TRUE(reading) << "no reading dialog";
  click(kCancelX, kCancelY);
  const bool closed = wait_until([&] { return !shows("Reading source calendar\u2026"); }, 5s);
  screenshot("file-reading-2-cancelled");
  ASSERT_TRUE(closed) << "the reading dialog stayed (see screenshots/file-reading-2-cancelled.png)";
  expect_rest_within(1s, "Cancel");
  EXPECT_FALSE(shows("Import calendar")) << "an import dialog opened after the cancelled reading";
}

TEST_F(FileReadingWindowRun, AZoneChangingEverySecondReadsAndItsPlanListsWhatComesIn) {
  const fs::path file = dir / "odd-zone.ics";
  std::ofstream(file, std::ios::binary) << secondly_zone_calendar();
  ASSERT_NO_FATAL_FAILURE(open_with(file));
  const bool planned = wait_until([&] { return shows("Events to import") && shows("Plain meeting"); }, 120s);
  screenshot("file-reading-odd-zone-plan");
  ASSERT_TRUE(planned) << "no plan listing the file's event (see screenshots/file-reading-odd-zone-plan.png)";
  expect_rest_within(1s, "the plan");
}

// The month page's export button, in the bar at the window's foot.
constexpr int kExportX = 749, kExportY = 942;

class ExportLabelWindowRun : public LocalServicesWindowRun {
 protected:
  // The program's language, stored before it starts.
  bool choose_language(ls::Language language) {
    fs::create_directories(home() / "data");
    fs::create_directories(dir / "state");
    return store_language(home() / "data", dir / "state", language);
  }
};

TEST_F(ExportLabelWindowRun, TheExportDialogShowsItsCalendarFileButtonWholeInEnglishAndGerman) {
  struct Case {
    ls::Language language;
    const char* code;
    const char* through;
    const char* label;
  } cases[] = {{ls::Language::en, "en", "Through (inclusive)", "Export as .ics"},
               {ls::Language::de, "de", "Bis (einschließlich)", "Als .ics exportieren"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    if (app.group > 0) ASSERT_TRUE(app.stop());
    ASSERT_TRUE(choose_language(c.language));
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    if (c.language == ls::Language::en) ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    driven->wait_idle();
    const bool form = click_until(kExportX, kExportY, [&] { return shows(c.through); });
    screenshot(std::string("export-label-") + c.code);
    ASSERT_TRUE(form) << "no export dialog";
    EXPECT_TRUE(shows(c.label)) << "the button's label is not shown whole";
  }
}

}  // namespace
}  // namespace tavik::testing
