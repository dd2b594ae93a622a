// The onboarding forms driven from the keyboard the way the window drives
// them: Tab and Shift+Tab go to the open dialog first, Enter to the focused
// field.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "pages/onboarding/onboarding_page.h"
#include "pages/onboarding/public_identity_dialogs.h"
#include "pages/onboarding/public_identity_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
using qim::vantrel_widgets::KeyAction;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;

struct IdentityDialog {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 700, 1});
  PublicIdentityCellsRef cells = std::make_shared<PublicIdentityCells>();
  IdentityDialog() {
    cells->overlay = rt::overlay_runtime_new();
    cells->page.loaded = PublicIdentity{"u", "", "", 1, false};
    // Valid values, so Save & Continue is enabled and a keyboard stop too.
    cells->page.display_name = "Anne Marie";
    cells->page.handle = "@alice_1";
    public_identity_dialog_open(cells);
    rt::overlay_build_frame(cells->overlay, *c);
    vc::controller_ensure_layout(*c);
  }
  ~IdentityDialog() { rt::overlay_runtime_release(cells->overlay); }
  /// The dialog's widgets of one kind in reading order: top to bottom (the
  /// controller's y grows upwards), then left to right.
  template <typename W>
  std::vector<rt::WidgetId> all() {
    std::vector<rt::WidgetId> ids, found;
    vc::controller_collect_subtree(*c, cells->overlay.runtime->entries.back().root, ids);
    for (rt::WidgetId id : ids)
      if (vc::controller_widget_as<W>(*c, id)) found.push_back(id);
    std::sort(found.begin(), found.end(), [&](rt::WidgetId a, rt::WidgetId b) {
      const auto ra = *vc::controller_widget_bounds(*c, a), rb = *vc::controller_widget_bounds(*c, b);
      return ra.y != rb.y ? ra.y > rb.y : ra.x < rb.x;
    });
    return found;
  }
  void click(rt::WidgetId id) {
    const auto r = *vc::controller_widget_bounds(*c, id);
    ASSERT_TRUE(vc::controller_tap_widget(*c, id, {r.x + r.width / 2, r.y + r.height / 2}));
  }
  /// Tab (or Shift+Tab): the window offers it to the overlays, then to the page.
  rt::WidgetId tab(bool shift = false) {
    if (!rt::overlay_route_input(cells->overlay, *c, shift ? rt::OverlayKey::Previous : rt::OverlayKey::Next))
      vc::controller_focus_next(*c, shift);
    return c->focused.value_or(0);
  }
};

TEST(PublicIdentityKeys, TabAndShiftTabWalkBothFieldsThenTheButtonsInReadingOrder) {
  IdentityDialog d;
  const auto fields = d.all<VantrelTextInput>();
  const auto buttons = d.all<VantrelButton>();
  ASSERT_EQ(fields.size(), 2u);   // display name, @username
  ASSERT_EQ(buttons.size(), 2u);  // Sign Out, Save & Continue
  std::vector<rt::WidgetId> order = fields;
  order.insert(order.end(), buttons.begin(), buttons.end());
  // Starting from a click into the display name, as a user does.
  d.click(fields[0]);
  ASSERT_EQ(d.c->focused, fields[0]);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.tab(), order[i % order.size()]);
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.tab(true), order[i]);
  }
  // A click into @username, and Shift+Tab goes back to the display name.
  d.click(fields[1]);
  EXPECT_EQ(d.tab(true), fields[0]);
}

class SignUpForms : public tavik::testing::ClientServicesTest {};

TEST_F(SignUpForms, EnterInAPublicDetailsFieldSavesThemAsSaveAndContinueDoes) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("p@b.c", "pw", "pending_public_identity");
  ASSERT_TRUE(core::kd_core::native_auth::password_sign_in("p@b.c", "pw", false));
  auto c = vc::controller_new({800, 900, 1});
  auto cells = std::make_shared<PublicIdentityCells>();
  cells->overlay = rt::overlay_runtime_new();
  const auto frame = [&] {
    public_identity_page_update(cells);
    rt::overlay_build_frame(cells->overlay, *c);
    vc::controller_ensure_layout(*c);
  };
  frame();
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  frame();
  ASSERT_TRUE(cells->page.dialog);
  std::vector<rt::WidgetId> ids, fields;
  vc::controller_collect_subtree(*c, cells->overlay.runtime->entries.back().root, ids);
  for (rt::WidgetId id : ids)
    if (vc::controller_widget_as<VantrelTextInput>(*c, id)) fields.push_back(id);
  ASSERT_EQ(fields.size(), 2u);
  const auto enter_in = [&](rt::WidgetId field, const std::string& text) {
    ASSERT_TRUE(vc::controller_focus_widget(*c, field));
    ASSERT_TRUE(vc::controller_text_commit(*c, text));
    EXPECT_TRUE(vc::controller_key_action(*c, KeyAction::Enter));
  };
  // Without a user name the values are not valid yet: Enter sends nothing.
  enter_in(fields[0], "Anne");
  EXPECT_FALSE(cells->slot->task_status().in_flight);
  enter_in(fields[1], "@Alice_1");
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  EXPECT_EQ(identity.count("EAAPI_CompletePublicIdentity"), 1u);
  rt::overlay_runtime_release(cells->overlay);
}

TEST_F(SignUpForms, EnterSavesTheNamesOnlyWhileSaveAndContinueIsEnabled) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("n@b.c", "pw", "pending_account_identity");
  ASSERT_TRUE(core::kd_core::native_auth::password_sign_in("n@b.c", "pw", false));
  auto c = vc::controller_new({800, 900, 1});
  auto cells = std::make_shared<OnboardingCells>();
  cells->overlay = rt::overlay_runtime_new();
  const Rect window{0, 0, 2, 2};
  const OnboardingViews v = build_onboarding_views(*c, window, cells);
  const auto type = [&](WidgetId id, const std::string& text) {
    auto* input = vc::controller_widget_as<VantrelTextInput>(*c, id);
    input->set_text(text);
    input->on_change(text);
    onboarding_page_sync(*c, v, *cells, window);
  };
  const auto enter = [&](WidgetId id) {
    ASSERT_TRUE(vc::controller_focus_widget(*c, id));
    EXPECT_TRUE(vc::controller_key_action(*c, KeyAction::Enter));
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    rt::overlay_build_frame(cells->overlay, *c);
  };
  type(v.first, "Anne");
  type(v.last, "R2D2");
  ASSERT_FALSE(vc::controller_widget_as<VantrelButton>(*c, v.save)->enabled);
  enter(v.last);
  // Nothing started and no complaint: the button would not have acted either.
  EXPECT_FALSE(cells->slot->has_result());
  EXPECT_TRUE(cells->overlay.runtime->entries.empty());
  EXPECT_EQ(identity.count("EAAPI_CompleteAccountIdentity"), 0u);
  type(v.last, "Marie");
  enter(v.first);
  EXPECT_TRUE(cells->slot->has_result());
  EXPECT_EQ(identity.count("EAAPI_CompleteAccountIdentity"), 1u);
  rt::overlay_runtime_release(cells->overlay);
}

}  // namespace
}  // namespace qim_app_shared::pages::onboarding
