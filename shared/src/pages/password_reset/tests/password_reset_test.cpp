/*
 * Runs the reset form against a fake identity service that records each request. The tests fill
 * the shared binding or call the field's change callback, submit with the form's overlay id, wait
 * for the spawned task and then let the host's step show the outcome. The number of open dialogs
 * tells the stages apart: form, progress and outcome replace one another, while a refusal stacks a
 * message on the form.
 */
#include <gtest/gtest.h>

#include "pages/password_reset/password_reset.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_account_operations.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::password_reset {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
using namespace std::chrono_literals;

class PasswordReset : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity.emplace(server());
    operations.emplace(*identity);
    cells->overlay = rt::overlay_runtime_new();
  }
  // Builds a frame before counting. Some tests call it only for that, since the form's widgets
  // have to be built before they can be collected or measured.
  std::size_t dialogs() {
    rt::overlay_build_frame(cells->overlay, *c);
    return cells->overlay.runtime->entries.size();
  }
  // Filled in SetUp because the fake needs the running server. The operations refer to the
  // identity, so they are declared after it and destroyed before it.
  std::optional<tavik::testing::FakeIdentity> identity;
  std::optional<tavik::testing::FakeAccountOperations> operations;
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  PasswordResetCellsRef cells = std::make_shared<PasswordResetCells>();
};

TEST_F(PasswordReset, TheTrimmedAddressIsSentWithAFreshTimeOrderedIdAndTheOutcomeShown) {
  // The second round shows that the slot can be used again after a finished request, and it
  // supplies the second id to compare.
  for (int round = 0; round < 2; ++round) {
    auto binding = forgot_password_dialog_open(cells);
    EXPECT_EQ(dialogs(), 1u);
    // Taken while the form is the only dialog, so the last entry is the form.
    const auto form = cells->overlay.runtime->entries.back().id;
    binding->email = " a@b.c ";
    password_reset_submit(cells, *binding, form);
    // The result has to be in the slot before the host's step, which otherwise returns without
    // changing a dialog.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
    EXPECT_EQ(dialogs(), 1u);  // the progress dialog took the form's place
    take_password_reset_result(*cells);
    EXPECT_EQ(dialogs(), 1u);  // "Check Your Email"
    rt::overlay_dismiss_top(cells->overlay);
    EXPECT_EQ(dialogs(), 0u);
  }
  auto sent = identity->requests("EAAPI_RequestPasswordReset");
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) {
    ASSERT_EQ(request.p3.size(), 2u);
    EXPECT_EQ(request.p3[0], "a@b.c");
    ASSERT_EQ(request.p3[1].size(), 36u);
    // A UUID's text is grouped 8-4-4-4-12, so index 14 (8 + 1 + 4 + 1) is the first digit of the
    // third group, the version; 7 is the time-ordered one.
    EXPECT_EQ(request.p3[1][14], '7');
  }
  EXPECT_NE(sent[0].p3[1], sent[1].p3[1]);
}

// The form holds typed text for the window's close to ask about while its
// address field holds more than blanks, and not once the address is sent.
TEST_F(PasswordReset, TheFormHoldsATypedAddressUntilItIsSent) {
  auto binding = forgot_password_dialog_open(cells);
  ASSERT_EQ(dialogs(), 1u);
  const auto form = cells->overlay.runtime->entries.back().id;
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*c, cells->overlay.runtime->entries.back().root, ids);
  qim::vantrel_widgets::vantrel_text_input::VantrelTextInput* field = nullptr;
  for (auto id : ids) {
    if (auto* input = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>(*c, id)) {
      field = input;
    }
  }
  ASSERT_TRUE(field);
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(cells->overlay)) << "nothing typed";
  // Calling the callback directly takes the same path into the binding as typing does.
  field->on_change(" ");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(cells->overlay)) << "a blank holds nothing";
  field->on_change("a@b.c");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(cells->overlay));
  field->on_change("");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(cells->overlay)) << "typed, then erased";
  field->on_change("a@b.c");
  password_reset_submit(cells, *binding, form);
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
  EXPECT_EQ(dialogs(), 1u);  // the progress dialog took the form's place
  // The binding still contains the text, but the form that asked about it is closed.
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(cells->overlay)) << "the request holds the address";
}

TEST_F(PasswordReset, BothButtonsAreWideEnoughForTheirLabels) {
  forgot_password_dialog_open(cells);
  dialogs();
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*c, cells->overlay.runtime->entries.back().root, ids);
  std::vector<std::string> seen;
  for (const auto id : ids) {
    const auto* button = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*c, id);
    if (!button) continue;
    seen.push_back(button->label);
    // The assigned rectangle is normalised, so it is scaled by the 800 x 600 window the fixture's
    // controller was made with.
    const float width = rt::from_normalised(vc::controller_entry(*c, id)->assigned_rect, {800, 600}).width;
    // Half a pixel is allowed for rounding. A button without an intrinsic width falls back to 1e9,
    // which fails the check rather than passing unnoticed.
    EXPECT_GE(width + 0.5f, vc::controller_intrinsic_width(*c, id).value_or(1e9f)) << button->label;
  }
  // Also makes sure the loop did find both buttons, in this order.
  EXPECT_EQ(seen, (std::vector<std::string>{"Cancel", "Send Reset Link"}));
}

TEST_F(PasswordReset, ABlankAddressOrARunningRequestKeepsTheFormOpenAndSendsNothing) {
  auto binding = forgot_password_dialog_open(cells);
  dialogs();
  const auto form = cells->overlay.runtime->entries.back().id;
  binding->email = "   ";
  password_reset_submit(cells, *binding, form);
  EXPECT_EQ(dialogs(), 2u);  // the form under "Password Reset Link Failed"
  binding->email = "a@b.c";
  // Claims the slot with no task behind it, so the next submit is refused as if a request were
  // running. Its message is the third dialog, above the form and the blank-address message.
  ASSERT_TRUE(cells->slot->start("busy"));
  password_reset_submit(cells, *binding, form);
  EXPECT_EQ(dialogs(), 3u);
  EXPECT_EQ(identity->count("EAAPI_RequestPasswordReset"), 0u);
  // No task will ever finish this start, so the test gives the slot up itself.
  cells->slot->abandon();
}

}  // namespace
}  // namespace qim_app_shared::pages::password_reset
