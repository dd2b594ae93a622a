/*
 * Opens the sign-out confirmation against a fake identity service and works it as a user would, by
 * finding buttons by their label in the built widget tree and tapping them. The helpers build an
 * overlay frame before they look, so that dialogs opened or closed since the last frame are
 * accounted for. The tests cover no session, Cancel, a busy account slot and a real sign-out, then
 * the dialog's wording and button order.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "pages/sign_out_confirm/sign_out_confirm.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::sign_out_confirm {
namespace {

namespace kc = core::kd_core;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
using Button = qim::vantrel_widgets::vantrel_button::VantrelButton;
using Text = qim::vantrel_widgets::vantrel_text::VantrelText;
using namespace std::chrono_literals;

class SignOutConfirm : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    // The base class goes first because the fake identity is built on its server; that is why
    // identity is an optional, filled here and not at construction.
    ClientServicesTest::SetUp();
    identity.emplace(server());
    identity->add_account("a@b.c", "pw", "active");
  }
  // More than a getter: it builds a frame, and press and shown call it for that effect alone.
  std::size_t dialogs() {
    rt::overlay_build_frame(overlay, *c);
    return overlay.runtime->entries.size();
  }
  // Presses the open dialog's button labelled `label`.
  void press(const std::string& label) {
    dialogs();
    std::vector<vc::WidgetId> ids;
    // Reads the last entry, so a dialog must be open when this is called.
    vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    for (auto id : ids) {
      if (auto* b = vc::controller_widget_as<Button>(*c, id); b && b->label == label && b->on_tap) {
        b->on_tap({});
        // Another frame lets the tap's effect, such as the dialog closing, reach the entries
        // before the test looks at them.
        rt::overlay_build_frame(overlay, *c);
        return;
      }
    }
    ADD_FAILURE() << "no button " << label;
  }
  // The open dialog's body texts and button labels, in the order they are laid out.
  std::pair<std::vector<std::string>, std::vector<std::string>> shown() {
    dialogs();
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, overlay.runtime->entries.back().root, ids);
    std::vector<std::string> texts, buttons;
    for (auto id : ids) {
      if (auto* t = vc::controller_widget_as<Text>(*c, id); t && !t->text.empty()) texts.push_back(t->text);
      if (auto* b = vc::controller_widget_as<Button>(*c, id)) buttons.push_back(b->label);
    }
    return {texts, buttons};
  }
  std::optional<tavik::testing::FakeIdentity> identity;
  core::account_settings::AccountCells account;
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
};

TEST_F(SignOutConfirm, OnlyASignedInUserIsAskedAndOnlyConfirmingSignsOut) {
  EXPECT_FALSE(sign_out_confirm_dialog_show(account, overlay));
  EXPECT_EQ(dialogs(), 0u);
  ASSERT_TRUE(kc::native_auth::password_sign_in("a@b.c", "pw", false));

  ASSERT_TRUE(sign_out_confirm_dialog_show(account, overlay));
  press("Cancel");
  EXPECT_EQ(dialogs(), 0u);
  EXPECT_FALSE(account.slot->busy());

  // Confirming while another account task runs closes the dialog and does nothing.
  ASSERT_TRUE(account.slot->start("busy"));
  ASSERT_TRUE(sign_out_confirm_dialog_show(account, overlay));
  press("Sign Out");
  EXPECT_EQ(dialogs(), 0u);
  // Had the sign-out started, its own status text would stand here.
  EXPECT_EQ(account.slot->status(), "busy");
  // Frees the slot; otherwise the next confirmation would do nothing as well.
  account.slot->abandon();

  ASSERT_TRUE(sign_out_confirm_dialog_show(account, overlay));
  press("Sign Out");
  // The sign-out runs as a spawned task, so its result can be applied only after the wait.
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
  EXPECT_TRUE(core::account_settings::apply_account_task_result(account, languages::Language::en).leave);
  EXPECT_FALSE(kc::current_session_snapshot().signed_in());
  // Either request may carry the sign-out, so the counts are added. A sum of 1 also shows that
  // neither Cancel nor the busy confirmation sent one.
  EXPECT_EQ(identity->count("EAAPI_SignOut") + server().request_count("HOAPI_Auth_SignOut"), 1u);
}

// The message says what signing out does, not the title again, and the
// buttons stand as in every other confirmation: Cancel, then the action.
TEST_F(SignOutConfirm, TheDialogSaysWhatHappensWithCancelBeforeTheAction) {
  ASSERT_TRUE(kc::native_auth::password_sign_in("a@b.c", "pw", false));
  ASSERT_TRUE(sign_out_confirm_dialog_show(account, overlay));
  const auto [texts, buttons] = shown();
  EXPECT_EQ(texts,
            std::vector<std::string>{"Revoke the current session on this device and return to the login screen?"});
  EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "Sign Out"}));
}

}  // namespace
}  // namespace qim_app_shared::pages::sign_out_confirm
