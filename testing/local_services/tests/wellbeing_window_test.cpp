// The wellbeing page of `./scripts/run --local` in a real window: reached
// from the drawer, idle once loaded, and its "New Habit" button opening the
// preset dialog with its three pictures, which leads on to the custom habit
// dialog; its "History range" leading through "Manage habits" and a picked
// habit's "Edit" to "Habit Settings", and the open dialogs closing when the
// services end the session; the catalogue's Search and Timer and the
// check-in's "More options" doing what they say; answers given through the
// check-in dialog showing on the card and on the habit's month. Idle means
// no frame run and none drawn for five seconds.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// The pictures' colour families: a teal sky, a sunset, a night.
bool teal(const Rgb& p) { return p.g > p.r + 30 && p.b > p.r && p.g + 10 >= p.b; }
bool sunset(const Rgb& p) { return p.r > p.g + 30 && p.g > p.b; }
bool night(const Rgb& p) { return p.b > p.r + 30 && p.b > p.g + 20 && p.r < 120; }

const Rgb kPage = kWellbeingGround;
// A dialog's own ground.
const Rgb kDialog{251, 252, 253};

class WellbeingWindowRun : public LocalServicesWindowRun {
 protected:
  bool dimmed() const { return !pixel(60, 300).near(kPage, 6); }
  // The demo's habits have loaded: Walk's card, the first, shows its header.
  // Until then the page holds the "No Habits yet" panel, whose text and
  // ground the probes of cards and tabs would take for what they look for.
  bool habits_loaded() const { return pixel(kFirstHabitHeaderX, kFirstHabitHeaderY).near(kHabitHeader, 16); }

  // Share of a patch at a picture's lower left, clear of its caption and
  // drawing, whose pixels are of `family`.
  double share(int centre_y, const std::function<bool(const Rgb&)>& family) const {
    int hits = 0, all = 0;
    for (int dx = 300; dx <= 330; dx += 10) {
      for (int dy = centre_y + 15; dy <= centre_y + 35; dy += 5, ++all) hits += family(pixel(dx, dy));
    }
    return double(hits) / all;
  }

  // Walk's card, the first, shows its last four weeks a row each, Monday
  // first, ending with today: today's dot is the last one of the grid.
  std::optional<std::pair<int, int>> today_dot() const {
    constexpr int kCardColumns[] = {50, 104, 158, 211, 265, 319, 373};
    const Rgb card{251, 252, 253};
    for (int y : {346, 327}) {  // a fifth row unless today is a Sunday
      for (auto x = std::rbegin(kCardColumns); x != std::rend(kCardColumns); ++x) {
        if (!pixel(*x, y).near(card, 6)) return std::pair{*x, y};
      }
    }
    return std::nullopt;
  }

  // "Answer today" on Walk's card, then "Yes" in the check-in dialog's
  // "Yes / No" chooser, whose choices open above its field, clear of its
  // Set button. The dialog is probed in its left padding: its date line,
  // whose width changes with the day, runs through the middle. Save is left
  // to the caller.
  void choose_yes_for_today() {
    const auto checkin_shown = [&] { return dimmed() && pixel(262, 450).near(kDialog, 3); };
    // The card's left-hand button, 100 px in at any card width.
    ASSERT_TRUE(click_until(100, habit_card_buttons_y(), checkin_shown)) << "Answer today opened no check-in";
    const auto chooser_shown = [&] { return pixel(315, 500).near(kDialog, 3); };
    ASSERT_TRUE(click_until(414, 397, chooser_shown)) << "no yes/no chooser";
    ASSERT_TRUE(click_until(414, 478, [&] { return shows("No"); })) << "the chooser's choices did not open";
    click(414, 390);  // "Yes", the upper of the two
    const bool chosen = click_until(463, 525, [&] { return pixel(315, 500).near(Rgb{255, 255, 255}, 3); });
    screenshot("wellbeing-checkin-yes");
    ASSERT_TRUE(chosen) << "Set left the chooser open";
  }
  static constexpr int kSaveX = 512, kSaveY = 613;

  // The boxes above the catalogue's habit choice, top and bottom border rows
  // from the top down, read across the width of its list, which no card and
  // no button of the page or the dialog spans: the five rows of the open
  // list, over the catalogue's search field, or that field alone.
  std::vector<std::pair<int, int>> habit_list() const {
    constexpr int kChoiceTop = 540;
    std::vector<std::pair<int, int>> rows;
    for (const auto& box : form_boxes_at(414, 100, 0, std::chrono::milliseconds(0))) {
      if (box.second < kChoiceTop) rows.push_back(box);
    }
    return rows;
  }
};

// A day's dot once answered "Yes".
const Rgb kDone{0x5D, 0xAD, 0xEC};

TEST_F(WellbeingWindowRun, NewHabitShowsThreePicturesThenTheCustomHabitDialogAndIdleViewsDrawNothing) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The drawer's "Wellbeing" entry; the page's bar then shows "New Habit".
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";

  const FrameCounts page_idle = idle_frames(app);
  EXPECT_EQ(page_idle.host, 0) << "an idle wellbeing page runs no frames";
  EXPECT_EQ(page_idle.drawn, 0) << "an idle wellbeing page draws nothing";

  // "New Habit", right-aligned in the top bar.
  const auto pictures_shown = [&] {
    return share(332, teal) > 0.7 && share(444, sunset) > 0.7 && share(557, night) > 0.7;
  };
  const bool shown = click_until(width - 59, 63, pictures_shown);
  screenshot("wellbeing-new-habit");
  ASSERT_TRUE(shown) << "no preset pictures: " << share(332, teal) << " " << share(444, sunset) << " "
                     << share(557, night) << " (see screenshots/wellbeing-new-habit.png)";
  const FrameCounts dialog_idle = idle_frames(app);
  EXPECT_EQ(dialog_idle.host, 0) << "an idle dialog runs no frames";
  EXPECT_EQ(dialog_idle.drawn, 0) << "an idle dialog draws nothing";

  // "Add a custom habit" below the pictures: the pictures go, a dialog stays
  // over the dimmed page.
  const Rgb scrim = pixel(60, 300);
  const auto custom_shown = [&] {
    return share(332, teal) < 0.2 && share(444, sunset) < 0.2 && share(557, night) < 0.2 && pixel(60, 300).near(scrim, 4);
  };
  EXPECT_TRUE(click_until(414, 639, custom_shown)) << "the custom habit dialog did not replace the presets";
  screenshot("wellbeing-custom-habit");
  // The "On Colour" field's swatch shows its colour left of its line.
  const auto swatch_near = [&](int cx, int cy, const Rgb& colour) {
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        if (pixel(cx + dx, cy + dy).near(colour, 8)) return true;
    return false;
  };
  EXPECT_TRUE(swatch_near(321, 437, Rgb{0x5D, 0xAD, 0xEC})) << "no swatch (see screenshots/wellbeing-custom-habit.png)";
  // The dialog widens until "Main Colour (#EAF2FE)" fits on its line, and the
  // fields take that width: the field's right border lines up with the right
  // edge of "Save" below (a field left narrower cuts the line's end off).
  const auto right_edge = [&](int row) {
    const Rgb inside = pixel(470, row);  // inside the field, and inside "Save"
    int x = 470;
    while (x < 700 && pixel(x, row).near(inside, 5)) ++x;
    return x;
  };
  EXPECT_NEAR(right_edge(367), right_edge(704), 1) << "the colour field is narrower than the dialog "
                                                     "(see screenshots/wellbeing-custom-habit.png)";
  // The dialog's fill runs unbroken from its left border to its fields: no
  // line of the page shows through it.
  const Rgb fill = pixel(290, 353);
  for (int dx = 284; dx <= 299; ++dx) EXPECT_TRUE(pixel(dx, 353).near(fill, 2)) << "a line in the dialog at x " << dx;
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return pixel(60, 300).near(Rgb{247, 251, 254}, 6); }, 30s)) << "Escape left the dialog";

  // The bar's section choices: "New Habit" opens the dialog of the shown
  // section, never the presets again. The page is probed below the
  // sections' rows: a journal day's title, written out in words, reaches
  // across the spot the habits are probed at.
  const auto section_clear = [&] { return pixel(60, 700).near(Rgb{247, 251, 254}, 6); };
  // A section's dialog opens with the focus in its first text, whose blue
  // ring may cross one of a patch's five rows: pictures fill far more.
  const auto section_dialog = [&] {
    return !section_clear() && share(332, teal) < 0.3 && share(444, sunset) < 0.3 && share(557, night) < 0.3;
  };
  for (const auto& [x, name] : {std::pair{221, "wellbeing-three-good-things"}, std::pair{355, "wellbeing-affirmations"}}) {
    click(x, 63);
    driven->wait_idle();  // the section is shown
    const bool opened = click_until(width - 59, 63, section_dialog);
    screenshot(name);
    EXPECT_TRUE(opened) << "no dialog for " << name << ": " << share(332, teal) << " " << share(444, sunset) << " "
                        << share(557, night) << " " << section_clear();
    run_command("xdotool key Escape");
    EXPECT_TRUE(wait_until(section_clear, 30s)) << name;
  }

  // Back on the habits, a card's "View Habit" opens the habit's month, which
  // is idle once shown. Cards are 280 to 440 px wide after the list's 16 px
  // inset: 266 px in is on the first card's right-hand button at any width.
  click(103, 63);
  driven->wait_idle();  // the habits are shown
  const Rgb banner = pixel(100, 150);
  const bool detail = click_until(266, habit_card_buttons_y(), [&] { return !pixel(100, 150).near(banner, 6); });
  screenshot("wellbeing-habit-detail");
  ASSERT_TRUE(detail) << "View Habit did not open the habit's page";
  const FrameCounts detail_idle = idle_frames(app);
  EXPECT_EQ(detail_idle.host, 0) << "an idle habit page runs no frames";
  EXPECT_EQ(detail_idle.drawn, 0) << "an idle habit page draws nothing";
}

TEST_F(WellbeingWindowRun, HistoryRangeLeadsToHabitSettingsAndEndingTheSessionClosesTheDialogs) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";

  // "History range", left of "New Habit": Today, Week and Month on a row,
  // "Manage habits" under them, each as wide as its label.
  const auto dialog_at = [&](int dx, int dy) { return pixel(dx, dy).near(kDialog, 3); };
  const auto ranges_shown = [&] { return dimmed() && dialog_at(414, 420) && dialog_at(414, 455); };
  const bool ranges = click_until(660, 63, ranges_shown);
  screenshot("wellbeing-history-range");
  ASSERT_TRUE(ranges) << "no history range choices (see screenshots/wellbeing-history-range.png)";
  const FrameCounts ranges_idle = idle_frames(app);
  EXPECT_EQ(ranges_idle.host, 0) << "the idle range choices run no frames";
  EXPECT_EQ(ranges_idle.drawn, 0) << "the idle range choices draw nothing";

  // "Manage habits" opens the catalogue, wider than the choices, with its
  // first page of habits listed.
  const auto catalogue_shown = [&] { return dialog_at(614, 400) && dialog_at(614, 580); };
  const bool catalogue = click_until(414, 538, catalogue_shown);
  ASSERT_TRUE(catalogue) << "Manage habits did not open the catalogue";
  // The habit choice appears once the page is in, under the instruction's
  // two lines.
  ASSERT_TRUE(wait_until([&] { return pixel(414, 562).near(Rgb{255, 255, 255}, 3); }, 30s)) << "no habit choice";
  screenshot("wellbeing-catalogue");
  const FrameCounts catalogue_idle = idle_frames(app);
  EXPECT_EQ(catalogue_idle.host, 0) << "the idle catalogue runs no frames";
  EXPECT_EQ(catalogue_idle.drawn, 0) << "the idle catalogue draws nothing";

  // The habit choice lists Walk, Read, Water, Mood and Meditate above it,
  // clear of the dialog's buttons; "Mood" is picked, then "Edit".
  ASSERT_TRUE(click_until(414, 562, [&] { return habit_list().size() >= 5; })) << "the habit list did not open";
  screenshot("wellbeing-catalogue-habits");
  const auto shown_rows = habit_list();
  const auto mood = shown_rows.at(shown_rows.size() - 2);
  click(414, (mood.first + mood.second) / 2);
  ASSERT_TRUE(wait_until([&] { return habit_list().size() < 5; }, 30s)) << "picking a habit left the list open";

  // "Habit Settings" is taller and narrower than the catalogue it replaces.
  const auto settings_shown = [&] {
    return dialog_at(414, 235) && dialog_at(414, 745) && !dialog_at(230, 500) && dimmed();
  };
  const bool settings = click_until(561, 611, settings_shown);
  screenshot("wellbeing-habit-settings");
  ASSERT_TRUE(settings) << "Edit did not open Habit Settings (see screenshots/wellbeing-habit-settings.png)";
  // Its name field holds the picked habit's title: text strokes on white.
  int strokes = 0;
  for (int dx = 285; dx <= 325; ++dx) strokes += pixel(dx, 288).r < 200;
  EXPECT_GT(strokes, 3) << "the name field is empty";
  // Its main colour field shows a swatch of the habit's green.
  EXPECT_TRUE(pixel(298, 381).near(Rgb{0x2E, 0x7D, 0x32}, 12)) << "no colour swatch";
  // Habit Settings opens with the focus in its name field: idle, it draws
  // nothing but that caret's blinks.
  EXPECT_TRUE(app.wait_idle_but_caret()) << "idle Habit Settings draw more than the caret's blinks";

  // The services end every session: the application is signed out and no
  // dialog stays over the sign-in page.
  const auto services = group_members(app.group, "tavik-local-ser");
  ASSERT_EQ(services.size(), 1u) << "no local services process";
  ASSERT_EQ(::kill(services[0], SIGUSR1), 0);
  const bool closed = wait_until([&] { return !dimmed() && pixel(60, 700).near(kPage, 6); }, 60s);
  screenshot("wellbeing-session-ended");
  EXPECT_TRUE(closed) << "a dialog outlived the session (see screenshots/wellbeing-session-ended.png)";
}

// The catalogue's Search lists only the habits whose title holds the typed
// text; its Timer opens the picked habit's timer; and "More options" of
// that habit's check-in offers the day's status.
TEST_F(WellbeingWindowRun, CatalogueSearchAndTimerActAndMoreOptionsOffersTheDayStatus) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return habits_loaded(); }, 60s)) << "the habits did not load";
  // Water's card counts its week's good days on every day of the week, the
  // week's last day (Sunday) too.
  const auto week_counted = [&] {
    for (const std::string& text : shown())
      if (text.ends_with(" / 5 this week") && !text.starts_with("Not loaded")) return true;
    return false;
  };
  EXPECT_TRUE(wait_until(week_counted, 30s)) << "Water's card shows no count for its week";

  // "History range", then its "Manage habits".
  ASSERT_TRUE(click_until(660, 63, [&] { return shows("Manage habits") && dimmed(); })) << "no range choices";
  const std::string choose = "Choose a habit on this page, then Edit. Search starts again from the first page.";
  ASSERT_TRUE(click_until(414, 538, [&] { return shows(choose); })) << "Manage habits did not open the catalogue";

  // A text no habit's title holds, then "Search": the page lists none.
  click(414, 418);
  run_command("xdotool type --delay 60 zzz");
  const bool none = click_until(365, 611, [&] { return shows("No habits yet"); });
  screenshot("wellbeing-catalogue-search");
  ASSERT_TRUE(none) << "Search did not list anew (see screenshots/wellbeing-catalogue-search.png)";
  // The text cleared and "Search" again: all five habits are back, and
  // Meditate, the last, is picked.
  click(414, 418);
  run_command("xdotool key --delay 60 BackSpace BackSpace BackSpace");
  ASSERT_TRUE(click_until(365, 611, [&] { return !shows("No habits yet"); })) << "the second Search listed nothing";
  driven->wait_idle_but_caret();
  ASSERT_TRUE(click_until(414, 561, [&] { return habit_list().size() >= 5; })) << "the habit list did not open";
  const auto meditate = habit_list().back();
  click(414, (meditate.first + meditate.second) / 2);
  ASSERT_TRUE(wait_until([&] { return habit_list().size() < 5; }, 30s)) << "picking a habit left the list open";

  // "Timer": the timer dialog of the picked habit replaces the catalogue.
  const bool timer = click_until(462, 611, [&] { return shows("Timer") && shows("Refresh") && !shows(choose); });
  screenshot("wellbeing-catalogue-timer");
  ASSERT_TRUE(timer) << "Timer opened nothing (see screenshots/wellbeing-catalogue-timer.png)";
  // Its body, once the habit is loaded: the stopwatch it offers.
  EXPECT_TRUE(wait_until([&] { return shows("Stopwatch"); }, 30s)) << "the timer has no body";
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 30s)) << "Escape left the timer open";

  // Meditate's card, the fifth, at the foot of the window: "Answer today",
  // then "More options".
  ASSERT_TRUE(click_until(112, habit_card_buttons_y(2), [&] { return shows("More options"); })) << "no check-in for Meditate";
  ASSERT_FALSE(shows("Fewer options"));
  // The button says what a second press does; the answers, listed by the
  // picker that the dialog's top row opens, now offer the day's status too.
  const bool more = click_until(414, 583, [&] { return shows("Fewer options"); });
  ASSERT_TRUE(more) << "More options did nothing";
  ASSERT_TRUE(click_until(414, 375, [&] { return shows("Set"); })) << "no answer picker";
  const bool status = click_until(414, 477, [&] { return shows("Day status"); });
  screenshot("wellbeing-meditate-checkin");
  EXPECT_TRUE(status) << "no day status among the answers (see screenshots/wellbeing-meditate-checkin.png)";
}

// An answer saved through the check-in dialog shows on the habit's card
// once the service has recorded it: the service works out the day anew.
TEST_F(WellbeingWindowRun, AnsweringTodayFillsItsDayOnceRecorded) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return habits_loaded(); }, 60s)) << "the habits did not load";

  // Today's dot is open: the demo's Walk was not done on the day the
  // services were seeded.
  std::optional<std::pair<int, int>> today;
  wait_until([&] { return (today = today_dot()).has_value(); }, 30s);
  screenshot("wellbeing-checkin-before");
  ASSERT_TRUE(today) << "no dots on Walk's card (see screenshots/wellbeing-checkin-before.png)";
  const auto [tx, ty] = *today;
  ASSERT_FALSE(pixel(tx, ty).near(kDone, 12)) << "today is answered already";
  choose_yes_for_today();
  if (HasFatalFailure()) return;

  // "Save": the dialog closes once the write is recorded, and the reply's
  // day shows filled.
  click(kSaveX, kSaveY);
  const bool filled = wait_until([&] { return !dimmed() && pixel(tx, ty).near(kDone, 12); }, 60s);
  screenshot("wellbeing-checkin-saved");
  EXPECT_TRUE(filled) << "the saved answer does not show (see screenshots/wellbeing-checkin-saved.png)";
}

// An answer whose put the services stored but whose reply never came, the
// application killed with SIGKILL while waiting for it: the restarted
// application's outbox sends it again, the services know the operation,
// and the day shows answered, and stays answered in the services for a
// fresh sign-in.
TEST_F(WellbeingWindowRun, AnAnswerSavedBeforeTheApplicationWasKilledShowsAfterARestart) {
  hold_answers_of({"HAPI_PutWellbeingHabitLog"});
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return habits_loaded(); }, 60s)) << "the habits did not load";
  std::optional<std::pair<int, int>> today;
  wait_until([&] { return (today = today_dot()).has_value(); }, 30s);
  ASSERT_TRUE(today) << "no dots on Walk's card";
  ASSERT_FALSE(pixel(today->first, today->second).near(kDone, 12)) << "today is answered already";
  choose_yes_for_today();
  if (HasFatalFailure()) return;

  // Save, then the kill while the services hold the stored put's answer.
  const Hold hold = arm("HAPI_PutWellbeingHabitLog");
  click(kSaveX, kSaveY);
  ASSERT_TRUE(wait_until([&] { return hold.arrived(); }, 60s)) << "the answer's put never reached the services";
  for (pid_t pid : group_members(app.group, "tavikcal")) ::kill(pid, SIGKILL);
  hold.release();
  ASSERT_TRUE(wait_until([&] { return ::waitpid(app.group, nullptr, WNOHANG) == app.group; }, 60s));
  app.group = -1;

  // Both again: the remembered session, the outbox sends the put again.
  start();
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  app.wait_idle();
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page after the restart";
  ASSERT_TRUE(wait_until([&] { return habits_loaded(); }, 60s)) << "the habits did not load after the restart";
  const auto [tx, ty] = *today;
  const bool resent = wait_until([&] {
    int puts = 0;
    for (const auto& call : journaled_calls()) puts += call.envelope.req == "HAPI_PutWellbeingHabitLog";
    return puts >= 2;
  }, 60s);
  EXPECT_TRUE(resent) << "the outbox did not send the answer again";
  const bool filled = wait_until([&] { return !dimmed() && pixel(tx, ty).near(kDone, 12); }, 60s);
  screenshot("wellbeing-answer-after-kill");
  EXPECT_TRUE(filled) << "the recovered answer does not show (see screenshots/wellbeing-answer-after-kill.png)";

  // The services hold that day's answer: a fresh start of theirs (as a
  // fresh sign-in from another data folder reads it) finds the entry.
  ASSERT_TRUE(app.stop());
  LocalServicesOptions options;
  options.database = (dir / "state" / "tavik-local-services" / "state.sqlite").string();
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  // The answer's entry as the application put it.
  nlohmann::json put;
  for (const auto& call : journaled_calls()) {
    if (call.envelope.req != "HAPI_PutWellbeingHabitLog" || call.envelope.p3.size() != 5) continue;
    const auto payload = nlohmann::json::parse(call.envelope.p3[4], nullptr, false);
    if (payload.is_object() && payload.contains("entry") && payload["entry"].is_object()) put = payload["entry"];
  }
  ASSERT_TRUE(put.is_object()) << "no answer's put was journaled";
  const auto without_version = [](nlohmann::json entry) {
    entry.erase("version");
    entry.erase("deleted");
    return entry;
  };
  bool held = false;
  const FakeWellbeingModel model = services->wellbeing->model();
  for (const auto& record : model.records()) {
    if (record.kind != "entry" || record.uuid != put.value("uuid", "") || record.deleted) continue;
    held = without_version(nlohmann::json::parse(record.body, nullptr, false)) == without_version(put);
  }
  EXPECT_TRUE(held) << "the services lost the answer " << put.dump();
}

// The habit page's month grid: a day's mark sits below its number, seven
// columns of days and up to six rows.
constexpr int kGridColumns[] = {95, 201, 307, 414, 520, 626, 732};
constexpr int kFirstMarkRow = 237, kRowStep = 76;

bool done_mark(const Rgb& p) { return p.b > p.r + 80 && p.b > 200; }
bool open_mark(const Rgb& p) { return p.r > 200 && std::abs(p.r - p.b) < 12 && p.r < 235; }

TEST_F(WellbeingWindowRun, TheHabitPageIsTitledAndAYesOnAPastDayMarksItsCellDone) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  // The bar's title between its actions: "Wellbeing", then the habit's.
  const auto title_ink = [&](int from_x, int to_x) {
    int dark = 0;
    for (int x = from_x; x < to_x; x += 2) {
      for (int y = 50; y < 78; y += 2) dark += pixel(x, y).r < 120;
    }
    return dark;
  };
  EXPECT_TRUE(wait_until([&] { return title_ink(440, 580) > 10; }, 30s)) << "no title on the wellbeing page's bar";
  const Rgb banner = pixel(100, 150);
  // The first card's "View Habit" (see above for why 266 px in).
  ASSERT_TRUE(click_until(266, habit_card_buttons_y(), [&] { return !pixel(100, 150).near(banner, 6); }))
      << "View Habit did not open";
  EXPECT_TRUE(wait_until([&] { return title_ink(360, 470) > 10; }, 30s)) << "no habit title on the habit page's bar";

  // A mark's colour: a done or an open pixel near its centre (a mark is a
  // small dot), else the centre's.
  const auto mark = [&](int x, int y) {
    std::optional<Rgb> open;
    for (int dx = -2; dx <= 2; ++dx) {
      for (int dy = -2; dy <= 2; ++dy) {
        const Rgb p = pixel(x + dx, y + dy);
        if (done_mark(p)) return p;
        if (open_mark(p)) open = p;
      }
    }
    return open.value_or(pixel(x, y));
  };
  // An open (missed) day before today: today is the month's last marked
  // day, so only an open mark followed by another mark qualifies. Without
  // one this month, the month before has only past days.
  const auto past_open_day = [&](bool month_before) -> std::optional<std::pair<int, int>> {
    std::vector<std::pair<int, int>> marked, open;
    for (int row = 0; row < 6; ++row) {
      for (int x : kGridColumns) {
        const int y = kFirstMarkRow + row * kRowStep;
        const Rgb p = mark(x, y);
        if (!done_mark(p) && !open_mark(p)) continue;
        marked.emplace_back(x, y);
        if (open_mark(p)) open.emplace_back(x, y);
      }
    }
    for (const auto& day : open) {
      if (month_before || day != marked.back()) return day;
    }
    return std::nullopt;
  };
  driven->wait_idle();  // the habit's month is loaded and drawn
  auto day = past_open_day(false);
  if (!day) {
    click(56, 124);  // the month before
    driven->wait_idle();
    day = past_open_day(true);
  }
  screenshot("wellbeing-habit-month-before-answer");
  ASSERT_TRUE(day) << "no open past day on the habit's page";
  const auto [mx, my] = *day;
  ASSERT_FALSE(done_mark(mark(mx, my)));

  // The day's check-in: "Yes / No" opens its picker over the dialog, whose
  // margin dims; the picker's list of "Yes" and "No" opens above its field,
  // leaving "Set" free; "Set" closes the picker, "Save" the check-in.
  const Rgb ground = pixel(60, 800);
  ASSERT_TRUE(click_until(mx, my - 30, [&] { return !pixel(60, 800).near(ground, 6); })) << "no check-in dialog";
  // The picker dims the dialog's margin. A tap the dialog takes before it
  // is ready is tried again.
  const auto bright = [](const Rgb& p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  const auto picker_open = [&] { return !bright(pixel(265, 460)); };
  const auto list_open = [&] { return picker_open() && shows("No"); };
  ASSERT_TRUE(wait_until([&] { return !picker_open(); }, 30s)) << "the check-in did not settle";
  ASSERT_TRUE(click_until(414, 397, picker_open, 5)) << "no answer picker";
  screenshot("wellbeing-check-in-picker");
  ASSERT_TRUE(click_until(414, 478, list_open, 5)) << "no list of answers";
  ASSERT_TRUE(click_until(414, 390, [&] { return picker_open() && !shows("No"); })) << "\"Yes\" was not chosen";
  screenshot("wellbeing-check-in-yes");
  ASSERT_TRUE(click_until(463, 525, [&] { return !picker_open(); })) << "the picker stayed";
  const bool closed = click_until(512, 613, [&] { return pixel(60, 800).near(ground, 6); });
  const bool marked = wait_until([&] { return done_mark(mark(mx, my)); }, 60s);
  screenshot("wellbeing-habit-month-after-answer");
  EXPECT_TRUE(closed) << "the check-in stayed open";
  const Rgb after = mark(mx, my);
  EXPECT_TRUE(marked) << "the answered day's mark is " << after.r << "," << after.g << "," << after.b;

  // The month's title opens the date dialog over the dimmed page.
  const bool picker = click_until(width / 2, 117, [&] { return !pixel(60, 800).near(ground, 6); });
  screenshot("wellbeing-habit-month-picker");
  EXPECT_TRUE(picker) << "the month title opened no date dialog";
}

// A tap on a day of the journal opens that day's reflection over the
// dimmed page. The "Month" range lists the days of this month the demo
// account wrote about; the first row is the earliest of them.
TEST_F(WellbeingWindowRun, ATapOnAJournalDayOpensItsReflection) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return habits_loaded(); }, 60s)) << "the habits did not load";
  const auto page_clear = [&] { return pixel(60, 800).near(kPage, 6); };

  // The journal card's row of days: a month has at least 28 marks, today's
  // range only one.
  const auto mark_at = [&](int x, int y) {
    for (int dx = -4; dx <= 4; ++dx)
      for (int dy = -4; dy <= 4; ++dy)
        if (pixel(x + dx, y + dy).r < 200) return true;
    return false;
  };
  // Past the marks the journal card leaves the page blank, where the
  // habits' second card column has its header.
  const auto blank_right = [&] { return pixel(600, 206).near(Rgb{247, 251, 254}, 6); };
  const auto journal_shown = [&] { return mark_at(34, 206) && blank_right(); };
  ASSERT_TRUE(click_until(221, 63, journal_shown)) << "not on the journal";
  // "History range", left of "New Habit", then its "Month".
  ASSERT_TRUE(click_until(width - 180, 63, [&] { return !page_clear(); })) << "no range dialog";
  const auto month_shown = [&] { return page_clear() && mark_at(492, 206) && blank_right(); };
  const bool month = click_until(514, 490, month_shown);
  screenshot("wellbeing-journal-month");
  ASSERT_TRUE(month) << "the month's days were not listed (see screenshots/wellbeing-journal-month.png)";

  // The reflection dialog reaches up to the journal card, well above where
  // the range dialog stood; its top right is blank.
  const auto bright = [](const Rgb& p) { return p.r > 240 && p.g > 240 && p.b > 240; };
  const auto reflection_open = [&] { return !page_clear() && bright(pixel(510, 164)); };
  ASSERT_FALSE(reflection_open());
  const bool opened = click_until(414, 305, reflection_open);
  screenshot("wellbeing-journal-reflection");
  EXPECT_TRUE(opened) << "the day's reflection did not open (see screenshots/wellbeing-journal-reflection.png)";
}

// A day as the journal and its dialog write it in English: "Monday, 28
// December 2026", `back` days before today in the demo account's zone.
std::string day_label(int back) {
  using namespace std::chrono;
  static const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const sys_days day = sys_days{days(demo_today())} - days(back);
  const year_month_day ymd{day};
  return std::string(kWeekdays[weekday(day).c_encoding()]) + ", " + std::to_string(unsigned(ymd.day())) + " " +
         kMonths[unsigned(ymd.month()) - 1] + " " + std::to_string(int(ymd.year()));
}

// The journal's "Week" is the seven days ending today, so it lists
// yesterday's entry; and a day picked in an entry shows that day's own
// words, not those of the day it opened on.
TEST_F(WellbeingWindowRun, TheJournalsWeekEndsTodayAndAPickedDayShowsItsOwnWords) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  ASSERT_TRUE(wait_until([&] { return habits_loaded(); }, 60s)) << "the habits did not load";

  // The journal opens on today alone: its range reads as today, once.
  const std::string today = day_label(0);
  ASSERT_TRUE(click_until(221, 63, [&] { return shows("Three Good Things") && shows(today); })) << "not on the journal";
  EXPECT_FALSE(shows(today + " – " + day_label(-1))) << "Today's range reached into tomorrow";
  // "History range", left of "New Habit", then its "Week".
  ASSERT_TRUE(click_until(width - 180, 63, [&] { return dimmed() && shows("Week"); })) << "no range dialog";
  const std::string week = day_label(6) + " – " + today;
  const bool chosen = click_until(414, 490, [&] { return shows(week); });
  screenshot("wellbeing-journal-week");
  ASSERT_TRUE(chosen) << "Week did not read " << week << " (see screenshots/wellbeing-journal-week.png)";
  EXPECT_TRUE(shows(day_label(1))) << "yesterday's entry is not listed";
  EXPECT_TRUE(shows(day_label(6))) << "the entry of six days ago is not listed";

  // The first row is the earliest day, six days ago; its entry opens, and
  // another day picked in its date field shows that day's words.
  const bool opened = click_until(414, 305, [&] { return shows("A walk by the river"); });
  screenshot("wellbeing-journal-entry");
  ASSERT_TRUE(opened) << "the earliest entry did not open (see screenshots/wellbeing-journal-entry.png)";
  // The date field, at the dialog's top, opens the day picker on the
  // entry's month, six weeks of seven days, Monday first.
  const bool picker = click_until(414, 218, [&] { return shows("Set"); });
  screenshot("wellbeing-journal-picker");
  ASSERT_TRUE(picker) << "the date field opened no picker (see screenshots/wellbeing-journal-picker.png)";
  using namespace std::chrono;
  const sys_days yesterday = sys_days{days(demo_today())} - days(1);
  const year_month_day picked{yesterday};
  // The picker opens on the entry's month; its title names that month's
  // year, the year before yesterday's on the first days of January.
  const year_month_day entry{yesterday - days(5)};
  if (entry.month() != picked.month()) {
    const std::string month_title = [&] {
      for (const auto& t : shown())
        if (t.find(std::to_string(int(entry.year()))) != std::string::npos && t.size() < 10) return t;
      return std::string();
    }();
    ASSERT_TRUE(click_until(506, 362, [&] { return !month_title.empty() && !shows(month_title); })) << "no next month";
  }
  const unsigned first_column = weekday(sys_days{picked.year() / picked.month() / 1}).iso_encoding() - 1;
  const unsigned cell = first_column + unsigned(picked.day()) - 1;
  click(266 + 48 * int(cell % 7), 426 + 32 * int(cell / 7));
  // "Set": the entry shows yesterday's own words in place of the other day's.
  const bool loaded = click_until(522, 643, [&] {
    return !shows("Set") && shows("Coffee with Mara on the balcony") && !shows("A walk by the river");
  });
  screenshot("wellbeing-journal-picked");
  EXPECT_TRUE(loaded) << "the picked day kept the other day's words (see screenshots/wellbeing-journal-picked.png)";
  EXPECT_TRUE(shows(day_label(1))) << "the field does not show the picked day";
}

// The habit card's gear opens the habit's settings; the affirmation editor
// adds a delivery time and switches automation on, which the service
// records; and the second demo account, signed in afterwards, sees none of
// the demo account's habits.
TEST_F(WellbeingWindowRun, TheGearAndAffirmationsWorkAndTheSecondAccountHasNoneOfTheFirstsHabits) {
  start();
  ASSERT_TRUE(printed.count("second demo e-mail") && printed.count("second demo password"));
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";

  // Habit headers' green across the cards' header band.
  const auto green_headers = [&] {
    int hits = 0;
    for (int x = 30; x < width - 30; x += 20) hits += pixel(x, kFirstHabitHeaderY).near(kHabitHeader, 20);
    return hits;
  };
  ASSERT_TRUE(wait_until([&] { return green_headers() > 5; }, 60s)) << "the demo's habits are not shown";

  // The first card's gear: "Habit Settings" with the habit's name.
  const auto dialog_at = [&](int dx, int dy) { return pixel(dx, dy).near(kDialog, 3); };
  const auto settings_shown = [&] {
    return dimmed() && dialog_at(414, 235) && dialog_at(414, 745) && !dialog_at(230, 500);
  };
  const bool settings = click_until(389, 214, settings_shown);
  screenshot("wellbeing-gear-settings");
  ASSERT_TRUE(settings) << "the gear opened no Habit Settings (see screenshots/wellbeing-gear-settings.png)";
  int strokes = 0;
  for (int dx = 285; dx <= 325; ++dx) strokes += pixel(dx, 288).r < 200;
  EXPECT_GT(strokes, 3) << "the name field is empty";
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 30s)) << "Escape left Habit Settings open";

  // Affirmations: "Edit" opens the editor; its delivery times' "Add", the
  // automation switch, then "Save".
  click(355, 63);
  driven->wait_idle();
  const auto editor_shown = [&] { return dimmed() && dialog_at(262, 486) && dialog_at(262, 150); };
  ASSERT_TRUE(click_until(400, 309, editor_shown)) << "no affirmation editor";
  // The editor holds the focus in its affirmation text, whose caret blinks.
  driven->wait_idle_but_caret();
  screenshot("wellbeing-affirmations-editor");
  click(341, 789);
  driven->wait_idle_but_caret();
  click(285, 89);
  driven->wait_idle_but_caret();
  screenshot("wellbeing-affirmations-enabled");
  click(512, 909);
  const auto automation_sent = [&]() -> std::optional<nlohmann::json> {
    for (const auto& request : journaled_requests()) {
      if (request.path.find("HAPI_SetMyAffirmationAutomation") == std::string::npos) continue;
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (!envelope || envelope->p3.size() < 5) continue;
      const auto payload = nlohmann::json::parse(envelope->p3[4], nullptr, false);
      if (payload.is_object() && payload.contains("automation")) return payload["automation"];
    }
    return std::nullopt;
  };
  ASSERT_TRUE(wait_until([&] { return automation_sent().has_value(); }, 60s))
      << "the service saw no automation (see screenshots/wellbeing-affirmations-enabled.png)";
  const nlohmann::json automation = *automation_sent();
  EXPECT_EQ(automation.value("enabled", false), true) << automation.dump();
  ASSERT_TRUE(automation.contains("reminders") && automation["reminders"].is_array());
  EXPECT_EQ(automation["reminders"].size(), 1u) << automation.dump();
  EXPECT_TRUE(wait_until([&] { return !dimmed(); }, 30s)) << "the editor stayed open";

  // The second account, in a window of its own against the same services.
  ASSERT_TRUE(app.stop()) << "the first command did not end";
  LocalAppRun other;
  other.dir = dir / "home-second";
  other.start(dir / "state");
  driven = &other;
  ASSERT_TRUE(find_window(other)) << "no second window";
  ASSERT_TRUE(sign_in(printed["second demo e-mail"], printed["second demo password"]));
  const bool reached = open_wellbeing_page();
  other.wait_idle(2s, 60s);
  screenshot("wellbeing-second-account");
  ASSERT_TRUE(reached) << "the second account reached no wellbeing page (see screenshots/wellbeing-second-account.png)";
  // Its page has loaded: the status row under the banner says, in dark
  // text, that there are no habits yet.
  const auto status_text = [&] {
    int dark = 0;
    for (int x = 30; x < 270; x += 2) {
      for (int y = 200; y <= 214; y += 2) dark += pixel(x, y).r < 150;
    }
    return dark;
  };
  EXPECT_TRUE(wait_until([&] { return status_text() > 10; }, 30s)) << "no status row on the second account's page";
  EXPECT_EQ(green_headers(), 0) << "the second account shows habits (see screenshots/wellbeing-second-account.png)";
  EXPECT_TRUE(other.stop());
  driven = &app;
}

}  // namespace
}  // namespace tavik::testing
