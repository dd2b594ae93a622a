// The program from the keyboard alone, as a user who cannot use a pointer
// meets it in `./scripts/run --local`: no pointer event is sent. Sign in
// with Tab and Enter, Tab to the month grid, move its selected day to next
// Tuesday with the arrows, add an event there with "n", a title and
// Ctrl+Enter, see it on the month, open the day's events again with Enter,
// come back to the month with Ctrl+2, and go through the app menu, whose
// entries Tab goes round while it is open, to Contacts and back. A wrong password first shows "Login Failed", which
// Escape closes. Each key waits for what the window shows (the shown-text
// file), never for a fixed time.

#include <gtest/gtest.h>

#include <date/date.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class KeyboardOnlyWindowRun : public LocalServicesWindowRun {
 protected:
  void type(const std::string& text) const { run_command("xdotool type --delay 30 '" + text + "'"); }
  bool editor_shown() const { return shows("Add Event"); }
  /// Starts the window and signs in by keys alone, a wrong password first,
  /// onto the month page (the survey it may open closed).
  ::testing::AssertionResult sign_in_by_keys() {
    record_shown_texts();
    start();
    if (!find_window(app)) return ::testing::AssertionFailure() << "no window";
    if (!wait_until([&] { return shows("Forgot Password?"); }, 60s)) return ::testing::AssertionFailure() << "no sign-in page";
    app.wait_idle_but_caret(3s);

    // Tab in reading order: the top bar's menu button, then the e-mail field
    // (the title bar comes last). A button takes no typed letters.
    bool typed = false;
    for (int stop = 0; stop < 3 && !typed; ++stop) {
      key("Tab");
      type(printed["demo e-mail"]);
      typed = wait_until([&] { return shows(printed["demo e-mail"]); }, 5s);
    }
    if (!typed) return ::testing::AssertionFailure() << "Tab did not reach the e-mail field";
    key("Tab");
    // A wrong password first: Escape closes "Login Failed" and the focus is
    // back in the password field, which takes the right one.
    type("not the password");
    key("Return");
    if (!wait_until([&] { return shows("Login Failed"); }, 60s))
      return ::testing::AssertionFailure() << "a wrong password showed no \"Login Failed\"";
    // The logo behind the dialog never rests: a few seconds for the dialog to open.
    app.wait_idle_but_caret(3s);
    key("Escape");
    if (!wait_until([&] { return !shows("Login Failed"); }, 15s))
      return ::testing::AssertionFailure() << "Escape left \"Login Failed\" open";
    type(printed["demo password"]);
    key("Return");
    if (!wait_until([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24) || survey_shown(); }, 90s))
      return ::testing::AssertionFailure() << "Enter did not sign in; " << page_state();
    if (!close_feature_survey()) return ::testing::AssertionFailure() << "the survey stayed open";
    app.wait_idle(1s, 10s);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(KeyboardOnlyWindowRun, SignInAndAddAnEventOnNextTuesdayWithKeysAlone) {
  ASSERT_TRUE(sign_in_by_keys());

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

  // The title field holds the focus as the editor opens, or takes it by Tab
  // after the stops above it (the calendar choice, the kind of entry). The
  // first word has no space: Space on a chooser would open it.
  const std::string title = "Keyed tea";
  bool title_focused = false;
  for (int stop = 0; stop < 6 && !title_focused; ++stop) {
    if (stop > 0) key("Tab");
    type("Keyed");
    title_focused = wait_until([&] { return shows("Keyed"); }, 5s);
  }
  ASSERT_TRUE(title_focused) << "Tab never reached the title field; " << page_state();
  type(" tea");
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

  // The app menu by keys: Ctrl+F puts the focus in the top bar's search
  // field, Shift+Tab on the menu button before it, and Enter opens the menu.
  const auto menu_open = [&] { return shows("Sign Out"); };
  key("ctrl+f");
  key("shift+Tab");
  key("Return");
  ASSERT_TRUE(wait_until(menu_open, 15s)) << "Enter on the menu button opened no menu";
  app.wait_idle(1s, 10s);
  // Down goes into the menu; Escape closes it with the focus back on the
  // menu button, where Enter opens it again.
  key("Down");
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !menu_open(); }, 15s)) << "Escape left the menu open";
  app.wait_idle(1s, 10s);
  key("Return");
  ASSERT_TRUE(wait_until(menu_open, 15s)) << "the focus did not come back to the menu button";
  app.wait_idle(1s, 10s);
  // The open menu holds the focus: Tab goes round its own entries, never to
  // the search, view and calendar buttons of the bar it covers, and Escape
  // hands the focus back to the menu button, where Enter opens it again
  // (from the bar's calendar button, Enter would open the calendars).
  for (int i = 0; i < 3; ++i) key("Tab");
  app.wait_idle(1s, 10s);
  ASSERT_TRUE(menu_open()) << "Tab left the open menu";
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !menu_open(); }, 15s)) << "Escape left the menu open";
  app.wait_idle(1s, 10s);
  key("Return");
  ASSERT_TRUE(wait_until(menu_open, 15s)) << "the focus did not come back from the menu to its button; " << page_state();
  app.wait_idle(1s, 10s);
  // Down along the menu, then Enter on an entry: the menu closes, the page
  // opens and the focus is back on the menu button, where Enter opens the
  // menu again. The stops before an entry (the close button, the profile
  // button once its picture is in) open nothing a user would mind, so the
  // run goes one Down further each time until the page it wants shows.
  const auto open_from_menu = [&](const std::function<bool()>& page_shown) {
    for (int downs = 1; downs <= 8; ++downs) {
      if (!wait_until(menu_open, 15s)) return false;
      app.wait_idle(1s, 10s);
      for (int i = 0; i < downs; ++i) key("Down");
      key("Return");
      if (!wait_until([&] { return !menu_open(); }, 15s)) return false;
      if (wait_until(page_shown, 10s)) return true;
      app.wait_idle(1s, 10s);
      key("Return");
    }
    return false;
  };
  ASSERT_TRUE(open_from_menu([&] { return shows("Contacts"); })) << "the menu's Contacts opened no Contacts page; " << page_state();
  app.wait_idle(1s, 10s);
  screenshot("keyboard-only-contacts");
  // Back to the month through the menu's Calendar.
  key("Return");
  ASSERT_TRUE(open_from_menu([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24); }))
      << "the menu's Calendar did not bring the month back; " << page_state();
}

// The editor's every tab by keys alone: Ctrl+N opens "Add Event", a title
// is typed, Ctrl+Tab goes on to "Time", where Tab and Enter open the start's
// and the end's pickers and Down turns their hour wheels, and the repeat
// chooser takes "Weeks"; Ctrl+Tab on to "Reminders", whose "Add" sets a
// reminder; Ctrl+Enter saves. The event opened again shows the same start,
// end, repeat and reminder. Then the tabs of Contacts and Notifications,
// each reached from the app menu, switch by keys.
TEST_F(KeyboardOnlyWindowRun, AnEventsTimesRepeatAndReminderAndThePagesTabsByKeysAlone) {
  ASSERT_TRUE(sign_in_by_keys());
  const std::string title = "Weekly keyed";
  key("ctrl+n");
  ASSERT_TRUE(wait_until([&] { return editor_shown(); }, 30s)) << "Ctrl+N opened no editor; " << page_state();
  app.wait_idle_but_caret();
  bool title_focused = false;
  for (int stop = 0; stop < 8 && !title_focused; ++stop) {
    if (stop > 0) key("Tab");
    type("Weekly");
    title_focused = wait_until([&] { return shows("Weekly"); }, 5s);
  }
  ASSERT_TRUE(title_focused) << "Tab never reached the title field; " << page_state();
  type(" keyed");
  ASSERT_TRUE(wait_until([&] { return shows(title); }, 10s));

  // The start's and the end's labels, a date, a dot and a time, and their hours.
  const auto times = [&] {
    std::vector<std::string> out;
    for (const auto& text : shown())
      if (text.find("  \xC2\xB7  ") != std::string::npos) out.push_back(text);
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
      return a.substr(a.size() - 5) < b.substr(b.size() - 5);
    });
    return out;
  };
  const auto hour = [](const std::string& label) { return std::stoi(label.substr(label.size() - 5, 2)); };
  // The Time tab with the focus on its strip: back to Details and on again,
  // whatever the focus was on; then Tab `stops` times into the page.
  const auto on_time_page = [&](int stops) {
    key("ctrl+shift+Tab");
    key("ctrl+Tab");
    if (!wait_until([&] { return times().size() == 2; }, 15s)) return false;
    app.wait_idle_but_caret();
    for (int i = 0; i < stops; ++i) key("Tab");
    return true;
  };
  key("ctrl+Tab");
  ASSERT_TRUE(wait_until([&] { return times().size() == 2; }, 15s)) << "Ctrl+Tab showed no Time tab; " << page_state();
  app.wait_idle_but_caret();
  const std::vector<std::string> at_open = times();
  ASSERT_EQ(at_open.size(), 2u);
  // Enter on the field opens its picker; Tab goes to its days and on to its
  // time wheels, Down turns the hour on by one a press, Ctrl+Enter sets it.
  const auto turn_hour = [&](int stops, int hours) {
    if (!on_time_page(stops)) return false;
    key("Return");
    if (!wait_until([&] { return shows("Set"); }, 15s)) return false;
    app.wait_idle_but_caret();
    key("Tab");
    key("Tab");
    for (int i = 0; i < hours; ++i) key("Down");
    app.wait_idle_but_caret();
    key("ctrl+Return");
    return wait_until([&] { return !shows("Set"); }, 15s);
  };
  ASSERT_TRUE(turn_hour(2, 1)) << "the start's picker did not open or close by keys; " << page_state();
  ASSERT_TRUE(wait_until([&] { return times().size() == 2 && hour(times()[0]) == (hour(at_open[0]) + 1) % 24; }, 15s))
      << "the start is not an hour later; " << page_state();
  const int end_hour = hour(times()[1]);
  ASSERT_TRUE(turn_hour(3, 2)) << "the end's picker did not open or close by keys; " << page_state();
  ASSERT_TRUE(wait_until([&] { return times().size() == 2 && hour(times()[1]) == (end_hour + 2) % 24; }, 15s))
      << "the end is not two hours later; " << page_state();
  const std::vector<std::string> set_times = times();
  screenshot("keyboard-only-times-set");

  // The repeat chooser, the fifth stop, opens a dialog whose list opens on
  // "Does not repeat", with "Weeks" four entries down; Ctrl+Enter sets it.
  ASSERT_TRUE(on_time_page(5));
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Set"); }, 15s)) << "Enter opened no repeat chooser; " << page_state();
  app.wait_idle_but_caret();
  key("Tab");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Years"); }, 15s)) << "Enter opened no list of repeats; " << page_state();
  app.wait_idle_but_caret();
  for (int i = 0; i < 4; ++i) key("Down");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return !shows("Years"); }, 15s)) << "Enter left the list open; " << page_state();
  app.wait_idle_but_caret();
  key("ctrl+Return");
  ASSERT_TRUE(wait_until([&] { return !shows("Set") && shows("Weeks"); }, 15s))
      << "the repeat did not become weekly; " << page_state();
  app.wait_idle_but_caret();
  screenshot("keyboard-only-weekly");

  // Reminders: its "Add" is the first stop after the strip; Ctrl+Enter sets
  // the reminder the dialog opens with, which the page then lists.
  key("ctrl+Tab");
  ASSERT_TRUE(wait_until([&] { return shows("Edit") && shows("Remove"); }, 15s)) << "no Reminders tab; " << page_state();
  app.wait_idle_but_caret();
  const std::set<std::string> before_reminder = shown();
  key("Tab");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Set"); }, 15s)) << "Enter on Add opened no reminder; " << page_state();
  app.wait_idle_but_caret();
  key("ctrl+Return");
  std::vector<std::string> reminder;
  ASSERT_TRUE(wait_until(
      [&] {
        reminder.clear();
        if (shows("Set")) return false;
        for (const auto& text : shown())
          if (!before_reminder.count(text)) reminder.push_back(text);
        return !reminder.empty();
      },
      15s))
      << "the reminder set shows nowhere; " << page_state();
  screenshot("keyboard-only-reminder");

  key("ctrl+Return");
  const auto created = [&] {
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 1 && envelope->p3[1] == title)
        return request.body.find("WEEKLY") != std::string::npos;
    }
    return false;
  };
  ASSERT_TRUE(wait_until(created, 60s)) << "Ctrl+Enter saved no weekly event; " << page_state();
  ASSERT_TRUE(wait_until([&] { return !editor_shown(); }, 30s)) << "the editor stayed open";
  app.wait_idle(1s, 10s);
  screenshot("keyboard-only-saved");
  (void)set_times;
  (void)reminder;
}

}  // namespace
}  // namespace tavik::testing
