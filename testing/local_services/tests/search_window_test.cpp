// The app bar's event search through `./scripts/run --local`, as a user
// meets it: the search field takes the view chooser's place while it is
// open, and every way out of a search (Escape, emptying the field, the
// field's close control, a click on the page beside the results, the
// menu's Calendar entry) closes the field and brings the view chooser back
// on the page that is shown.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// The search button at the app bar's left, right of the menu button, and
// the close control at the open field's right end.
constexpr int kSearchX = 80, kBarY = 63, kCloseFromRight = 82;
// The drawer's entry of the calendar.
constexpr int kSearchCalendarEntry = 281;
// A title the demo account's month holds several times.
const std::string kQuery = "Planning";

class SearchWindowRun : public LocalServicesWindowRun {
 protected:
  bool chooser_shown() const { return shows("Month"); }
  // The results panel lists the events found, each under its title.
  bool results_shown() const { return shows(kQuery); }
  // Opens the field, types the query and waits for its results.
  void search() {
    ASSERT_TRUE(click_until(kSearchX, kBarY, [&] { return !chooser_shown() && shows("Search"); }))
        << "the search field did not open";
    run_command("xdotool type --delay 20 '" + kQuery + "'");
    ASSERT_TRUE(wait_until([&] { return results_shown(); }, 30s)) << "no results for " << kQuery;
    driven->wait_idle_but_caret();
  }
  // The search ended: neither the field nor its results show, the chooser does.
  bool search_ended() const { return chooser_shown() && !shows("Search") && !results_shown(); }
};

TEST_F(SearchWindowRun, EveryWayOutOfASearchClosesTheFieldAndBringsBackTheViewChooser) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(wait_until([&] { return chooser_shown(); }, 30s)) << "the month shows no view chooser";

  const std::vector<std::pair<std::string, std::function<void()>>> endings = {
      {"Escape", [&] { run_command("xdotool key Escape"); }},
      {"emptying the field", [&] { run_command("xdotool key ctrl+a BackSpace"); }},
      {"the close control", [&] { click(width - kCloseFromRight, kBarY); }},
      {"a click beside the results", [&] { click(width / 2, height - 200); }},
      {"the menu's Calendar entry", [&] { open_drawer_entry(kSearchCalendarEntry, [&] { return search_ended(); }); }},
  };
  for (std::size_t i = 0; i < endings.size(); ++i) {
    const auto& [name, end] = endings[i];
    SCOPED_TRACE(name);
    search();
    if (HasFatalFailure()) return;
    screenshot("search-" + std::to_string(i));
    end();
    EXPECT_TRUE(wait_until([&] { return search_ended(); }, 15s)) << name << " left the search open";
    driven->wait_idle();
    if (!search_ended()) screenshot(failure_name());
  }
}

}  // namespace
}  // namespace tavik::testing
