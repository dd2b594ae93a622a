// The program from the keyboard alone, as a user who cannot use a pointer
// meets it in `./scripts/run --local`: no pointer event is sent. Sign in
// with Tab and Enter, Tab to the month grid, move its selected day to next
// Tuesday with the arrows, add an event there with "n", a title and
// Ctrl+Enter, see it on the month, open the day's events again with Enter,
// come back to the month with Ctrl+2, and go through the app menu, whose
// entries Tab goes round while it is open, to Contacts and back; open and
// close the editor and the export dialog from the bottom bar with the focus
// coming back to their buttons, and open a notification. On the sign-in
// page "Forgot Password?" opens its dialog by keys, its field focused. A wrong password first shows "Login Failed", which
// Escape closes. Each key waits for what the window shows (the shown-text
// file), never for a fixed time.

#include <gtest/gtest.h>

#include <date/date.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/keyboard_sign_in.h"

namespace tavik::testing {
namespace {

class KeyboardOnlyWindowRun : public KeyboardSignInRun {
 protected:
  bool menu_shown() const { return shows("Sign Out"); }
  /// Tab along the top bar to the month grid: "n" opens "Add Event" there
  /// and on no other stop before it (buttons take no letters). Escape
  /// closes the untouched editor without asking; the focus is back on the grid.
  ::testing::AssertionResult tab_to_the_grid() {
    bool on_grid = false;
    for (int stop = 0; stop < 12 && !on_grid; ++stop) {
      key("Tab");
      key("n");
      on_grid = wait_until([&] { return editor_shown(); }, 3s);
    }
    if (!on_grid) return ::testing::AssertionFailure() << "Tab never reached the month grid; " << page_state();
    app.wait_idle_but_caret();
    key("Escape");
    if (!wait_until([&] { return !editor_shown(); }, 15s)) return ::testing::AssertionFailure() << "Escape left the editor open";
    return ::testing::AssertionSuccess();
  }
  /// Which of the page's `tabs` equally wide tabs its strip marks: the only
  /// one whose column holds the strip's coloured marks (the indicator under
  /// the shown tab, its label) where the others hold grey and white; none
  /// when no row of the window's top shows that.
  std::optional<int> selected_tab(int tabs) const {
    for (int dy = 60; dy < 260; ++dy) {
      std::optional<int> marked;
      bool plain = true;
      for (int k = 0; k < tabs && plain; ++k) {
        const Rgb p = pixel(width * (2 * k + 1) / (2 * tabs), dy);
        const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
        if (spread > 45 && !marked) {
          marked = k;
        } else if (spread > 25) {
          plain = false;
        }
      }
      if (plain && marked) return marked;
    }
    return std::nullopt;
  }
  /// The app menu by keys: Ctrl+F puts the focus in the top bar's search
  /// field, Shift+Tab on the menu button before it, and Enter opens the menu.
  bool open_menu_by_keys() {
    key("ctrl+f");
    key("shift+Tab");
    key("Return");
    if (!wait_until([&] { return menu_shown(); }, 15s)) return false;
    app.wait_idle(1s, 10s);
    return true;
  }
  /// From the open app menu: Down along it, then Enter on an entry: the menu
  /// closes, the page opens and the focus is back on the menu button, where
  /// Enter opens the menu again. The stops before an entry (the close
  /// button, the profile button once its picture is in) open nothing a user
  /// would mind, so it goes one Down further each time until `page_shown`.
  bool open_from_menu(const std::function<bool()>& page_shown) {
    for (int downs = 1; downs <= 8; ++downs) {
      if (!wait_until([&] { return menu_shown(); }, 15s)) return false;
      app.wait_idle(1s, 10s);
      for (int i = 0; i < downs; ++i) key("Down");
      key("Return");
      if (!wait_until([&] { return !menu_shown(); }, 15s)) return false;
      if (wait_until(page_shown, 10s)) return true;
      app.wait_idle(1s, 10s);
      key("Return");
    }
    return false;
  }
};

TEST_F(KeyboardOnlyWindowRun, SignInAndAddAnEventOnNextTuesdayWithKeysAlone) {
  ASSERT_TRUE(start_and_type_the_email_by_keys());
  // Past the password field and its eye, "Forgot Password?" is a stop:
  // Enter opens its dialog with the focus in its address field, which takes
  // what is typed; Escape closes it with the focus back on the link, where
  // Enter opens it again, and Shift+Tab, past the eye, goes back to the
  // password field.
  const auto reset_shown = [&] { return shows("Send Reset Link"); };
  for (int i = 0; i < 3; ++i) key("Tab");
  key("Return");
  ASSERT_TRUE(wait_until(reset_shown, 15s)) << "Enter on \"Forgot Password?\" opened no dialog; " << page_state();
  app.wait_idle_but_caret(3s);
  type("reset@tavik.cal");
  ASSERT_TRUE(wait_until([&] { return shows("reset@tavik.cal"); }, 10s)) << "the dialog's address field was not focused";
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !reset_shown(); }, 15s)) << "Escape left the dialog open";
  app.wait_idle_but_caret(3s);
  key("Return");
  ASSERT_TRUE(wait_until(reset_shown, 15s)) << "the focus did not come back to \"Forgot Password?\"";
  app.wait_idle_but_caret(3s);
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !reset_shown(); }, 15s)) << "Escape left the dialog open";
  app.wait_idle_but_caret(3s);
  key("shift+Tab");
  key("shift+Tab");
  // A wrong password first: Escape closes "Login Failed" and the focus is
  // back in the password field, which takes the right one.
  type("not the password");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Login Failed"); }, 60s)) << "a wrong password showed no \"Login Failed\"";
  // The logo behind the dialog never rests: a few seconds for the dialog to open.
  app.wait_idle_but_caret(3s);
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !shows("Login Failed"); }, 15s)) << "Escape left \"Login Failed\" open";
  type(printed["demo password"]);
  key("Return");
  ASSERT_TRUE(wait_until([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24) || survey_shown(); }, 90s))
      << "Enter did not sign in; " << page_state();
  ASSERT_TRUE(close_feature_survey());
  app.wait_idle(1s, 10s);

  ASSERT_TRUE(tab_to_the_grid());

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
  const auto menu_open = [&] { return menu_shown(); };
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
  ASSERT_TRUE(open_from_menu([&] { return shows("Contacts"); })) << "the menu's Contacts opened no Contacts page; " << page_state();
  app.wait_idle(1s, 10s);
  screenshot("keyboard-only-contacts");
  // Back to the month through the menu's Calendar.
  key("Return");
  ASSERT_TRUE(open_from_menu([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24); }))
      << "the menu's Calendar did not bring the month back; " << page_state();
  app.wait_idle(1s, 10s);

  // The bottom bar's dialogs by keys, from the menu button where the focus
  // came back: Shift+Tab goes back round the window's frame (its four
  // buttons) to "Add Event", the bar's last, and Tab on to "Export PDF"
  // before it. Escape closes each dialog with the focus back on the button
  // that opened it, where Enter opens it again.
  for (int i = 0; i < 5; ++i) key("shift+Tab");
  const auto reopens = [&](const char* what, const std::function<bool()>& open) -> ::testing::AssertionResult {
    for (int round = 0; round < 2; ++round) {
      key("Return");
      if (!wait_until(open, 30s)) {
        return ::testing::AssertionFailure() << (round == 0 ? "Enter opened no " : "the focus did not come back to open ")
                                             << what << "; " << page_state();
      }
      app.wait_idle_but_caret(5s);
      key("Escape");
      if (!wait_until([&] { return !open(); }, 15s)) return ::testing::AssertionFailure() << "Escape left " << what << " open";
      app.wait_idle(1s, 10s);
    }
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(reopens("the editor", [&] { return editor_shown(); }));
  key("shift+Tab");
  ASSERT_TRUE(reopens("the export dialog", [&] { return shows("Export calendars to PDF"); }));

  // A notification opened by keys: the bottom bar's bell, three stops before
  // "Export PDF", opens the page that lists them; Tab reaches its rows, past
  // the page's tabs, and Enter on a row opens it.
  for (int i = 0; i < 3; ++i) key("shift+Tab");
  key("Return");
  const bool on_bell = wait_until([&] { return shows("Mark all read"); }, 30s);
  ASSERT_TRUE(on_bell) << "Tab never reached the notifications; " << page_state();
  app.wait_idle(1s, 10s);
  bool opened = false;
  for (int stop = 0; stop < 6 && !opened; ++stop) {
    key("Tab");
    key("Return");
    opened = wait_until([&] { return shows("Mark Unread"); }, 3s);
  }
  ASSERT_TRUE(opened) << "no notification opened by keys; " << page_state();
  screenshot("keyboard-only-notification");
}

// The editor's every tab by keys alone: Ctrl+N opens "Add Event", a title
// is typed, Ctrl+Tab goes on to "Time", where Tab and Enter open the start's
// and the end's pickers and Down turns their hour wheels, and the repeat
// chooser takes "Weeks"; Ctrl+Tab on to "Reminders", whose "Add" sets a
// reminder; Ctrl+Enter saves a weekly event, which the month then shows at
// its start. From the month, Tab reaches the event's chip on its day and
// Enter opens its card, whose Edit reopens it for the whole series: the
// editor shows the start, end, weekly repeat and reminder that were set.
// Then the tabs of Contacts and Notifications, each reached from the app
// menu, switch by keys.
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
  // Enter on the field opens its picker with the focus on its first stop,
  // the month; Tab goes on to the time wheels beside it, their hour first:
  // Down turns the hour on by one a press, Ctrl+Enter sets it.
  const auto turn_hour = [&](int stops, int hours) {
    if (!on_time_page(stops)) return false;
    key("Return");
    if (!wait_until([&] { return shows("Set"); }, 15s)) return false;
    app.wait_idle_but_caret();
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

  // The repeat chooser, the fifth stop, opens a dialog with the focus on its
  // dropdown, whose list opens on "Does not repeat", with "Weeks" four
  // entries down; Ctrl+Enter sets it.
  ASSERT_TRUE(on_time_page(5));
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Set"); }, 15s)) << "Enter opened no repeat chooser; " << page_state();
  app.wait_idle_but_caret();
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
  // The month shows the event at its new start, on every week from it.
  ASSERT_TRUE(wait_until([&] { return shows_part(set_times[0].substr(set_times[0].size() - 5) + " Weekly"); }, 30s))
      << "the month shows no event at " << set_times[0] << "; " << page_state();
  screenshot("keyboard-only-saved");

  // Reopened from the month by keys alone. Tab reaches the grid; from the
  // selected day Tab goes along its chips, and Enter on a chip opens its
  // card, which Escape closes with the focus back on that chip, so the next
  // Tab goes on to the next one.
  ASSERT_TRUE(tab_to_the_grid());
  app.wait_idle(1s, 10s);
  const auto card_shown = [&] { return shows("Edit") && shows("Delete"); };
  bool card_of_event = false;
  for (int chip = 0; chip < 8 && !card_of_event; ++chip) {
    key("Tab");
    key("Return");
    ASSERT_TRUE(wait_until(card_shown, 15s)) << "Enter on the day's chip " << chip << " opened no card; " << page_state();
    app.wait_idle(1s, 10s);
    card_of_event = shows(title);
    if (card_of_event) break;
    key("Escape");
    ASSERT_TRUE(wait_until([&] { return !card_shown(); }, 15s)) << "Escape left the card open";
    app.wait_idle(1s, 10s);
  }
  ASSERT_TRUE(card_of_event) << "no chip of the day opened the event's card; " << page_state();
  screenshot("keyboard-only-card");
  // The card's first stop is its Edit, which asks how much of the series
  // to edit in the card's place: the chooser's dropdown takes the focus as
  // it shows, and Enter, with no Tab first, opens its list on "Only this
  // Event", "All Events in the Series" two down; Ctrl+Enter edits.
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Edit Recurring Event"); }, 15s)) << "Edit asked nothing; " << page_state();
  app.wait_idle_but_caret();
  screenshot("keyboard-only-scope");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("All Events in the Series"); }, 15s)) << "Enter listed no scopes; " << page_state();
  app.wait_idle_but_caret();
  key("Down");
  key("Down");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return !shows("Only this Event") && shows("All Events in the Series"); }, 15s))
      << "the whole series was not chosen; " << page_state();
  app.wait_idle_but_caret();
  key("ctrl+Return");
  ASSERT_TRUE(wait_until([&] { return shows("Edit Event") && shows(title); }, 60s)) << "no editor of the event; " << page_state();
  app.wait_idle_but_caret();
  screenshot("keyboard-only-reopened");
  // The reopened editor shows what was set: its Time tab the start and
  // end and the weekly repeat, its Reminders tab the reminder.
  key("ctrl+Tab");
  ASSERT_TRUE(wait_until([&] { return times() == set_times; }, 15s))
      << "the reopened start and end are not those set (" << set_times[0] << ", " << set_times[1] << "); "
      << page_state();
  EXPECT_TRUE(shows("Weeks")) << "the reopened event does not repeat weekly; " << page_state();
  app.wait_idle_but_caret();
  key("ctrl+Tab");
  ASSERT_TRUE(wait_until([&] { return shows("Remove"); }, 15s)) << "no Reminders tab; " << page_state();
  for (const auto& text : reminder) EXPECT_TRUE(wait_until([&] { return shows(text); }, 15s)) << text << "; " << page_state();
  screenshot("keyboard-only-reopened-reminder");
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !shows("Edit Event"); }, 15s)) << "Escape left the untouched editor open";
  app.wait_idle(1s, 10s);
  // The focus is back on the event's chip: Enter opens its card again.
  key("Return");
  ASSERT_TRUE(wait_until([&] { return card_shown() && shows(title); }, 15s))
      << "the focus did not come back to the event's chip; " << page_state();
  app.wait_idle(1s, 10s);
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !card_shown(); }, 15s)) << "Escape left the card open";
  app.wait_idle(1s, 10s);
  screenshot("keyboard-only-chip-again");

  // Contacts' tabs by keys: Ctrl+Tab from the page shows Requests and then
  // Safety, Ctrl+PageUp back to Requests, Ctrl+PageDown on to Safety, and
  // round from the last to the first; the strip marks the tab shown.
  ASSERT_TRUE(open_menu_by_keys()) << "Enter on the menu button opened no menu";
  ASSERT_TRUE(open_from_menu([&] { return shows("Requests") && shows("Safety"); }))
      << "the menu's Contacts opened no Contacts page; " << page_state();
  app.wait_idle(1s, 10s);
  ASSERT_EQ(selected_tab(3), 0) << "the Contacts page opened on another tab";
  struct Switch { const char* keys; int shown; };
  const Switch contacts[] = {{"ctrl+Tab", 1}, {"ctrl+Tab", 2}, {"ctrl+Prior", 1}, {"ctrl+Next", 2}, {"ctrl+Tab", 0}};
  for (const auto& step : contacts) {
    SCOPED_TRACE(step.keys);
    key(step.keys);
    EXPECT_TRUE(wait_until([&] { return selected_tab(3) == step.shown; }, 15s)) << page_state();
    app.wait_idle(1s, 10s);
  }
  key("ctrl+shift+Tab");
  ASSERT_TRUE(wait_until([&] { return selected_tab(3) == 2; }, 15s)) << "Ctrl+Shift+Tab did not go round back";
  app.wait_idle(1s, 10s);
  ASSERT_TRUE(wait_until([&] { return shows("Blocked And Muted (2)"); }, 15s)) << page_state();
  screenshot("keyboard-only-contacts-safety");

  // Notifications' two tabs the same way, from the app menu again.
  ASSERT_TRUE(open_menu_by_keys()) << "Enter on the menu button opened no menu";
  ASSERT_TRUE(open_from_menu([&] { return shows("System") && shows("Mark all read"); }))
      << "the menu's Notifications opened no Notifications page; " << page_state();
  app.wait_idle(1s, 10s);
  ASSERT_EQ(selected_tab(2), 0) << "the Notifications page opened on another tab";
  for (const auto& step : {Switch{"ctrl+Next", 1}, Switch{"ctrl+Prior", 0}, Switch{"ctrl+Tab", 1}}) {
    SCOPED_TRACE(step.keys);
    key(step.keys);
    EXPECT_TRUE(wait_until([&] { return selected_tab(2) == step.shown; }, 15s)) << page_state();
    app.wait_idle(1s, 10s);
  }
  screenshot("keyboard-only-notifications-system");
  // Opening a notification by keys waits for its rows to take the focus.
}

}  // namespace
}  // namespace tavik::testing
