// A new event's start moved to another day from the keyboard alone, as a
// user who cannot use a pointer does it in `./scripts/run --local`: signed
// in by keys, Ctrl+N opens "Add Event", Ctrl+Tab its Time tab, Tab and
// Enter the start's picker, whose month holds the focus as it opens. Down
// and Right walk the ring a week and a day on, Enter picks that day and
// Ctrl+Enter sets it: the start field shows the day at its own time, and
// the end, on the start's day, goes along to it at its own time. Each key
// waits for what the window shows (the shown-text file), never for a fixed
// time.

#include <gtest/gtest.h>

#include <date/date.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "languages/shown_dates.h"
#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/keyboard_sign_in.h"

namespace tavik::testing {
namespace {

namespace lang = qim_app_shared::languages;

/// A start or end field as the editor shows it: its date and its time.
struct ShownTime {
  date::sys_days day;
  std::string time;
  bool operator==(const ShownTime&) const = default;
};

std::string described(const std::vector<ShownTime>& times) {
  std::string out;
  for (const ShownTime& t : times) out += (out.empty() ? " " : ", ") + date::format("%F", t.day) + " " + t.time;
  return out.empty() ? " none" : out;
}

class PickerDayKeysWindowRun : public KeyboardSignInRun {
 protected:
  /// The start's and the end's fields, earliest first: their texts, a long
  /// date, a dot and a time, read back into days near today.
  std::vector<ShownTime> field_times() const {
    constexpr std::string_view kDot = "  \xC2\xB7  ";
    const date::sys_days today{date::days(demo_today())};
    std::vector<ShownTime> out;
    for (const std::string& text : shown()) {
      const auto dot = text.find(kDot);
      if (dot == std::string::npos) continue;
      const std::string shown_date = text.substr(0, dot);
      for (int offset = -3; offset <= 40; ++offset) {
        const date::sys_days day = today + date::days(offset);
        const std::chrono::year_month_day ymd{std::chrono::sys_days{day.time_since_epoch()}};
        if (lang::format_shown_date(lang::Language::en, lang::kLongDateSkeleton, ymd) == shown_date) {
          out.push_back({day, text.substr(dot + kDot.size())});
          break;
        }
      }
    }
    std::sort(out.begin(), out.end(), [](const ShownTime& a, const ShownTime& b) {
      return std::tie(a.day, a.time) < std::tie(b.day, b.time);
    });
    return out;
  }
};

TEST_F(PickerDayKeysWindowRun, TheStartsDayIsChosenInItsPickersMonthByKeysAlone) {
  ASSERT_TRUE(sign_in_by_keys());
  key("ctrl+n");
  ASSERT_TRUE(wait_until([&] { return editor_shown(); }, 30s)) << "Ctrl+N opened no editor; " << page_state();
  app.wait_idle_but_caret();
  key("ctrl+Tab");
  ASSERT_TRUE(wait_until([&] { return field_times().size() == 2; }, 15s))
      << "Ctrl+Tab showed no start and end near today; " << page_state();
  app.wait_idle_but_caret();
  const std::vector<ShownTime> opened = field_times();
  ASSERT_EQ(opened.size(), 2u);

  // The focus on the tab strip (back to Details and on again), then the
  // second stop into the page: the start's field, where Enter opens its picker.
  key("ctrl+shift+Tab");
  key("ctrl+Tab");
  ASSERT_TRUE(wait_until([&] { return field_times().size() == 2; }, 15s)) << page_state();
  app.wait_idle_but_caret();
  key("Tab");
  key("Tab");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Set"); }, 15s)) << "Enter on the start opened no picker; " << page_state();
  app.wait_idle_but_caret();
  screenshot("picker-day-keys-opened");

  // A week on, a day on; Enter picks the ringed day, Ctrl+Enter sets it.
  key("Down");
  key("Right");
  key("Return");
  app.wait_idle_but_caret();
  screenshot("picker-day-keys-picked");
  key("ctrl+Return");
  ASSERT_TRUE(wait_until([&] { return !shows("Set"); }, 15s)) << "Ctrl+Enter left the picker open; " << page_state();

  const std::vector<ShownTime> want{{opened[0].day + date::days(8), opened[0].time},
                                    {opened[1].day + date::days(8), opened[1].time}};
  std::vector<ShownTime> now;
  EXPECT_TRUE(wait_until(
      [&] {
        now = field_times();
        return now == want;
      },
      15s))
      << "the fields show" << described(now) << " where the start and end were" << described(opened)
      << "; they should show" << described(want) << "; " << page_state();
  screenshot("picker-day-keys-set");
}

}  // namespace
}  // namespace tavik::testing
