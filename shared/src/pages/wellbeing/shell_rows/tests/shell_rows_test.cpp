/*
 * Tests the body text row and the reload action of the devices list. The text tests mount rows in
 * a small Column and read the widget back. The reload tests sign in against a fake identity
 * service, start loads through the shared account cells and wait for the spawned tasks before
 * looking in the slot.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/wellbeing/shell_rows/devices_reload.h"
#include "pages/wellbeing/shell_rows/text_rows.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_account_operations.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace vc = qim::vantrel_controller;
namespace kc = core::kd_core;
namespace as = core::account_settings;
using qim::vantrel_widgets::vantrel_text::VantrelText;
using namespace std::chrono_literals;

struct Column {
  // Members are initialised in declaration order and root is inserted into the controller, so c
  // has to stay declared before it.
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({400, 300, 1});
  vc::WidgetId root = vc::controller_insert_widget(
      *c, std::nullopt, {0, 0, 2, 2}, {},
      std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>(qim::vantrel_widgets::vantrel_flex::FlexLayout{
          0, 0, 0, 0, 0, qim::vantrel_widgets::vantrel_flex::MainAlignment::Start,
          qim::vantrel_widgets::vantrel_flex::CrossAlignment::Stretch, true}));
  // The lookup result is dereferenced unchecked, so the id must belong to a text widget of this
  // column.
  VantrelText& text(vc::WidgetId id) { return *vc::controller_widget_as<VantrelText>(*c, id); }
};

TEST(PageTextRows, MultilineTextKeepsOnlyTheTrimmedNonEmptyLines) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // In the first case four lines go in, two of them empty or blank, and the two others come out
  // trimmed with a single line feed between them.
  const Case cases[] = {
      {"Email: a  \n\n   \nName: b", "Email: a\nName: b"},
      {"\t one \n two\t\n", "one\ntwo"},
      {"", ""},
      {"\n \n", ""},
      {"single", "single"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    Column col;
    const auto id = mount_multiline_text(*col.c, col.root, k.text);
    EXPECT_EQ(col.text(id).text, k.shown);
  }
}

TEST(PageTextRows, TheBodyRowIsTheLastChildInThePrimaryTextLook) {
  Column col;
  const auto before = mount_multiline_text(*col.c, col.root, "Before");
  const auto body = mount_multiline_text(*col.c, col.root, "Body\nText");
  EXPECT_EQ(vc::controller_entry(*col.c, col.root)->children, (std::vector<vc::WidgetId>{before, body}));
  const VantrelText& text = col.text(body);
  EXPECT_EQ(text.font_size, 14.0f);
  EXPECT_EQ(text.line_height, 20.0f);
  EXPECT_EQ(text.colour, qim::vantrel_theme::theme().text_colour);
}

class DevicesReload : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the identity is built on server(), and the operations in
    // turn are built on the identity.
    ClientServicesTest::SetUp();
    identity.emplace(server());
    operations.emplace(*identity);
    identity->add_account("a@b.c", "pw", "active");
  }
  /// Whether a load ran: the slot holds the account's details once tasks end.
  bool loaded() {
    // Without this wait the slot could be read before the load has finished. Taking the result
    // also empties the slot, so the next call reports only on a load started since.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
    auto result = cells.slot->take_result();
    // An empty slot means no load ran, which is a valid answer here; a load that ran and failed is
    // reported as a test failure.
    if (!result) return false;
    EXPECT_TRUE(*result) << result->error();
    return *result && std::holds_alternative<as::AccountDetails>(**result);
  }

  std::optional<tavik::testing::FakeIdentity> identity;
  std::optional<tavik::testing::FakeAccountOperations> operations;
  as::AccountCells cells;
};

TEST_F(DevicesReload, StartsTheLoadOnlyWithALoginIdentifierATokenAndAUser) {
  ASSERT_TRUE(kc::native_auth::password_sign_in("a@b.c", "pw", false));
  const kc::SessionSnapshot full = kc::current_session_snapshot();
  ASSERT_TRUE(full.signed_in());
  struct Case {
    const char* name;
    // The session field to clear for the case; null leaves the session complete.
    std::string kc::SignedInSession::*emptied;
    bool starts;
  };
  const Case cases[] = {
      {"signed in", nullptr, true},
      {"no e-mail", &kc::SignedInSession::email, true},
      {"no login identifier", &kc::SignedInSession::primary_login_identifier, false},
      {"no token", &kc::SignedInSession::session_token, false},
      {"no user", &kc::SignedInSession::user_uuid, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    {
      // All four fields are restored first, which undoes the previous case. The inner block ends
      // the guard before the load starts, because taking the snapshot needs the same lock.
      auto guard = kc::client_state_lock();
      auto& s = guard.session();
      s.primary_login_identifier = full.primary_login_identifier;
      s.session_token = full.session_token;
      s.user_uuid = full.user_uuid;
      s.email = full.email;
      if (k.emptied) (s.*k.emptied).clear();
    }
    start_account_devices_load(cells);
    EXPECT_EQ(loaded(), k.starts);
  }
}

TEST_F(DevicesReload, TheActionReloadsEveryTimeAndReleasesItsCellsWhenDropped) {
  ASSERT_TRUE(kc::native_auth::password_sign_in("a@b.c", "pw", false));
  auto kept = account_devices_reload(cells);
  for (int i = 0; i < 2; ++i) {
    kept();
    EXPECT_TRUE(loaded()) << "call " << i;
  }

  // The weak pointer watches the slot without owning it. Once the action is dropped and the
  // fixture's cells are replaced, an action that still held its copy would keep the slot alive.
  // The tasks have already ended in loaded().
  std::weak_ptr<as::AccountTaskSlot> slot = cells.slot;
  kept = nullptr;
  cells = as::AccountCells{};
  EXPECT_TRUE(slot.expired()) << "a dropped action keeps no cells";
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
