#include <gtest/gtest.h>

#include "pages/create_account/create_account_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::create_account {
namespace {

namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
using Input = qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;

struct Page {
  std::unique_ptr<VantrelController> c = vc::controller_new({800, 900, 1});
  CreateAccountCellsRef cells = std::make_shared<CreateAccountCells>();
  CreateAccountViews views;
  Rect window{0, 0, 2, 2};
  Page() {
    cells->overlay = rt::overlay_runtime_new();
    views = build_create_account_views(*c, window, cells);
  }
  void step() {
    create_account_page_sync(*c, views, *cells, window);
    rt::overlay_build_frame(cells->overlay, *c);
    vc::controller_ensure_layout(*c);
  }
  Input& input(WidgetId id) { return *vc::controller_widget_as<Input>(*c, id); }
  void type(WidgetId id, const std::string& text) {
    input(id).set_text(text);
    input(id).on_change(text);
  }
};

class CreateAccountPage : public tavik::testing::ClientServicesTest {};

TEST_F(CreateAccountPage, TheConfirmationBorderFollowsTheMatch) {
  const auto theme = qim::vantrel_theme::theme();
  const auto normal = Input().border.top.colour;
  struct Step {
    const char* password;
    const char* confirmation;
    std::array<float, 4> colour;
  };
  const Step steps[] = {{"secret", "", normal},
                        {"secret", "secreT", theme.danger_light},
                        {"secret", "secret", theme.success},
                        {"secret", "", normal}};
  Page page;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.confirmation);
    page.type(page.views.password, s.password);
    page.type(page.views.confirm, s.confirmation);
    page.step();
    EXPECT_EQ(page.input(page.views.confirm).border.top.colour, s.colour);
    const auto focused = s.colour == normal ? Input().focused_border.left.colour : s.colour;
    EXPECT_EQ(page.input(page.views.confirm).focused_border.left.colour, focused);
  }
}

TEST_F(CreateAccountPage, TheFormIsCheckedBeforeAnAccountIsCreated) {
  tavik::testing::FakeIdentity identity(server());
  struct Case {
    const char* email;
    const char* password;
    const char* confirmation;
    bool created;
  };
  const Case cases[] = {{"a@b.c", "one", "two", false},
                        {"   ", "", "", false},
                        {"a@b.c", "", "", false},
                        {" a@b.c ", "pw pw", "pw pw", true}};
  Page page;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email);
    page.type(page.views.email, c.email);
    page.type(page.views.password, c.password);
    page.type(page.views.confirm, c.confirmation);
    create_account_submit(page.cells);
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    auto result = page.cells->slot->take_result();
    EXPECT_EQ(result.has_value(), c.created);
    if (result) {
      EXPECT_TRUE(*result) << result->error().message;
    }
  }
  auto sent = identity.requests("EAAPI_CreateAccount");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3[0], "a@b.c");
  EXPECT_EQ(page.cells->password, "");
  EXPECT_EQ(page.cells->confirm_password, "");
}

TEST_F(CreateAccountPage, EnterInAnyFieldDoesWhatCreateAccountDoes) {
  tavik::testing::FakeIdentity identity(server());
  struct Case {
    const char* email;
    WidgetId CreateAccountViews::*field;
    const char* confirmation;
    bool created;
  };
  const Case cases[] = {{"one@b.c", &CreateAccountViews::email, "pw", true},
                        {"two@b.c", &CreateAccountViews::password, "pw", true},
                        {"three@b.c", &CreateAccountViews::confirm, "pw", true},
                        // The button's checks come first: a mismatch sends nothing.
                        {"four@b.c", &CreateAccountViews::confirm, "other", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email);
    Page page;
    page.step();
    page.type(page.views.email, c.email);
    page.type(page.views.password, "pw");
    page.type(page.views.confirm, c.confirmation);
    ASSERT_TRUE(vc::controller_focus_widget(*page.c, page.views.*c.field));
    EXPECT_TRUE(vc::controller_key_action(*page.c, qim::vantrel_widgets::KeyAction::Enter));
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    auto result = page.cells->slot->take_result();
    EXPECT_EQ(result.has_value(), c.created);
    if (result) EXPECT_TRUE(*result) << result->error().message;
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  const auto sent = identity.requests("EAAPI_CreateAccount");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].p3[0], "three@b.c");
}

}  // namespace
}  // namespace qim_app_shared::pages::create_account
