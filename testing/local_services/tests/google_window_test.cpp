// A Google account connected in the real window of `./scripts/run --local`:
// the calendar drawer's "Add other calendar", the loopback Google's consent
// page visited by a stand-in browser, the chooser's first calendar, and then
// that calendar's weekly events in their month cells.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/stand_in_browser.h"

namespace tavik::testing {
namespace {

TEST_F(LocalServicesWindowRun, AConnectedGoogleCalendarsEventsShowInTheirMonthCells) {
  StandInBrowser browser(dir / "browser");
  app.env.emplace_back("PATH", browser.bin().string() + ":" + std::getenv("PATH"));
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The seeded month: no chip of the Google calendar's colour yet.
  const Rgb google{0x03, 0x9B, 0xE5};
  const int grid_top = 121, grid_bottom = 911;
  const auto google_cells = [&] {
    int cells = 0;
    const int row_height = (grid_bottom - grid_top) / 6;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int cx = width * (2 * column + 1) / 14;
        bool chip = false;
        for (int dy = grid_top + row * row_height + 22; dy < grid_top + (row + 1) * row_height - 4 && !chip; dy += 3) {
          chip = pixel(cx, dy).near(google, 16);
        }
        cells += chip;
      }
    }
    return cells;
  };
  EXPECT_EQ(google_cells(), 0);

  // The calendar drawer, its "Add other calendar" button, then "Google Calendar".
  const Rgb band{0xE6, 0xEE, 0xFB};
  const auto dimmed = [&] { return !pixel(20, 103).near(band, 24); };
  ASSERT_TRUE(click_until(796, 63, dimmed)) << "the calendar drawer did not open";
  driven->wait_idle();  // the drawer has slid in
  const auto connect_shown = [&] { return pixel(437, 546).r > 230 && pixel(300, 520).r > 230; };
  ASSERT_TRUE(click_until(764, 418, connect_shown)) << "no Add other calendar dialog";
  screenshot("google-connect");
  const auto chooser_shown = [&] { return pixel(213, 350).near(google, 24); };
  click(437, 546);
  const bool chosen = wait_until(chooser_shown, 30s);
  screenshot("google-chooser");
  ASSERT_TRUE(chosen) << "no calendar chooser (" << browser.visits() << " consent visits)";
  click(400, 350);  // the first calendar's name
  // The calendar drawer stays open over the month: its close button.
  EXPECT_TRUE(click_until(510, 29, [&] { return !dimmed(); })) << "the calendar drawer did not close";

  const bool shown = wait_until([&] { return google_cells() >= 4; }, 30s);
  screenshot("google-month");
  EXPECT_TRUE(shown) << google_cells() << " cells show the Google calendar (see screenshots/google-month.png)";
}

}  // namespace
}  // namespace tavik::testing

namespace tavik::testing {
namespace {

// The events the application cached for its connected calendars whose
// title is `title`, with the id Google gave each: read from the external
// store files under the application's data folder.
std::vector<std::string> cached_google_ids(const std::filesystem::path& data, const std::string& title) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 5000);
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT remote_id FROM events WHERE title = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, title.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
          const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
          out.emplace_back(id ? id : "");
        }
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
  }
  return out;
}

// The Google calendar connected through the calendar drawer, as a user does
// it: "Add other calendar", the consent page in a stand-in browser, the
// chooser's first calendar. The drawer stays open.
class GoogleDrawerWindowRun : public LocalServicesWindowRun {
 protected:
  // Signed in, the drawer's "Add other calendar" dialog, and its Google
  // Calendar pressed; with `paused`, the stand-in browser never answers.
  void press_google_calendar(bool paused) {
    browser = std::make_unique<StandInBrowser>(dir / "browser");
    if (paused) browser->pause();
    app.env.emplace_back("PATH", browser->bin().string() + ":" + std::getenv("PATH"));
    if (paused) record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    ASSERT_TRUE(open_drawer()) << "the calendar drawer did not open";
    const auto connect_shown = [&] { return pixel(437, 546).r > 230 && pixel(300, 520).r > 230; };
    ASSERT_TRUE(click_until(764, 418, connect_shown)) << "no Add other calendar dialog";
    click(437, 546);
  }
  void connect_google() {
    ASSERT_NO_FATAL_FAILURE(press_google_calendar(false));
    const auto chooser_shown = [&] { return pixel(213, 350).near(kGoogle, 24); };
    ASSERT_TRUE(wait_until(chooser_shown, 30s)) << "no calendar chooser (" << browser->visits() << " consent visits)";
    click(400, 350);  // the first calendar's name
  }

  bool drawer_dimmed() { return !pixel(20, 103).near(kBand, 24); }
  bool open_drawer() {
    const bool opened = click_until(796, 63, [&] { return drawer_dimmed(); });
    driven->wait_idle();
    return opened;
  }
  bool close_drawer() { return click_until(510, 29, [&] { return !drawer_dimmed(); }); }
  // No trace of the drawer or its dimming left over the weekday band: a
  // drawer stopped part-way out would still cover its right end.
  bool drawer_gone() { return pixel(width - 20, 103).near(kBand, 4) && pixel(width / 2, 103).near(kBand, 4); }

  bool light(int dx, int dy) {
    const Rgb p = pixel(dx, dy);
    return p.r + p.g + p.b > 3 * 236;
  }
  // The Google event editor over the dimmed month, by a blank spot of its
  // lower body; the "Discard changes?" question, by a spot of its left
  // margin, light over the editor it dims.
  bool editor_shown() { return light(248, 632); }
  bool discard_asked() { return light(279, 470) && !light(248, 632); }
  static constexpr int kKeepX = 345, kDiscardX = 483, kAnswerY = 517;

  // Month cells holding a chip in the Google calendar's colour.
  int google_cells() {
    const int grid_top = 121, grid_bottom = 911;
    int cells = 0;
    const int row_height = (grid_bottom - grid_top) / 6;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int cx = width * (2 * column + 1) / 14;
        bool chip = false;
        for (int dy = grid_top + row * row_height + 22; dy < grid_top + (row + 1) * row_height - 4 && !chip; dy += 3) {
          chip = pixel(cx, dy).near(kGoogle, 16);
        }
        cells += chip;
      }
    }
    return cells;
  }

  // The Google calendar's row under "Other calendars": its swatch in the
  // calendar's colour, ticked while the calendar shows, and its add-event
  // button at the row's end.
  static constexpr int kRowY = 470, kSwatchX = 542, kAddX = 725;
  bool swatch_listed() {
    return pixel(kSwatchX - 4, kRowY - 4).near(kGoogle, 24) && pixel(kSwatchX + 4, kRowY + 3).near(kGoogle, 24);
  }
  bool swatch_ticked() { return swatch_listed() && !pixel(kSwatchX - 4, kRowY).near(kGoogle, 60); }

  static constexpr Rgb kGoogle{0x03, 0x9B, 0xE5};
  static constexpr Rgb kBand{0xE6, 0xEE, 0xFB};
  std::unique_ptr<StandInBrowser> browser;
};

// From the press of "Google Calendar" the program says it waits for the
// browser, which here never comes back; closing that notice stops the
// consent, and a stop the user asked for is told no failure.
TEST_F(GoogleDrawerWindowRun, WhileTheBrowserIsAwaitedTheConnectSaysItWaits) {
  ASSERT_NO_FATAL_FAILURE(press_google_calendar(true));
  const bool waits = wait_until([&] { return shows("Connecting Google Calendar...") && shows("Cancel"); }, 30s);
  screenshot("google-connect-waiting");
  ASSERT_TRUE(waits) << "nothing says the program waits (see screenshots/google-connect-waiting.png)";
  ASSERT_TRUE(wait_until([&] { return browser->waiting(); }, 30s)) << "the consent page was never opened";
  driven->wait_idle();
  EXPECT_TRUE(shows("Connecting Google Calendar...")) << "the waiting notice went while the browser is awaited";

  key("Escape");
  EXPECT_TRUE(wait_until([&] { return !shows("Connecting Google Calendar..."); }, 15s)) << "the waiting notice stayed";
  driven->wait_idle();
  EXPECT_FALSE(shows_part("cancelled")) << "a cancel the user asked for was told as a failure";
  EXPECT_EQ(browser->visits(), 0);
}

// After connecting, the drawer lists the Google calendar under "Other
// calendars"; its swatch unticks and ticks again, and its add button makes
// an event that Google stores and the month then shows. Escape and the
// window's close over a typed form ask before losing it, and the drawer
// closes wholly after the save.
TEST_F(GoogleDrawerWindowRun, TheDrawerListsAConnectedGoogleCalendarAndAddsAnEventToIt) {
  connect_google();
  if (HasFatalFailure()) return;
  const bool listed = wait_until([&] { return swatch_ticked(); }, 30s);
  screenshot("google-drawer-listed");
  ASSERT_TRUE(listed) << "no Google calendar in the drawer (see screenshots/google-drawer-listed.png)";

  click(kSwatchX, kRowY);
  EXPECT_TRUE(wait_until([&] { return swatch_listed() && !swatch_ticked(); }, 10s)) << "the swatch did not untick";
  click(kSwatchX, kRowY);
  EXPECT_TRUE(wait_until([&] { return swatch_ticked(); }, 10s)) << "the swatch did not tick again";

  // Its add button: the editor for a new event; a title. Escape would lose
  // the typed title, so the editor asks first; keeping it leaves the form
  // as typed, and Save stores it.
  click(kAddX, kRowY + 5);
  ASSERT_TRUE(wait_until([&] { return editor_shown(); }, 10s)) << "no editor";
  driven->wait_idle();
  screenshot("google-add-editor");
  click(413, 361);  // "Event title", under the calendar chooser
  // The keys reach the window in the order typed: no wait between them. (A
  // wait for the window to go idle would last its whole limit here, as the
  // focused field's caret blinks.)
  run_command("xdotool type --delay 20 'Window lunch' && xdotool key Escape");
  const bool asked = wait_until([&] { return discard_asked(); }, 10s);
  screenshot("google-add-discard-asked");
  ASSERT_TRUE(asked) << "Escape closed or kept the typed form without asking (see screenshots/google-add-discard-asked.png)";
  click(kKeepX, kAnswerY);
  ASSERT_TRUE(wait_until([&] { return editor_shown(); }, 10s)) << "Keep editing did not go back to the form";
  click(603, 743);  // Save
  const bool stored = wait_until([&] { return !cached_google_ids(dir, "Window lunch").empty(); }, 60s);
  screenshot("google-added");
  ASSERT_TRUE(stored) << "no event came back from Google (see screenshots/google-add-*.png)";
  EXPECT_FALSE(cached_google_ids(dir, "Window lunch").front().empty()) << "no id from Google";

  // A second form, typed into: a tap beside it neither closes it nor asks,
  // so Escape then asks; discarded, the form closes without a save.
  ASSERT_TRUE(wait_until([&] { return !editor_shown(); }, 30s)) << "the saved editor stayed open";
  click(kAddX, kRowY + 5);
  ASSERT_TRUE(wait_until([&] { return editor_shown(); }, 10s)) << "no second editor";
  driven->wait_idle();
  click(413, 361);
  run_command("xdotool type --delay 20 'Dropped lunch'");
  // The window's close button over the typed form asks first, in the words
  // of an event editor; "Keep editing" leads and goes back to the form.
  click(width - 16, 17);
  const bool close_asked = wait_until([&] { return shows("Discard changes?"); }, 20s);
  screenshot("google-add-close-asked");
  ASSERT_TRUE(close_asked) << "the close button did not ask over the typed form; " << page_state();
  EXPECT_TRUE(shows("What you entered in this event will be lost."))
      << "the question does not speak of the event (see screenshots/google-add-close-asked.png)";
  key("Return");
  ASSERT_TRUE(wait_until([&] { return !shows("Discard changes?") && editor_shown(); }, 20s))
      << "Keep editing did not go back to the typed form; " << page_state();
  click(60, 870);  // beside the form, over the month
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return discard_asked(); }, 10s)) << "the typed form was lost before Escape asked";
  click(kDiscardX, kAnswerY);
  const bool discarded = wait_until([&] { return !editor_shown() && !discard_asked(); }, 10s);
  screenshot("google-add-discarded");
  EXPECT_TRUE(discarded) << "Discard left the editor open (see screenshots/google-add-discarded.png)";

  // After the save and the discarded form, the drawer closes wholly with one
  // press and nothing else to wake the window.
  click(510, 29);
  const bool gone = wait_until([&] { return drawer_gone(); }, 30s);
  screenshot("google-drawer-closed");
  EXPECT_TRUE(gone) << "the drawer stayed part-way out (see screenshots/google-drawer-closed.png)";
  EXPECT_TRUE(cached_google_ids(dir, "Dropped lunch").empty()) << "the discarded form was saved";
}

// Unticking the calendar's swatch takes its events off the month at once,
// with nothing else for the window to do.
TEST_F(GoogleDrawerWindowRun, HidingAConnectedGoogleCalendarTakesItsEventsOffTheMonth) {
  connect_google();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_until([&] { return swatch_ticked(); }, 30s)) << "no Google calendar in the drawer";
  ASSERT_TRUE(close_drawer()) << "the calendar drawer did not close";
  ASSERT_TRUE(wait_until([&] { return google_cells() >= 4; }, 30s)) << "the Google events never showed";
  ASSERT_TRUE(open_drawer());
  click(kSwatchX, kRowY);
  ASSERT_TRUE(close_drawer());
  const bool hidden = wait_until([&] { return google_cells() == 0; }, 30s);
  screenshot("google-hidden");
  EXPECT_TRUE(hidden) << google_cells() << " cells still show the hidden calendar";
}

// Google holds an event of the connected calendar that the application
// cannot read: it runs on into a year beyond the program's range. The rest
// of the calendar shows, and the calendar's row in the drawer says, in
// words, that one of its events could not be shown.
TEST_F(GoogleDrawerWindowRun, AGoogleEventThatCannotBeReadIsToldOnItsCalendarsRow) {
  const std::filesystem::path events = dir / "google-events";
  const auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day day{today};
  char start[32];
  std::snprintf(start, sizeof start, "%04d-%02u-%02uT10:00:00Z", int(day.year()), unsigned(day.month()),
                unsigned(day.day()));
  std::ofstream(events) << R"({"id":"far","summary":"Far off","start":{"dateTime":")" << start
                        << R"("},"end":{"dateTime":"4048-01-01T01:00:00+14:00"}})" << "\n";
  app.env.emplace_back("TAVIK_LOCAL_GOOGLE_EVENTS", events.string());
  record_shown_texts();
  connect_google();
  if (HasFatalFailure()) return;
  const auto told = [&] {
    for (const std::string& text : shown()) {
      if (text.find("1 event could not be shown") != std::string::npos) return true;
    }
    return false;
  };
  const bool said = wait_until(told, 60s);
  screenshot("google-drawer-unreadable");
  EXPECT_TRUE(said) << "the drawer did not say (see screenshots/google-drawer-unreadable.png)";
  ASSERT_TRUE(close_drawer()) << "the calendar drawer did not close";
  EXPECT_TRUE(wait_until([&] { return google_cells() > 0; }, 30s)) << "the calendar's readable events did not show";
}

// A calendar service that refuses to list calendars: a message over the
// empty month says so, the drawer shows the failure as a two-line message,
// and the next load after the refusal ends lists the calendars.
TEST_F(LocalServicesWindowRun, ARefusedCalendarListShowsTheFailureInTheDrawer) {
  const std::filesystem::path down = dir / "lists-down";
  std::ofstream(down).close();
  app.env.emplace_back("TAVIK_LOCAL_SERVICES_FAIL", "HAPI_ListCalendars=" + down.string());
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"], Landing::Dimmed));
  const Rgb band{0xE6, 0xEE, 0xFB};
  const auto dimmed = [&] { return !pixel(20, 103).near(band, 24); };
  // The empty month says why over the page too, in plain words; Close (or
  // Escape) leaves the page.
  ASSERT_TRUE(wait_until([&] { return shows("Calendar load failed"); }, 30s)) << "no message over the month";
  for (const std::string& text : shown()) {
    EXPECT_EQ(text.find("HAPI_"), std::string::npos) << "an operation name is shown: " << text;
    EXPECT_EQ(text.find("http"), std::string::npos) << "an address is shown: " << text;
  }
  run_command("xdotool key Escape");
  // The survey, which waited for the page to be free, may take its place.
  ASSERT_TRUE(wait_until([&] { return !dimmed() || survey_shown(); }, 30s)) << "Escape left the message";
  ASSERT_TRUE(close_feature_survey()) << "the survey stayed";
  ASSERT_FALSE(dimmed()) << "something stayed over the page";
  ASSERT_TRUE(click_until(796, 63, dimmed)) << "the calendar drawer did not open";
  driven->wait_idle();
  screenshot("calendar-lists-refused");
  // Where "Your calendars" would be: the message's two lines of text, and
  // none of the heading's buttons. The words themselves are checked by the
  // headless drawer test; the screenshot shows them.
  const auto text_in = [&](int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = 546; x < 720; x += 2) {
        const Rgb p = pixel(x, y);
        if (int(p.r) + int(p.g) + int(p.b) < 3 * 150) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(text_in(86, 98)) << "no first line (see screenshots/calendar-lists-refused.png)";
  EXPECT_TRUE(text_in(105, 117)) << "no second line (see screenshots/calendar-lists-refused.png)";
  bool heading_button = false;
  for (int y = 75; y < 100 && !heading_button; ++y) {
    for (int x = 700; x < 780 && !heading_button; ++x) {
      const Rgb p = pixel(x, y);
      heading_button = int(p.r) + int(p.g) + int(p.b) < 3 * 180;
    }
  }
  EXPECT_FALSE(heading_button) << "the own calendars' heading shows although nothing was listed";
}

}  // namespace
}  // namespace tavik::testing
