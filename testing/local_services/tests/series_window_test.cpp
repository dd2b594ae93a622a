// A repeating event through `./scripts/run --local`, as a user meets it on
// the month page: a weekly event made with "+" shows on every week at once,
// and each change to it (one occurrence, this and the following ones, the
// whole series deleted) shows in the month without a restart, and deleting
// all of a series that "this and following" split says that the part split
// off stays, also when the program was restarted between the split and the
// deletion. Cells are
// compared with themselves before and after each step, and an edited
// occurrence's cell with how it was before the series; what the window says
// is read from the texts of its last frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

using Cells = std::vector<std::vector<std::uint32_t>>;  // by row * 7 + column

// The start of what the window says when the deleted part of a split
// series leaves the other (a long text may be shown wrapped).
constexpr const char* kOtherPartStays = "Only this part of the series was deleted.";

class SeriesWindowRun : public LocalServicesWindowRun {
 protected:
  int row_height() const { return (kMonthGridBottom - kMonthGridTop) / kMonthRows; }
  int column_width() const { return width / kMonthColumns; }
  // A cell below its day number, inset from its borders.
  std::vector<std::uint32_t> cell(int row, int column) const {
    return display->grab(x(column * column_width() + 4), y(kMonthGridTop + row * row_height() + 20), column_width() - 8,
                         row_height() - 24);
  }
  Cells grid() const {
    Cells out;
    for (int row = 0; row < kMonthRows; ++row) {
      for (int column = 0; column < kMonthColumns; ++column) out.push_back(cell(row, column));
    }
    return out;
  }
  // The grid once the window drew nothing for two seconds (a load or a sync
  // may still be landing, and whatever lands is drawn).
  Cells settled() const {
    driven->wait_idle(2s, 60s);
    return grid();
  }
  bool says(const std::string& start) const {
    for (const std::string& text : shown()) {
      if (text.starts_with(start)) return true;
    }
    return false;
  }
  bool says_within(const std::string& part) const {
    return shows_part(part);
  }
  bool dimmed() const { return !pixel(20, 103).near(Rgb{0xE6, 0xEE, 0xFB}, 24); }
  // Clicks and waits for a dialog to open over the page.
  bool click_to_dialog(int dx, int dy) const {
    return click_until(dx, dy, [&] { return dimmed(); });
  }
  // Clicks and waits until no dialog is left over the page.
  bool click_to_page(int dx, int dy) const {
    click(dx, dy);
    return wait_until([&] { return !dimmed(); }, 60s);
  }
  // The top of the chip the series added to a cell: where the cell first
  // differs from how it was before the series.
  int chip_y(const Cells& before, const Cells& with_series, int row, int column) const {
    const auto& a = before[row * kMonthColumns + column];
    const auto& b = with_series[row * kMonthColumns + column];
    const int inner = column_width() - 8;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] != b[i]) return kMonthGridTop + row * row_height() + 20 + int(i) / inner;
    }
    return -1;
  }
  // Taps a chip, chooses Edit or Delete on its card, then the scope at
  // `option` (the chooser's dropdown rows, 0 to 2, which open above the
  // dropdown, clear of the chooser's buttons) and the chooser's button.
  bool choose_on_card(int column, int chip_top, bool edit, int option) {
    const int cx = column * column_width() + column_width() / 2;
    if (!click_to_dialog(cx, chip_top + 8)) return false;
    driven->wait_idle();
    click(edit ? 251 : 414, 621);  // Edit or Delete on the card
    driven->wait_idle();
    click(414, 478);  // the scope dropdown
    driven->wait_idle();
    click(414, 351 + 39 * option);
    driven->wait_idle();
    click(477, 525);  // Edit or Delete
    driven->wait_idle();
    return true;
  }
  // "+" opens Add Event on today; `title`, the Time page's Repeat Frequency
  // picks weeks; Save. False when the editor stayed open.
  bool add_weekly(const std::string& title) {
    if (!click_to_dialog(797, 942)) return false;
    driven->wait_idle();
    click(400, 409);
    run_command("xdotool type --delay 20 '" + title + "'");
    click(415, 252);  // Time
    driven->wait_idle_but_caret();
    click(415, 491);  // Repeat Frequency
    driven->wait_idle();
    click(414, 478);  // its dropdown
    driven->wait_idle();
    click(414, 351);  // Weeks, the fifth, in the list above the dropdown
    driven->wait_idle();
    click(463, 525);  // Set
    driven->wait_idle();
    screenshot("series-add-weekly");
    return click_to_page(604, 742);
  }
  // The column and row of the cell drawn as today (in a warm tint); -1s when none.
  std::pair<int, int> today_cell() const {
    for (int row = 0; row < kMonthRows; ++row) {
      for (int c = 0; c < kMonthColumns; ++c) {
        const Rgb p = pixel(c * column_width() + 10, kMonthGridTop + row * row_height() + 6);
        if (p.r - p.b > 15) return {c, row};
      }
    }
    return {-1, -1};
  }
  // The month before and after "Lap", added every week from today, and
  // today's cell.
  struct Weekly {
    Cells before, created;
    int column = -1, first = -1;
  };
  // Starts the program, signs in as the demo account and adds "Lap".
  void start_with_weekly(Weekly& lap) {
    record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    lap.before = settled();
    ASSERT_TRUE(add_weekly("Lap")) << "the editor stayed open after Save";
    lap.created = settled();
    std::tie(lap.column, lap.first) = today_cell();
    ASSERT_GE(lap.column, 0) << "no cell is drawn as today";
  }
  // The first cell (row by row) that differs between two grids, as {row, column}.
  std::optional<std::pair<int, int>> changed_cell(const Cells& a, const Cells& b) const {
    for (int i = 0; i < kMonthRows * kMonthColumns; ++i) {
      if (a[i] != b[i]) return std::pair{i / kMonthColumns, i % kMonthColumns};
    }
    return std::nullopt;
  }
  // The journaled requests of `operation` whose p3[`at`] is `value`.
  std::size_t requests_with(const std::string& operation, std::size_t at, const std::string& value) const {
    std::size_t n = 0;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      n += envelope && envelope->req == operation && envelope->p3.size() > at && envelope->p3[at] == value;
    }
    return n;
  }
  // Starts the program again on the same folders, without the services
  // (`offline`) or with them, writing what it shows to its "shown" file.
  void start_again(LocalAppRun& run, bool offline) {
    run.dir = app.dir;
    run.without_services = offline;
    std::filesystem::remove(home() / "shown");
    run.start(dir / "state");
    driven = &run;
  }
  // In the open editor: adds `more` to the title and updates.
  bool retitle(const std::string& more) {
    click(400, 409);
    run_command("xdotool key End");
    run_command("xdotool type --delay 20 '" + more + "'");
    return click_to_page(604, 742);
  }
};

TEST_F(SeriesWindowRun, AWeeklyEventShowsEveryWeekAtOnceAndEachEditOfItShowsWithoutARestart) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  const Cells before = settled();

  // "+" opens Add Event on today; the Time page's Repeat Frequency picks
  // weeks; Save.
  ASSERT_TRUE(add_weekly("Swim")) << "the editor stayed open after Save";
  const Cells created = settled();
  screenshot("series-created");

  // Every week from today (the cell drawn in a warm tint) down shows it.
  // (Other cells are not compared: the calendars the first sync brings may
  // change them too.)
  const auto [column, first] = today_cell();
  ASSERT_GE(column, 0) << "no cell is drawn as today";
  ASSERT_LE(first, kMonthRows - 4) << "today is too low in the month for four weeks";
  for (int row = first; row < kMonthRows; ++row) {
    EXPECT_NE(created[row * kMonthColumns + column], before[row * kMonthColumns + column]) << "week " << row << " lacks it";
  }

  // Each change is made from the series' chip in one week (counted from
  // today's) and must change exactly the weeks it concerns, at once.
  struct Step {
    const char* name;
    int week;
    bool edit;            // Edit with the scope below, else Delete
    int scope;            // the chooser's rows: this, this and following, all
    const char* retitle;  // added to the title in the editor
    int changed_from, changed_to;  // the weeks [from, to) that change
  };
  const Step steps[] = {
      {"series-one-occurrence", 1, true, 0, " solo", 1, 2},
      {"series-this-and-following", 2, true, 1, " club", 2, kMonthRows - first},
      // All events of the first series, after a restart: its two weeks lose
      // it; the series split off stays.
      {"series-deleted", 0, false, 2, "", 0, 2},
  };
  Cells was = created;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (!step.edit) {
      // The split was made by the program that ran before this start.
      ASSERT_TRUE(app.stop());
      start();
      ASSERT_TRUE(find_window(app)) << "no window after the restart";
      was = settled();
      screenshot("series-restarted");
    }
    const int chip = chip_y(before, created, first + step.week, column);
    ASSERT_GE(chip, 0);
    ASSERT_TRUE(choose_on_card(column, chip, step.edit, step.scope));
    if (step.edit) {
      ASSERT_TRUE(retitle(step.retitle)) << "the editor or a warning stayed open";
    } else {
      // The part split off is a series of its own, which the deletion
      // leaves; the window says so, and its Close returns to the month.
      ASSERT_TRUE(wait_until([&] { return says(kOtherPartStays); }, 60s))
          << "deleting all events of the split series said nothing of the part that stays";
      screenshot("series-deleted-other-part-stays");
      run_command("xdotool key Escape");
      ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 60s)) << "a dialog stayed open";
    }
    const Cells now = settled();
    screenshot(step.name);
    for (int week = 0; first + week < kMonthRows; ++week) {
      const int i = (first + week) * kMonthColumns + column;
      const bool concerned = week >= step.changed_from && week < step.changed_to;
      EXPECT_EQ(now[i] != was[i], concerned) << "week " << week << (concerned ? " did not change" : " changed");
      // An edit changes the occurrences it concerns and keeps them: the
      // cell still differs from how it was before the series.
      if (concerned && step.edit) {
        EXPECT_NE(now[i], before[i]) << "week " << week << " lost its occurrence";
      }
    }
    was = now;
  }
}

// The services stop while the month shows a weekly event. One occurrence
// ("This event") and then the whole series ("All events") are edited: each
// editor closes at once, and the month marks the edited occurrences as not
// sent yet. Once the services answer again, each change reaches them once,
// in the order made, and the month shows both without the marks.
TEST_F(SeriesWindowRun, OneOccurrenceAndTheWholeSeriesEditedOfflineReachTheServicesOnceInOrder) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  const Cells before = settled();
  ASSERT_TRUE(add_weekly("Lap")) << "the editor stayed open after Save";
  const Cells created = settled();
  const auto [column, first] = today_cell();
  ASSERT_GE(column, 0) << "no cell is drawn as today";
  ASSERT_LE(first, kMonthRows - 3) << "today is too low in the month for three weeks";
  const int one_chip = chip_y(before, created, first + 1, column);
  const int all_chip = chip_y(before, created, first + 2, column);
  ASSERT_GE(one_chip, 0);
  ASSERT_GE(all_chip, 0);
  // The series' writes that reached the services, in the order they came.
  const auto writes = [&] {
    std::vector<std::string> sent;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (!envelope) continue;
      if (envelope->req == "HAPI_CreateRecurrenceException" && envelope->p3.size() > 5) {
        sent.push_back("this: " + envelope->p3[5]);
      } else if (envelope->req == "HAPI_PatchEvent" && envelope->p3.size() > 2) {
        sent.push_back("all: " + envelope->p3[2]);
      }
    }
    return sent;
  };
  const auto marked = [&](const std::string& title) {
    for (const std::string& text : shown()) {
      if (text.starts_with("Not sent yet: ") && text.find(title) != std::string::npos) return true;
    }
    return false;
  };

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return says_within("Offline, last updated "); }, 60s)) << "nothing says the month is offline";
  ASSERT_TRUE(choose_on_card(column, one_chip, true, 0));
  const bool one_taken = retitle(" solo");
  screenshot("series-offline-one");
  ASSERT_TRUE(one_taken) << "the editor or a warning stayed open (see screenshots/series-offline-one.png)";
  EXPECT_TRUE(wait_until([&] { return marked("Lap solo"); }, 30s))
      << "the edited occurrence is not shown as not sent yet (see screenshots/series-offline-one.png)";
  ASSERT_TRUE(choose_on_card(column, all_chip, true, 2));
  const bool all_taken = retitle(" all");
  screenshot("series-offline-all");
  ASSERT_TRUE(all_taken) << "the editor or a warning stayed open (see screenshots/series-offline-all.png)";
  EXPECT_TRUE(wait_until([&] { return marked("Lap all"); }, 30s))
      << "the edited series is not shown as not sent yet (see screenshots/series-offline-all.png)";
  EXPECT_TRUE(marked("Lap solo")) << "the series' edit hid the occurrence's own";
  EXPECT_TRUE(writes().empty()) << "a change reached the stopped services";

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const bool sent = wait_until([&] { return writes().size() >= 2; }, 90s);
  EXPECT_TRUE(sent) << "the changes never reached the services";
  const bool unmarked =
      wait_until([&] { return !says("Not sent yet: ") && !says_within("Offline") && says_within("Lap solo") &&
                              says_within("Lap all"); },
                 90s);
  driven->wait_idle();
  screenshot("series-offline-sent");
  EXPECT_TRUE(unmarked) << "the month does not show both changes as taken (see screenshots/series-offline-sent.png)";
  EXPECT_EQ(writes(), (std::vector<std::string>{"this: Lap solo", "all: Lap all"})) << "not each once, in the order made";
}

// Offline, the first occurrence of a weekly event (the series' own row, its
// card says so) is edited alone: the month marks it as not sent yet at once.
// Edited again before the services answer, the edit takes the waiting one's
// place: once they are back, one override with the final title reaches
// them, and nothing is refused.
TEST_F(SeriesWindowRun, TheFirstOccurrenceEditedTwiceOfflineShowsAtOnceAndReachesTheServicesOnceInItsFinalForm) {
  Weekly lap;
  ASSERT_NO_FATAL_FAILURE(start_with_weekly(lap));
  const int column = lap.column;
  const int chip = chip_y(lap.before, lap.created, lap.first, column);
  ASSERT_GE(chip, 0);
  ASSERT_TRUE(wait_until([&] { return requests_with("HAPI_CreateEvent", 1, "Lap") == 1; }, 60s));
  const auto marked = [&](const std::string& title) {
    for (const std::string& text : shown()) {
      if (text.starts_with("Not sent yet: ") && text.find(title) != std::string::npos) return true;
    }
    return false;
  };
  const auto overrides = [&] {
    std::vector<std::string> sent;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateRecurrenceException" && envelope->p3.size() > 5) {
        sent.push_back(envelope->p3[5]);
      }
    }
    return sent;
  };

  ASSERT_TRUE(app.stop_services()) << "the services did not stop";
  ASSERT_TRUE(wait_until([&] { return says_within("Offline, last updated "); }, 60s)) << "nothing says the month is offline";
  // The chip may cut its title short: the mark names the event.
  for (const std::string more : {" solo", " two"}) {
    ASSERT_TRUE(choose_on_card(column, chip, true, 0));
    const bool taken = retitle(more);
    const bool shown_waiting = taken && wait_until([&] { return marked("Lap"); }, 30s);
    screenshot("series-offline-first");
    ASSERT_TRUE(taken) << "the editor or a warning stayed open (see screenshots/series-offline-first.png)";
    std::string lap_texts;
    for (const std::string& text : shown()) {
      if (text.find("Lap") != std::string::npos) lap_texts += " [" + text + "]";
    }
    ASSERT_TRUE(shown_waiting) << "the edit of Lap is not shown as not sent yet, only" << lap_texts
                               << " (see screenshots/series-offline-first.png)";
  }
  EXPECT_TRUE(overrides().empty()) << "a change reached the stopped services";

  ASSERT_TRUE(app.restart_services()) << "the services did not start again";
  const bool sent = wait_until([&] { return !overrides().empty(); }, 90s);
  const bool unmarked =
      wait_until([&] { return !says("Not sent yet: ") && !says_within("Offline"); }, 90s);
  driven->wait_idle();
  screenshot("series-offline-first-sent");
  EXPECT_TRUE(sent) << "the edit never reached the services";
  EXPECT_TRUE(unmarked) << "the month does not show the edit as taken (see screenshots/series-offline-first-sent.png)";
  EXPECT_FALSE(says_within("changed or deleted elsewhere")) << "see screenshots/series-offline-first-sent.png";
  EXPECT_EQ(overrides(), std::vector<std::string>{"Lap solo two"}) << "not once, in its final form";
}

// Started while the services are down, the program shows the stored
// sign-in's month; a plain event and one occurrence of a weekly event are
// deleted there as anywhere: each goes from the month at once, and stays
// gone. Started again with the services, each deletion reaches them once.
TEST_F(SeriesWindowRun, DeletionsAfterAStartWithoutTheServicesGoAtOnceAndReachThemOnceLater) {
  Weekly lap;
  ASSERT_NO_FATAL_FAILURE(start_with_weekly(lap));
  const int column = lap.column, first = lap.first;
  ASSERT_TRUE(save_new_event("Gone")) << "no Add Event opened";
  ASSERT_TRUE(wait_until([&] { return !dimmed() && says_within("Gone"); }, 60s)) << "the event was not taken";
  const Cells with_plain = settled();
  ASSERT_LE(first, kMonthRows - 2) << "today is too low in the month for a second week";
  const int occurrence_chip = chip_y(lap.before, lap.created, first + 1, column);
  ASSERT_GE(occurrence_chip, 0);
  const auto plain_cell = changed_cell(lap.created, with_plain);
  ASSERT_TRUE(plain_cell) << "the plain event drew no chip";
  const int plain_chip = chip_y(lap.created, with_plain, plain_cell->first, plain_cell->second);
  ASSERT_TRUE(wait_until(
      [&] {
        return requests_with("HAPI_CreateEvent", 1, "Gone") == 1 && requests_with("HAPI_CreateEvent", 1, "Lap") == 1 &&
               !says("Not sent yet: ");
      },
      60s))
      << "the new events did not reach the services";
  ASSERT_TRUE(app.stop());

  const auto cancels = [&] { return requests_with("HAPI_CreateRecurrenceException", 3, "1"); };
  const auto deletes = [&] {
    std::size_t n = 0;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      n += envelope && envelope->req == "HAPI_DeleteEvent";
    }
    return n;
  };
  {
    LocalAppRun offline;
    start_again(offline, true);
    const StopsAtEnd stop_at_end{offline};
    ASSERT_TRUE(find_window(offline)) << "no window";
    ASSERT_TRUE(wait_until([&] { return says_within("Lap") && says_within("Gone"); }, 60s)) << "no saved month";
    // The offline notice opens over the month; closed, it leaves the month.
    ASSERT_TRUE(wait_until([&] { return dimmed(); }, 30s)) << "no offline notice";
    run_command("xdotool key Escape");
    ASSERT_TRUE(wait_until([&] { return !dimmed(); }, 30s)) << "Escape left the notice";
    const Cells saved = settled();
    const auto at = [](int row, int col) { return row * kMonthColumns + col; };
    const int cx = plain_cell->second * column_width() + column_width() / 2;
    ASSERT_TRUE(click_to_dialog(cx, plain_chip + 6)) << "no card for the plain event";
    driven->wait_idle();
    click(414, 595);  // Delete
    driven->wait_idle();
    run_command("xdotool key Return");  // the question's Delete
    const bool plain_closed = wait_until([&] { return !dimmed(); }, 30s);
    screenshot("offline-start-plain-deleted");
    ASSERT_TRUE(plain_closed) << "a dialog stayed open (see screenshots/offline-start-plain-deleted.png)";
    EXPECT_TRUE(wait_until([&] { return !says_within("Gone"); }, 30s))
        << "the deleted event is still on the month (see screenshots/offline-start-plain-deleted.png)";

    ASSERT_TRUE(choose_on_card(column, occurrence_chip, false, 0));
    const bool occurrence_closed = wait_until([&] { return !dimmed(); }, 30s);
    const Cells after = settled();
    screenshot("offline-start-occurrence-deleted");
    ASSERT_TRUE(occurrence_closed) << "a dialog stayed open (see screenshots/offline-start-occurrence-deleted.png)";
    EXPECT_FALSE(after[at(first + 1, column)] == saved[at(first + 1, column)])
        << "the deleted occurrence is still on the month (see screenshots/offline-start-occurrence-deleted.png)";
    EXPECT_TRUE(after[at(first, column)] == saved[at(first, column)]) << "the series' other occurrences went too";
  }
  EXPECT_EQ(cancels(), 0u);
  EXPECT_EQ(deletes(), 0u);

  LocalAppRun back;
  start_again(back, false);
  const StopsAtEnd stop_at_end{back};
  ASSERT_TRUE(find_window(back)) << "no window";
  const bool sent = wait_until([&] { return cancels() >= 1 && deletes() >= 1; }, 120s);
  const bool settled_month = wait_until([&] { return says_within("Lap") && !says_within("Not sent yet"); }, 60s);
  driven->wait_idle();
  screenshot("offline-start-deletions-sent");
  EXPECT_TRUE(sent) << "the deletions never reached the services";
  EXPECT_TRUE(settled_month) << "see screenshots/offline-start-deletions-sent.png";
  EXPECT_FALSE(says_within("Gone")) << "see screenshots/offline-start-deletions-sent.png";
  EXPECT_EQ(cancels(), 1u) << "the occurrence's deletion was not sent once";
  EXPECT_EQ(deletes(), 1u) << "the event's deletion was not sent once";
}

}  // namespace
}  // namespace tavik::testing
