// An import reaches every window that shows its calendar, as any write
// does. Three real windows of `./scripts/run --local`, each on a display of
// its own: Dana's, Robin's, and a second of Robin's on his stored sign-in
// (TAVIK_LOCAL_WINDOW=2), given a calendar file. That window imports the
// file into Robin's team calendar, the primary one its plan proposes, which
// he shares with Dana; the other window of his account and Dana's show the
// imported events on their months soon after, without a reload of their
// own. What each window shows is read from the texts of its last frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <date/date.h>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/two_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// The file's two all-day events, on the coming weekend: the month page
// shows today's week and the weeks after it, and weekend cells hold few
// of the demo's events, so neither hides behind a "+N more".
const std::string kSaturdayTitle = "Harbour festival";
const std::string kSundayTitle = "Lantern parade";

std::string weekend_file_text() {
  const date::sys_days today{date::days(demo_today())};
  const date::sys_days saturday = today + (date::Saturday - date::weekday{today});
  const auto day = [&](int days) { return date::format("%Y%m%d", saturday + date::days(days)); };
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n"
         "BEGIN:VEVENT\r\nUID:harbour@example.org\r\nDTSTART;VALUE=DATE:" + day(0) +
         "\r\nSUMMARY:" + kSaturdayTitle + "\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:lantern@example.org\r\nDTSTART;VALUE=DATE:" + day(1) +
         "\r\nSUMMARY:" + kSundayTitle + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

class ImportAnnouncedWindowRun : public TwoWindowRun {
 protected:
  void SetUp() override {
    TwoWindowRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    file = dir / "weekend.ics";
    std::ofstream(file, std::ios::binary) << weekend_file_text();
    importer.run = &third;
    importer.display_name = start_virtual_display(third_xvfb);
    ASSERT_FALSE(importer.display_name.empty()) << "the third Xvfb did not start";
    ::setenv("DISPLAY", importer.display_name.c_str(), 1);
    importer.pixels = std::make_unique<DisplayPixels>();
    ::setenv("DISPLAY", dana.display_name.c_str(), 1);
    ASSERT_TRUE(importer.pixels->open());
  }

  void TearDown() override {
    if (HasFailure()) {
      const DisplayPixels* pixels = current == &importer ? display.get() : importer.pixels.get();
      if (pixels) save_screenshot(*pixels, failure_name() + "-importer");
    }
    if (third.group > 0) EXPECT_TRUE(third.stop()) << "the third command did not end with its application";
    // The importer's display goes first; the base class then hands Dana's back.
    if (current == &importer) use(dana);
    importer.pixels.reset();
    if (third_xvfb > 0) {
      ::kill(third_xvfb, SIGTERM);
      ::waitpid(third_xvfb, nullptr, 0);
    }
    TwoWindowRun::TearDown();
  }

  // Whether the last frame `run` drew holds each of `texts`.
  static bool run_shows(const LocalAppRun& run, const std::set<std::string>& texts) {
    std::set<std::string> shown;
    std::ifstream in(run.dir / "shown");
    for (std::string line; std::getline(in, line);) shown.insert(line);
    for (const auto& text : texts) {
      if (!shown.count(text)) return false;
    }
    return true;
  }
  bool shows_all_of(const std::set<std::string>& texts) const { return run_shows(*driven, texts); }
  static bool run_shows_either(const LocalAppRun& run) {
    return run_shows(run, {kSaturdayTitle}) || run_shows(run, {kSundayTitle});
  }

  fs::path file;
  Side importer;
  LocalAppRun third;
  pid_t third_xvfb = -1;
};

TEST_F(ImportAnnouncedWindowRun, AnImportShowsInTheOtherWindowOfItsAccountAndInTheShareesWithinThreeSeconds) {
  ASSERT_NO_FATAL_FAILURE(start_both());
  // Robin's second window, on his stored sign-in, opens on the file's plan
  // for his primary calendar, the team one he shares with Dana.
  use(importer);
  third.dir = dir / "home-third";
  third.env.emplace_back("TAVIK_LOCAL_WINDOW", "2");
  third.args = {file.string()};
  third.start(dir / "state");
  ASSERT_TRUE(find_window(third)) << "no third window";
  const bool plan = wait_until(
      [&] { return shows_all_of({"Import calendar", "2 records to import; 0 excluded.", "Destination calendar: Team"}); },
      120s);
  screenshot("import-announced-plan");
  ASSERT_TRUE(plan) << "no plan of the file into Team; " << page_state();
  for (const LocalAppRun* run : {&app, &second}) {
    EXPECT_FALSE(run_shows_either(*run)) << "a window shows the file's events before the import";
  }
  driven->wait_idle();
  click(584, 667);  // Import rest
  const bool imported = wait_until([&] { return shows_part("Imported 2 record"); }, 120s);
  screenshot("import-announced-imported");
  ASSERT_TRUE(imported) << "the import did not finish; " << page_state();

  // From the finished import on, both other windows show the events on
  // their months within 3 s.
  const auto finished = std::chrono::steady_clock::now();
  const std::set<std::string> both{kSaturdayTitle, kSundayTitle};
  const bool everywhere = wait_until([&] { return run_shows(second, both) && run_shows(app, both); }, 3s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - finished);
  EXPECT_TRUE(run_shows(second, both)) << "Robin's other window does not show the imported events within 3 s";
  EXPECT_TRUE(run_shows(app, both)) << "Dana's window does not show the imported events within 3 s";
  if (!everywhere) {
    // Where they stood: each window's month, for the report.
    use(robin);
    screenshot("import-announced-robin");
    use(dana);
    screenshot("import-announced-dana");
  } else {
    std::fprintf(stderr, "the other windows showed the imported events %lld ms after the import\n",
                 static_cast<long long>(took.count()));
  }
}

}  // namespace
}  // namespace tavik::testing
