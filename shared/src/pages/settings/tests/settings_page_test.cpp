// The settings page built in a real controller over the loopback
// user-settings service, drawn through the OpenGL renderer (run under Xvfb);
// a screenshot of each tab is kept under the build folder.

#include <gtest/gtest.h>

#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "pages/settings/settings_views.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_user_settings/fake_user_settings.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_templates/layout_template.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::settings {
namespace {

namespace ks = core::kd_sockets;
namespace vc = qim::vantrel_controller;
namespace sc = settings_calendar;

// Runs the page against one fake service and draws it off the real controller. A test calls
// mount() first, because frame() uses the root and views that mount() fills in. The handles
// outlive a mount, so state a test puts in them beforehand is what the page is built from.
class SettingsPage : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // All three service addresses and the transport's backend lead to the same fake, so a load
    // started by the page ends up there.
    ks::set_service_addresses({fake.base_url(), fake.base_url(), fake.base_url()});
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{fake.base_url(), std::chrono::seconds(10)}));
    fake.sign_in("user-1", "token-1");
    sign_in();
    handles.account->session_email = [] { return std::string("user-1@example.org"); };
    // The e-mail is left empty on purpose, which makes account_lines fall back to the session's
    // e-mail set above.
    handles.account->details = [] {
      return std::optional<AccountSummary>(AccountSummary{"", "Ada", "Lovelace", "", "", "active"});
    };
  }
  void TearDown() override {
    // Spawned loads may still be talking to the fake, so they are waited for before the base class
    // tears down and the members are destroyed.
    ks::wait_for_spawned_tasks(std::chrono::seconds(10));
    ClientServicesTest::TearDown();
  }
  // The page in a window-filling page root, as the shell mounts it.
  void mount() {
    root = qim::vantrel_templates::template_mount(*shot.controller, kWindow,
                                                  qim::vantrel_templates::InsetTemplate{.no_column = true});
    views = settings_view_build(*shot.controller, root.content, handles, shot.overlay);
    qim::vantrel_templates::template_arrange(root, *shot.controller, kWindow);
  }
  // One frame in the host's order: start a due load, apply a finished one, bring the widgets in
  // line, then draw. The session is read once so that both calendar steps work for the same user.
  // A load started here usually finishes after the frame, so tests call frame(), wait for the
  // tasks, then call frame() again.
  void frame() {
    qim::vantrel_templates::template_arrange(root, *shot.controller, kWindow);
    const auto session = sc::settings_session();
    sc::calendar_settings_host_step(handles.calendar, true, true, session);
    // With empty effects a failure opens no dialog; it can be seen only in the state and the
    // widgets.
    sc::calendar_settings_apply(handles.calendar, session, {});
    settings_view_sync(*shot.controller, views, handles);
    shot.frame();
  }
  bool visible(WidgetId id) { return vc::controller_entry(*shot.controller, id)->visible; }
  bool save_enabled() {
    return vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*shot.controller, views.save)
        ->enabled;
  }

  tavik::testing::FakeUserSettingsService fake;
  tavik::testing::PageScreenshot shot{600, 900};
  SettingsPageHandles handles;
  SettingsViews views;
  qim::vantrel_templates::MountedTemplate root;
  // The window is 2 units high and 900 px tall, so a height in units times 0.5 times 900 gives
  // pixels.
  static constexpr qim::vantrel_controller::Rect kWindow{0, 0, 2, 2};
};

// Two pages are shown in turn. The first has tab 0 selected, yet it also loads the calendar
// settings, because frame() runs the host step whichever tab is selected.
TEST_F(SettingsPage, TheCalendarTabShowsItsRowsOnceLoadedAndSavingIsEnabledThen) {
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  mount();
  EXPECT_EQ(vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*shot.controller, views.account_text)
                ->text,
            account_lines(handles.account->details(), "user-1@example.org"));
  frame();
  ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(10)));
  frame();
  ASSERT_TRUE(shot.save("settings_account_tab", TAVIK_BINARY_DIR));

  // Fresh handles carry an empty calendar state and a new slot, so the second page starts with
  // nothing loaded and must ask the service again.
  handles = SettingsPageHandles{};
  handles.account->session_email = [] { return std::string("user-1@example.org"); };
  // The tab is chosen before mount(), so the page is built with the calendar tab already selected.
  handles.selected_tab->store(1);
  // The widget ids in views belong to the old controller; mount() below replaces both root and
  // views for the new one.
  shot.controller = qim::vantrel_controller::controller_new({600, 900, 1});
  mount();
  // Without the delay the load could finish within the first frame, and the checks for the
  // placeholder and the disabled button would depend on timing.
  fake.delay(tavik::testing::kListMySettings, std::chrono::milliseconds(200));
  frame();
  EXPECT_TRUE(visible(views.placeholder));
  EXPECT_FALSE(visible(views.rows));
  EXPECT_FALSE(save_enabled());
  ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(10)));
  frame();
  EXPECT_FALSE(visible(views.placeholder));
  EXPECT_TRUE(visible(views.rows));
  EXPECT_TRUE(save_enabled());
  EXPECT_EQ(fake.requests(tavik::testing::kListMySettings).size(), 2u);  // once for each page state
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("settings_calendar_tab", TAVIK_BINARY_DIR));
}

// The error text becomes a notice because nothing was loaded before; a failure after a good load
// would leave the notice empty.
TEST_F(SettingsPage, AFailedFirstLoadShowsItsErrorAndRefresh) {
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  mount();
  // Armed before the first frame(), since its host step is what sends the request.
  fake.bad_snapshot_next(tavik::testing::kListMySettings, tavik::testing::BadSnapshot::OtherOwner);
  frame();
  ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(10)));
  frame();
  const auto notice = handles.calendar.snapshot().notice;
  ASSERT_TRUE(notice);
  EXPECT_TRUE(visible(views.refresh));
  EXPECT_EQ(vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*shot.controller,
                                                                                      views.placeholder_text)
                ->text,
            *notice);
}

// The account details arrive after the first frame; the buttons under them
// stay where they were drawn, so a pointer already over one stays on it.
TEST_F(SettingsPage, TheAccountButtonsKeepTheirPlaceWhenTheDetailsArrive) {
  // The details are shared with the closure so that the test can fill them in after the page is
  // built. An empty optional stands for details that have not arrived.
  auto details = std::make_shared<std::optional<AccountSummary>>();
  handles.account->details = [details] { return *details; };
  mount();
  frame();
  // Collects the upper edge of each button in the first column, in subtree order. The y axis
  // points up, so max_y is the top; widgets that are not buttons or have no bounds are left out.
  const auto button_tops = [&] {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*shot.controller, views.columns[0], ids);
    std::vector<float> tops;
    for (auto id : ids) {
      if (!vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*shot.controller, id)) continue;
      if (const auto b = vc::controller_widget_bounds(*shot.controller, id)) tops.push_back(b->max_y());
    }
    return tops;
  };
  const auto before = button_tops();
  ASSERT_EQ(before.size(), 3u) << "Manage Devices, Sign Out, Delete Account";
  *details = AccountSummary{"ada@example.org", "Ada", "Lovelace", "", "", "active"};
  frame();
  // Proves that the new text really reached the widget; otherwise unchanged button positions would
  // say nothing.
  EXPECT_NE(views.account_text_shown.find("Ada Lovelace"), std::string::npos);
  const auto after = button_tops();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-4f) << "button " << i;
  // The three lines (Email, Account state, Name) have their room, 20 px each.
  const auto text = vc::controller_widget_bounds(*shot.controller, views.account_text);
  ASSERT_TRUE(text);
  // Three lines of 20 px are 60 px, or about 0.133 units of the 2-unit window. Half a pixel is
  // allowed for rounding.
  EXPECT_GE(text->height * 0.5f * 900.0f, 60.0f - 0.5f);

  // A phone and a birth date add lines below the reserved three: the text
  // grows at once and the buttons make room for all of it.
  *details = AccountSummary{"ada@example.org", "Ada", "Lovelace", "+44 20 7946 0000", "1815-12-10", "active"};
  frame();
  const auto longer = vc::controller_widget_bounds(*shot.controller, views.account_text);
  ASSERT_TRUE(longer);
  // Five lines now: e-mail, state, name, phone and birth date, so 5 times 20 px is 100 px.
  EXPECT_GE(longer->height * 0.5f * 900.0f, 100.0f - 0.5f);
  // With y pointing up, a first button below the text has its top under the text's lower edge.
  EXPECT_LT(button_tops().at(0), longer->min_y() + 1e-4f);
}

}  // namespace
}  // namespace qim_app_shared::pages::settings
