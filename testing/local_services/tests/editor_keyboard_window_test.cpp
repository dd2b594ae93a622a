// The event editor and the drawer driven from the keyboard, as a user of
// `./scripts/run --local` meets them: Tab from the title reaches the next
// field (a typed space lands in it, it does not press Cancel), Escape on a
// filled-in form asks before discarding it, and Escape closes the drawer.

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

TEST_F(LocalServicesWindowRun, TabReachesTheNextFieldAndEscapeAsksBeforeDiscardingTheForm) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();

  // The menu button slides the drawer over the page's left side, weekday band
  // and all; Escape slides it away again.
  const Rgb band{0xE6, 0xEE, 0xFB};
  const auto drawer_open = [&] { return !pixel(150, 103).near(band, 24); };
  ASSERT_TRUE(click_until(31, 63, drawer_open)) << "the menu button opened no drawer";
  app.wait_idle();
  run_command("xdotool key Escape");
  EXPECT_TRUE(wait_until([&] { return !drawer_open(); }, 15s)) << "Escape left the drawer open";
  app.wait_idle();

  // The "+" at the foot of the month opens "Add Event"; its scrim dims the
  // weekday band.
  const auto dimmed = [&] { return !pixel(20, 103).near(band, 24); };
  ASSERT_TRUE(click_until(797, 942, dimmed)) << "no Add Event dialog";
  app.wait_idle();

  // Title, Tab, then the location with a space in it.
  click(400, 408);
  run_command("xdotool type --delay 20 'Lunch'");
  run_command("xdotool key Tab");
  run_command("xdotool type --delay 20 'Cafe x'");
  app.wait_idle_but_caret();
  screenshot("editor-keyboard-typed");
  // An empty stretch of the form below the description.
  const Rgb form_there = pixel(400, 640);
  ASSERT_GT(int(form_there.r) + form_there.g + form_there.b, 3 * 200) << "the form is not shown";

  // Escape asks: the question's scrim dims the form; Escape again closes the
  // question alone and the form is as it was.
  const auto form_dimmed = [&] { return !pixel(400, 640).near(form_there, 8); };
  run_command("xdotool key Escape");
  EXPECT_TRUE(wait_until(form_dimmed, 15s)) << "Escape closed or left the filled form without asking";
  app.wait_idle_but_caret();
  screenshot("editor-keyboard-discard-question");
  run_command("xdotool key Escape");
  EXPECT_TRUE(wait_until([&] { return !form_dimmed(); }, 15s)) << "the question did not close";
  app.wait_idle_but_caret();
  EXPECT_TRUE(dimmed()) << "the editor closed with the question";

  // Saved, the title and the location arrive as typed.
  click(604, 740);  // Save
  const auto created = [&] {
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_CreateEvent" && envelope->p3.size() > 3 && envelope->p3[1] == "Lunch") {
        return envelope->p3[3];
      }
    }
    return std::string("(no create)");
  };
  EXPECT_TRUE(wait_until([&] { return created() == "Cafe x"; }, 60s)) << "location sent: " << created();
}

}  // namespace
}  // namespace tavik::testing
