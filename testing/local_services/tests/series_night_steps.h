#pragma once
// The steps of the window runs that meet a daily series on the night of
// 28 March 2027, when the clocks go forward: the month grid reached with
// Tab, its selected day moved there with PageDown and the arrows, the
// occurrence's block on the day page, its card's Edit with "This and
// Following Events", a new title saved, and the splits the services were
// sent.

#include <gtest/gtest.h>

#include <date/date.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {

class SeriesNightWindowRun : public LocalServicesWindowRun {
 protected:
  // The boxes (fields, dropdowns, buttons) of a dialog over the page, read
  // just right of the window's middle, which the chooser's are wide across.
  std::vector<std::pair<int, int>> dialog_boxes(std::size_t at_least) const {
    return form_boxes_at(probe_x(), 20, at_least, 15s);
  }
  int probe_x() const { return width / 2 + 40; }

  // Tabs to the month grid: "n" opens "Add Event" there and nowhere before,
  // and Escape closes it again.
  ::testing::AssertionResult focus_month_grid() {
    bool on_grid = false;
    for (int stop = 0; stop < 12 && !on_grid; ++stop) {
      key("Tab");
      key("n");
      on_grid = wait_until([&] { return shows("Add Event"); }, 3s);
    }
    if (!on_grid) return ::testing::AssertionFailure() << "Tab never reached the month grid; " << page_state();
    app.wait_idle_but_caret();
    key("Escape");
    if (!wait_until([&] { return !shows("Add Event"); }, 15s))
      return ::testing::AssertionFailure() << "Escape left the editor open";
    return ::testing::AssertionSuccess();
  }

  // From the demo's seed day on the focused grid, PageDown moves the
  // selected day a month on, then the arrows to `day` of March 2027.
  ::testing::AssertionResult select_march_2027(unsigned day) {
    const date::year_month_day today{date::sys_days{date::days{demo_today()}}};
    const date::year_month_day target{date::year{2027} / 3 / day};
    if (!(date::sys_days{today} < date::sys_days{target}))
      return ::testing::AssertionFailure() << "the run needs a seed day before March 2027";
    const int months = (int(target.year()) - int(today.year())) * 12 + int(unsigned(target.month())) -
                       int(unsigned(today.month()));
    for (int i = 0; i < months; ++i) key("Next");
    // The day of the month PageDown keeps, or the month's last where it has fewer.
    date::year_month_day landed = today;
    for (int i = 0; i < months; ++i) {
      const date::year_month next = landed.year() / landed.month() + date::months{1};
      landed = next / std::min(landed.day(), (next / date::last).day());
    }
    for (unsigned d = unsigned(landed.day()); d < day; ++d) key("Right");
    for (unsigned d = unsigned(landed.day()); d > day; --d) key("Left");
    if (!wait_until([&] { return shows("March 2027"); }, 15s))
      return ::testing::AssertionFailure() << "PageDown did not reach March 2027";
    return ::testing::AssertionSuccess();
  }

  // The top of the first event block on the day page taller than a chip:
  // a run of coloured pixels down a line right of the hours.
  int event_block_top() const {
    int run = 0;
    for (int dy = 150; dy < height - 80; ++dy) {
      const Rgb p = pixel(width * 3 / 5, dy);
      const bool coloured = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
      run = coloured ? run + 1 : 0;
      if (run >= 40) return dy - 39;
    }
    return -1;
  }

  // Opens the card of the first event block on the day page.
  ::testing::AssertionResult open_block_card() {
    const int top_y = event_block_top();
    if (top_y < 0) return ::testing::AssertionFailure() << "no event block on the day page";
    if (!click_until(width * 3 / 5, top_y + 20, [&] { return shows("Recurring Event"); }))
      return ::testing::AssertionFailure() << "the occurrence opened no card";
    return ::testing::AssertionSuccess();
  }

  // From the open card: Edit (the card's first button), "This and
  // Following Events" in the scope chooser, then the chooser's Edit (its
  // main button), which opens the editor.
  ::testing::AssertionResult edit_this_and_following() {
    key("Tab");
    key("Return");
    if (!wait_until([&] { return shows("Edit Recurring Event"); }, 15s))
      return ::testing::AssertionFailure() << "Edit opened no scope chooser";
    app.wait_idle(1s, 10s);
    const auto chooser = dialog_boxes(2);
    if (chooser.size() < 2) return ::testing::AssertionFailure() << "the chooser shows no dropdown";
    if (!click_until(probe_x(), (chooser[0].first + chooser[0].second) / 2,
                     [&] { return shows("This and Following Events"); }))
      return ::testing::AssertionFailure() << "the scope dropdown did not open";
    app.wait_idle(1s, 10s);
    // Its list opens above the dropdown, clear of the chooser's buttons: its
    // three rows, then the dropdown.
    const auto rows = dialog_boxes(3);
    if (rows.size() < 3) return ::testing::AssertionFailure() << "the dropdown's list shows no rows";
    click(probe_x(), (rows[1].first + rows[1].second) / 2);
    if (!wait_until([&] { return shows("This and Following Events") && !shows("All Events in the Series"); }, 15s))
      return ::testing::AssertionFailure() << "the dropdown did not take \"This and Following Events\"";
    key("ctrl+Return");
    return ::testing::AssertionSuccess();
  }

  // In the open editor, only the title becomes `retitled` (the editor's
  // boxes down its middle: the calendar, the event type, then the title),
  // and the editor saves and closes; `shot` names the screenshot taken then.
  ::testing::AssertionResult retitle_and_save(const std::string& retitled, const std::string& shot) {
    const auto fields = dialog_boxes(3);
    if (fields.size() < 3) return ::testing::AssertionFailure() << "the editor shows no title field";
    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
      click(probe_x(), (fields[2].first + fields[2].second) / 2);
      app.wait_idle_but_caret(3s);
      key("ctrl+a");
      run_command("xdotool type --delay 30 '" + retitled + "'");
      typed = wait_until([&] { return shows(retitled); }, 10s);
    }
    if (!typed) return ::testing::AssertionFailure() << "the title field did not take the new title";
    key("ctrl+Return");
    const bool closed = wait_until([&] { return !shows("Edit Event"); }, 60s);
    app.wait_idle(1s, 10s);
    screenshot(shot);
    if (!closed)
      return ::testing::AssertionFailure() << "the editor stayed open (see screenshots/" << shot << ".png); "
                                           << page_state();
    return ::testing::AssertionSuccess();
  }

  // The journaled splits of the series' title `title`, each as its local
  // start and end.
  std::vector<std::pair<std::string, std::string>> splits_titled(const std::string& title) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_SplitRecurringSeries" && envelope->p3.size() > 15 &&
          envelope->p3[5] == title) {
        out.emplace_back(envelope->p3[14], envelope->p3[15]);
      }
    }
    return out;
  }
};

}  // namespace tavik::testing
