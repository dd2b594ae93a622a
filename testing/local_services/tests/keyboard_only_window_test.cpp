// The program from the keyboard alone, as a user who cannot use a pointer
// meets it in `./scripts/run --local`: no pointer event is sent. Sign in
// with Tab and Enter, Tab to the month grid, move its selected day to next
// Tuesday with the arrows, add an event there with "n", a title and
// Ctrl+Enter, see it on the month, open the day's events again with Enter
// and come back to the month with Ctrl+2. Each key waits for what the window shows (the shown-text file), never for
// a fixed time.

#include <gtest/gtest.h>

#include <date/date.h>

#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class KeyboardOnlyWindowRun : public LocalServicesWindowRun {
 protected:
  void key(const std::string& name) const {
    const long long before = driven->frames().host;
    run_command("xdotool key --delay 60 " + name);
    // The key reached the program once a host frame handled it.
    wait_until([&] { return driven->frames().host > before; }, 5s);
  }
  void type(const std::string& text) const { run_command("xdotool type --delay 30 '" + text + "'"); }
  bool editor_shown() const { return shows("Add Event"); }
};

TEST_F(KeyboardOnlyWindowRun, SignInAndAddAnEventOnNextTuesdayWithKeysAlone) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(wait_until([&] { return shows("Forgot Password?"); }, 60s)) << "no sign-in page";
  app.wait_idle_but_caret(3s);

  // Tab in reading order: the top bar's menu button, then the e-mail field
  // (the title bar comes last). A button takes no typed letters.
  bool typed = false;
  for (int stop = 0; stop < 3 && !typed; ++stop) {
    key("Tab");
    type(printed["demo e-mail"]);
    typed = wait_until([&] { return shows(printed["demo e-mail"]); }, 5s);
  }
  ASSERT_TRUE(typed) << "Tab did not reach the e-mail field";
  key("Tab");
  type(printed["demo password"]);
  key("Return");
  ASSERT_TRUE(wait_until([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24) || survey_shown(); }, 90s))
      << "Enter did not sign in; " << page_state();
  ASSERT_TRUE(close_feature_survey());
  app.wait_idle(1s, 10s);

  // Tab along the top bar to the month grid: "n" opens "Add Event" there
  // and on no other stop before it (buttons take no letters).
  bool on_grid = false;
  for (int stop = 0; stop < 12 && !on_grid; ++stop) {
    key("Tab");
    key("n");
    on_grid = wait_until([&] { return editor_shown(); }, 3s);
  }
  ASSERT_TRUE(on_grid) << "Tab never reached the month grid; " << page_state();
  // Escape closes the untouched editor without asking; the focus is back on the grid.
  app.wait_idle_but_caret();
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !editor_shown(); }, 15s)) << "Escape left the editor open";

  // Next Tuesday from today (a week on when today is Tuesday), day by day.
  const date::sys_days today{date::days(demo_today())};
  const unsigned from_monday = (date::weekday{today}.c_encoding() + 6) % 7;
  const int ahead = from_monday < 1 ? int(1 - from_monday) : int(8 - from_monday);
  for (int i = 0; i < ahead; ++i) key("Right");
  key("n");
  ASSERT_TRUE(wait_until([&] { return editor_shown(); }, 30s)) << "n on the grid opened no editor";
  app.wait_idle_but_caret();

  // The title field holds the focus as the editor opens, or takes it by Tab.
  const std::string title = "Keyed tea";
  type(title);
  if (!wait_until([&] { return shows(title); }, 5s)) {
    key("Tab");
    type(title);
  }
  ASSERT_TRUE(wait_until([&] { return shows(title); }, 10s)) << "the title field did not take the typed title";
  key("ctrl+Return");
  const auto created = [&] {
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 1 && envelope->p3[1] == title) return true;
    }
    return false;
  };
  ASSERT_TRUE(wait_until(created, 60s)) << "Ctrl+Enter did not save the event; " << page_state();
  // Its chip names its start and title.
  ASSERT_TRUE(wait_until([&] { return !editor_shown() && shows_part(title); }, 60s))
      << "the event does not show on the month";
  screenshot("keyboard-only-month");

  // Enter on the grid, whose focus came back from the closed editor, opens
  // the day's events: the day page names next Tuesday and shows the event.
  key("Return");
  const date::sys_days tuesday = today + date::days(ahead);
  // The day page's heading: "Tue, 5 January 2027".
  const std::string heading = date::format("%a, ", tuesday) + std::to_string(unsigned(date::year_month_day{tuesday}.day()));
  ASSERT_TRUE(wait_until([&] { return shows_part(heading) && shows_part(title); }, 30s))
      << "Enter did not open the day's events (" << heading << ")";
  // Ctrl+2 brings the month back (the view chooser's second view).
  key("ctrl+2");
  ASSERT_TRUE(wait_until([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24); }, 30s)) << "Ctrl+2 showed no month";
  app.wait_idle(1s, 10s);
  screenshot("keyboard-only-back");
}

}  // namespace
}  // namespace tavik::testing
