// Controls of `./scripts/run --local` a newcomer presses first, in a real
// window: the app menu's picture and name open the user's profile, the terms'
// arrow badge scrolls the terms on, a licence row opens its notice text, the
// affirmation editor's Preview shows its answer where the user sees it, and a
// notification's row opens its dialog.
// Points are in the window's pixels at its opening size; what the window
// shows is read from its pixels and from the file TAVIKCAL_SHOWN_TEXT_FILE
// names (the texts of the last frame drawn).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// The app menu's header: the picture, the name under it, and the small
// profile button on the picture's corner.
constexpr int kHeaderX = 174, kPictureY = 124, kNameY = 192;
// The drawer's foot: the terms and the about entries.
constexpr int kTermsY = 829, kAboutX = 67, kAboutY = 895;

class ControlsWindowRun : public LocalServicesWindowRun {
 protected:
  /// Starts the window recording what it shows and signs the demo account in.
  void start_signed_in() {
    record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    ASSERT_TRUE(app.wait_idle());
  }
  /// Opens the drawer and waits for its slide to end.
  bool open_drawer() {
    if (!click_until(31, 63, [&] { return drawer_open(); }, 4)) return false;
    return app.wait_idle();
  }
  /// The shown text that begins with `start`, or empty.
  std::string shown_starting(const std::string& start) const {
    for (const auto& text : shown()) {
      if (text.rfind(start, 0) == 0) return text;
    }
    return {};
  }
};

// The own profile page: the seeded picture beside the seeded banner.
TEST_F(ControlsWindowRun, TheDrawersPictureAndNameOpenTheProfile) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const Rgb seeded{0xE0, 0x69, 0x34}, banner{0x36, 0x67, 0x8F};
  const auto profile_shown = [&] { return pixel(65, 160).near(seeded, 24) && pixel(510, 144).near(banner, 30); };
  for (const auto& [y, what] : {std::pair{kNameY, "name"}, std::pair{kPictureY, "picture"}}) {
    ASSERT_TRUE(open_drawer()) << "the drawer did not open";
    ASSERT_FALSE(profile_shown());
    const bool opened = click_until(kHeaderX, y, profile_shown);
    screenshot(std::string("controls-profile-from-") + what);
    ASSERT_TRUE(opened) << "the " << what << " opened no profile";
    // Back to the calendar for the next.
    ASSERT_TRUE(open_drawer_entry(kCalendarEntry, [&] { return !profile_shown(); })) << "no way back";
    app.wait_idle();
  }
}

// The arrow badge of the terms invites the reader on: each tap moves the
// text a view on, and taps enough reach its end.
TEST_F(ControlsWindowRun, TheTermsArrowScrollsTheTermsOn) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  const std::string top = "Last updated: 1 December 2026";
  const std::string last = "Questions about these terms can be sent with the Feedback button in the program.";
  ASSERT_TRUE(open_drawer()) << "the drawer did not open";
  ASSERT_TRUE(click_until(118, kTermsY, [&] { return shows(top); })) << "no terms";
  // The badge pulses for as long as the terms are not read to their end, so
  // the window never rests: the dialog has opened once the badge shows.
  constexpr int kArrowX = 647, kArrowY = 94;
  ASSERT_TRUE(wait_until(
      [&] {
        const Rgb p = pixel(kArrowX + 8, kArrowY);
        return p.r > 200 && p.g < 150;
      },
      15s))
      << "no arrow badge";
  ASSERT_FALSE(shows(last));
  click(kArrowX, kArrowY);
  const bool moved = wait_until([&] { return !shows(top); }, 15s);
  screenshot("controls-terms-arrow");
  ASSERT_TRUE(moved) << "the arrow did not move the terms (see screenshots/controls-terms-arrow.png)";
  for (int tap = 0; tap < 12 && !shows(last); ++tap) {
    const auto before = shown();
    click(kArrowX, kArrowY);
    wait_until([&] { return shown() != before; }, 10s);
  }
  EXPECT_TRUE(shows(last)) << "the arrow never reached the end of the terms";
}

// The first carried component whose licence reads "see the notice".
std::pair<std::string, std::string> component_told_by_its_notice() {
  const auto index = std::filesystem::path(TAVIK_BINARY_DIR) / "modules" / "shared_src_shell_dialogs_about_licences" /
                     "generated" / "licence_index.json";
  std::ifstream in(index);
  const auto all = nlohmann::json::parse(in, nullptr, false);
  if (!all.is_array()) return {};
  for (const auto& c : all) {
    if (c.is_object() && c.value("licence", "") == "see the notice") return {c.value("name", ""), c.value("source", "")};
  }
  return {};
}

// A row of the licences list opens that component's notice over the list;
// closing it leaves the list.
TEST_F(ControlsWindowRun, ALicenceRowOpensItsNotice) {
  const auto [name, source] = component_told_by_its_notice();
  ASSERT_FALSE(name.empty()) << "no component told by its notice in the build";
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(open_drawer()) << "the drawer did not open";
  ASSERT_TRUE(click_until(kAboutX, kAboutY, [&] { return shows("Licences"); })) << "no about dialog";
  ASSERT_TRUE(click_until(299, 591, [&] { return shows("Search") && shows(name); })) << "no licences list";
  // The search leaves the component's row alone, at the top of the list.
  click(414, 287);
  run_command("xdotool type --delay 20 '" + name + "'");
  ASSERT_TRUE(wait_until([&] { return shows(name) && shows("see the notice") && !shows("MIT"); }, 30s))
      << "the search did not find " << name;
  ASSERT_TRUE(app.wait_idle_but_caret());
  const std::string heading = "Source / licence information:";
  ASSERT_FALSE(shows(source));
  const bool opened = click_until(167, 326, [&] { return shows(heading) && shows(source); });
  screenshot("controls-licence-notice");
  ASSERT_TRUE(opened) << "the row opened no notice (see screenshots/controls-licence-notice.png)";
  run_command("xdotool key Escape");
  EXPECT_TRUE(wait_until([&] { return !shows(source) && shows("Licences") && shows(name); }, 15s))
      << "closing the notice left no list";
}

// Preview with a usable schedule asks the service and shows its choice
// under the form, scrolled into view: the form's foot moves up for it.
TEST_F(ControlsWindowRun, AffirmationPreviewShowsItsAnswerInView) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  click(355, 63);  // Affirmations
  ASSERT_TRUE(app.wait_idle());
  ASSERT_TRUE(click_until(400, 309, [&] { return shows("Preview date"); })) << "no affirmation editor";
  // The editor opens with the focus in its affirmation text, whose caret
  // blinks from then on.
  ASSERT_TRUE(app.wait_idle_but_caret());
  click(341, 789);  // the delivery times' Add
  ASSERT_TRUE(app.wait_idle_but_caret());
  click(285, 89);  // Automation enabled
  ASSERT_TRUE(app.wait_idle_but_caret());
  screenshot("controls-affirmations-ready");
  // The form's foot, just above the dialog's buttons.
  const auto foot = [&] { return display->area(x(280), y(850), 270, 45); };
  const std::vector<Rgb> before = foot();
  click(414, 910);  // Preview
  ASSERT_TRUE(wait_until([&] { return !shown_starting("Preview \u00b7 ").empty(); }, 60s))
      << "no preview came (see screenshots/controls-affirmations-ready.png)";
  ASSERT_TRUE(app.wait_idle_but_caret());
  screenshot("controls-affirmations-preview");
  EXPECT_NE(shown_starting("Preview \u00b7 ").find("\\n"), std::string::npos) << "the preview names no text";
  const std::vector<Rgb> after = foot();
  int changed = 0;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) changed += !before[i].near(after[i], 8);
  EXPECT_GT(changed, 200) << "the preview stayed below the dialog's view (see "
                             "screenshots/controls-affirmations-preview.png)";
}

// The delivery times' Add gives a new time, 09:00, in its own field, where
// the user sets the time they want; saved, the editor opened again lists it.
TEST_F(ControlsWindowRun, ADeliveryTimeAddedIsSetInItsFieldAndSaved) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  click(355, 63);  // Affirmations
  ASSERT_TRUE(app.wait_idle());
  const auto open_editor = [&] { return click_until(400, 309, [&] { return shows("Preview date"); }); };
  ASSERT_TRUE(open_editor()) << "no affirmation editor";
  ASSERT_TRUE(app.wait_idle_but_caret());  // the focused affirmation text's caret blinks
  ASSERT_TRUE(click_until(341, 789, [&] { return shows("1 \u00b7 09:00") && shows("Local time (HH:MM)"); }))
      << "Add gave no time to set";
  click(414, 832);  // the local time's field
  run_command("xdotool key --delay 60 ctrl+a");
  run_command("xdotool type --delay 60 18:30");
  ASSERT_TRUE(app.wait_idle_but_caret());
  screenshot("controls-delivery-time-set");
  ASSERT_TRUE(click_until(511, 910, [&] { return !shows("Preview date"); })) << "Save did not close the editor";
  const auto counted = [&] {
    for (const auto& text : shown()) {
      if (text.find("Delivery time: 1") != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(wait_until(counted, 60s))
      << "the page does not count the saved time";
  ASSERT_TRUE(open_editor()) << "the editor did not open again";
  EXPECT_TRUE(wait_until([&] { return shows("1 \u00b7 18:30"); }, 30s))
      << "the saved time is not the one set (see screenshots/controls-delivery-time-set.png)";
}

// A notification's row opens its dialog, whose Mark Read the page then
// counts. The demo's Calendar tab holds three notifications, the newest two
// unread: Robin's share and his edit.
TEST_F(ControlsWindowRun, ANotificationRowOpensItsDialogAndMarkReadCountsIt) {
  ASSERT_NO_FATAL_FAILURE(start_signed_in());
  constexpr int kBellX = 36, kBellFromBottom = 30;
  ASSERT_TRUE(click_until(kBellX, height - kBellFromBottom, [&] { return shows("Calendar — 3 total, 2 unread"); }))
      << "no notifications page";
  ASSERT_TRUE(app.wait_idle());
  const bool opened = click_until(300, 340, [&] { return shows("Notification") && shows("Mark Read"); });
  screenshot("controls-notification-dialog");
  ASSERT_TRUE(opened) << "the row opened no dialog (see screenshots/controls-notification-dialog.png)";
  ASSERT_TRUE(app.wait_idle());
  click(343, 517);  // Mark Read
  EXPECT_TRUE(wait_until([&] { return shows("Calendar — 3 total, 1 unread") && !shows("Notification"); }, 30s))
      << "Mark Read was not counted";
}

}  // namespace
}  // namespace tavik::testing
