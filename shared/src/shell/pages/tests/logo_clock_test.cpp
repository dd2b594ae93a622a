/*
 * Hides and shows the page around an AnimatedLogo and checks that its clock stands still in
 * between. Instants are passed in, so nothing waits for real time. The sync returns whether it
 * changed the logo, which makes a repeated call visible as false.
 */
#include <gtest/gtest.h>

#include "shell/pages/logo_clock.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "animated_logo/animated_logo.h"

namespace qim_app_shared::shell::pages {
namespace {

namespace vc = qim::vantrel_controller;
using namespace std::chrono;
using qim_app_shared::animated_logo::AnimatedLogo;

TEST(LogoClock, HiddenPageHoldsTheLogoAndShowingItContinues) {
  auto c = vc::controller_new({800, 600, 1});
  const auto root = vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {},
                                                 std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelSpacer>());
  const auto id = vc::controller_insert_child(*c, root, {0, 0, 0.4f, 0.4f}, {}, std::make_unique<AnimatedLogo>());
  auto* logo = vc::controller_widget_as<AnimatedLogo>(*c, id);
  const qim::vantrel_widgets::Instant t0{seconds(100)};
  logo->clock_start(t0);

  EXPECT_TRUE(logo_clock_sync(*c, root, false, t0 + seconds(3)));
  EXPECT_FALSE(logo->running());
  EXPECT_FALSE(logo->next_deadline()) << "a held logo asks for no frames";
  // The repeated hide must keep the first hold point: taking 20 s instead of 3 s would put the
  // later start at 13 s.
  EXPECT_FALSE(logo_clock_sync(*c, root, false, t0 + seconds(20)));  // already paused
  EXPECT_TRUE(logo_clock_sync(*c, root, true, t0 + seconds(33)));
  EXPECT_TRUE(logo->running());
  EXPECT_TRUE(logo->next_deadline());
  // Held at 3 s and shown at 33 s, the start moves to 33 - 3 = 30 s.
  EXPECT_EQ(*logo->started_at, t0 + seconds(30));  // the clock reads 3 s again
  EXPECT_FALSE(logo_clock_sync(*c, root, true, t0 + seconds(34)));
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
