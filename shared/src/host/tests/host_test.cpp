#include "host/host.h"
#include "host/host_features.h"
#include "pages/notifications/notifications_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analytics/ledger_store.h"
#include "app_icons/app_icons.h"
#include "appthemes/pink_range_decoration.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "local_settings/settings_store.h"
#include "shell/drawer_animation/drawer_animation.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_event_search.h"
#include "testing/fake_notifications/fake_notification_service.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelButtonInput/vantrel_button_input.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"

namespace qim_app_shared::host {
namespace {

using ui_common::HostCommandKind;
using ui_common::PageKind;

class HostTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    local_settings::forget_cached_local_settings();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->set_clock([this] { return clock; });
    host->attach_services(nullptr);  // the fixture's services stay attached
    host->build_views(*controller, nullptr);
  }

  /// One update pass as the framework runs it: a rebuild asks for the views
  /// and a second frame.
  rt::HostFrameOutput update() {
    const rt::HostFrameInput window{.viewport_width = 1000, .viewport_height = 800};
    rt::HostFrameOutput out = host->frame(*controller, nullptr, window);
    last_rebuilt = out.rebuild_views;
    if (out.rebuild_views) {
      host->build_views(*controller, nullptr);
      out = host->frame(*controller, nullptr, window);
    }
    return out;
  }
  void push(HostCommandKind kind, ui_common::HostArgument argument = {}) {
    ui_common::host_command_push(*host->shell_state(), {kind, argument, {}});
  }
  PageKind page() { return host->shell_state()->lock()->current_page; }
  int screens_named(const std::string& screen) {
    int n = 0;
    if (auto ledger = analytics::load_analytics_ledger()) {
      for (const auto& e : ledger->pending) n += e.name == "screen_opened" && e.screen == screen;
    }
    return n;
  }

  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  std::unique_ptr<Host> host;
  rt::Instant clock{std::chrono::seconds(1000)};
  bool last_rebuilt = false;
};

TEST_F(HostTest, GoingToPagesAndBackUnwindsTheHistory) {
  sign_in();
  update();
  ASSERT_EQ(page(), PageKind::CalendarMonth);
  for (auto p : {PageKind::CalendarMonth, PageKind::CalendarDay, PageKind::CalendarMonth, PageKind::CalendarDay}) {
    push(HostCommandKind::GoToPage, p);
  }
  update();
  EXPECT_EQ(page(), PageKind::CalendarDay);
  for (auto expected : {PageKind::CalendarMonth, PageKind::CalendarDay, PageKind::CalendarMonth}) {
    push(HostCommandKind::GoBack);
    update();
    EXPECT_EQ(page(), expected);
  }
  EXPECT_FALSE(host->navigate_back());
}

TEST_F(HostTest, ALanguageCommandEndsItsFrameWithARebuildAndTheScreenIsRecordedOnce) {
  sign_in();
  update();
  // The loads signing in started end first, and the frames that take their
  // results run: on a loaded machine they would otherwise land after the
  // language's frames and ask for frames of their own.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  for (int i = 0; i < 20 && host->needs_frame(); ++i) update();
  ASSERT_FALSE(host->needs_frame());
  push(HostCommandKind::SetLanguage, local_settings::Language::de);
  update();
  EXPECT_TRUE(last_rebuilt);
  EXPECT_EQ(local_settings::load_local_settings().language, local_settings::Language::de);
  update();
  EXPECT_FALSE(last_rebuilt);
  EXPECT_EQ(screens_named("calendar"), 1);
  EXPECT_FALSE(host->needs_frame());
}

TEST_F(HostTest, SwitchingThemesChangesTheRecordAndTheDarkMark) {
  update();
  push(HostCommandKind::SetTheme, local_settings::ThemeChoice::super_pink);
  auto pink = update();
  EXPECT_TRUE(last_rebuilt);
  ASSERT_TRUE(pink.theme);
  EXPECT_TRUE(pink.theme->calendar_text_override && !pink.theme->graphics.empty());
  EXPECT_EQ(pink.theme->calendar_decoration, &appthemes::range_decoration_init());
  EXPECT_FALSE(host->prefers_dark());

  push(HostCommandKind::SetTheme, local_settings::ThemeChoice::classic_light);
  auto light = update();
  EXPECT_TRUE(last_rebuilt);
  EXPECT_FALSE(light.theme->calendar_text_override || light.theme->page_text_override);
  EXPECT_TRUE(light.theme->graphics.empty() && light.theme->graphics_alt.empty());
  EXPECT_EQ(light.theme->calendar_decoration, nullptr);
  EXPECT_EQ(update().theme, light.theme);  // unchanged: the same record, no rebuild
  EXPECT_FALSE(last_rebuilt);

  push(HostCommandKind::SetTheme, local_settings::ThemeChoice::graphite_dark);
  auto dark = update();
  EXPECT_TRUE(dark.dark && host->prefers_dark());
  EXPECT_EQ(local_settings::load_local_settings().theme, local_settings::ThemeChoice::graphite_dark);
}

TEST_F(HostTest, AnUntakenTaskResultKeepsAskingForFrames) {
  auto slot = std::make_shared<client_task::TaskSlot<int>>();
  host->frame_demand().add([slot] { return slot->has_result(); });
  update();
  EXPECT_FALSE(host->needs_frame());
  const auto generation = slot->start("working");
  ASSERT_TRUE(generation);
  EXPECT_FALSE(host->needs_frame());
  slot->finish(*generation, 7);
  EXPECT_TRUE(host->needs_frame());
  update();
  EXPECT_TRUE(host->needs_frame());
  const auto taken = slot->take_result();
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ(**taken, 7);
  EXPECT_FALSE(host->needs_frame());
}

TEST_F(HostTest, AccountBoundStateIsResetOnTheFirstFrameAndOnEachAccountChangeOnly) {
  int resets = 0;
  host->account_bound().resets.push_back([&resets] { return ++resets > 0; });
  update();
  EXPECT_EQ(resets, 1);
  update();
  EXPECT_EQ(resets, 1);
  sign_in("user-7");
  const auto& wellbeing = host->features().wellbeing.handles();
  wellbeing.state->state.model.generation = "gen-of-the-old-account";
  const auto revision = wellbeing.state->state.revision;
  auto old_load = wellbeing.request->start("");
  auto& detail = host->features().wellbeing.habit_detail();
  auto old_window = detail.windows_slot->start("");
  detail.view.emplace();
  update();
  update();
  EXPECT_EQ(resets, 2);
  EXPECT_FALSE(detail.windows_slot->finish(*old_window, std::nullopt));
  EXPECT_FALSE(detail.view);
  EXPECT_TRUE(wellbeing.state->state.model.generation.empty());
  EXPECT_EQ(wellbeing.state->state.revision, revision + 1);
  EXPECT_FALSE(wellbeing.request->finish(
      *old_load, tl::unexpected(core::wellbeing::LoadFailure{core::wellbeing::LoadFailureCause::Connection, {}})));
}

TEST_F(HostTest, TheFeatureSurveyIsOfferedOncePerSignedInUser) {
  std::vector<std::string> offered;
  host->set_feature_survey_offer([&offered](const std::string& user) { offered.push_back(user); });
  update();
  EXPECT_TRUE(offered.empty());
  sign_in("user-1");
  update();
  update();
  sign_in("user-2");
  update();
  EXPECT_EQ(offered, (std::vector<std::string>{"user-1", "user-2"}));
}

TEST_F(HostTest, GoingBackClosesTheDrawerBeforeLeavingThePage) {
  host->set_animate_drawers(false);
  sign_in();
  update();
  push(HostCommandKind::GoToPage, PageKind::CalendarWeek);
  push(HostCommandKind::OpenDrawer, shell::pages::DrawerEdge::Left);
  update();
  EXPECT_TRUE(host->navigate_back());
  EXPECT_EQ(page(), PageKind::CalendarWeek);
  EXPECT_FALSE(host->shell_state()->lock()->drawer.present);
  EXPECT_TRUE(host->navigate_back());
  EXPECT_EQ(page(), PageKind::CalendarMonth);
}

TEST_F(HostTest, ASlidingDrawerKeepsFramesComingUntilItHasArrived) {
  update();
  EXPECT_FALSE(host->is_animating());
  EXPECT_FALSE(host->next_deadline());
  push(HostCommandKind::ToggleAppMenu);
  update();
  EXPECT_TRUE(host->is_animating());
  EXPECT_EQ(host->next_deadline(), clock + std::chrono::nanoseconds(8'333'333));
  clock += std::chrono::milliseconds(120);
  EXPECT_TRUE(host->sync_widgets(*controller, nullptr, {}));
  clock += std::chrono::milliseconds(120);
  EXPECT_TRUE(host->sync_widgets(*controller, nullptr, {}));
  EXPECT_EQ(host->shell_state()->lock()->drawer.progress, 1.0f);
  EXPECT_FALSE(host->is_animating());
  EXPECT_FALSE(host->next_deadline());
  // The step that arrived ended the animation; the frame pass that places the
  // drawer where it arrived is still owed, once.
  EXPECT_TRUE(host->needs_frame());
  update();
  EXPECT_FALSE(host->needs_frame());
  EXPECT_FALSE(host->sync_widgets(*controller, nullptr, {}));

  // A clock at the end of its range asks for the last instant, never wraps.
  clock = rt::Instant::max() - std::chrono::milliseconds(1);
  push(HostCommandKind::ToggleAppMenu);
  update();
  EXPECT_EQ(host->next_deadline(), rt::Instant::max());
}

TEST_F(HostTest, FrameStatisticsFollowASteadyRateAndAreClearedOnceWhenSwitchedOff) {
  update();
  host->shell_state()->lock()->frame_stats_visible = true;
  EXPECT_TRUE(host->is_animating());
  const auto tick = std::chrono::microseconds(16'667);
  host->sync_widgets(*controller, nullptr, {});
  for (int i = 0; i < 20; ++i) {
    clock += tick;
    host->sync_widgets(*controller, nullptr, {});
  }
  {
    auto shell = host->shell_state()->lock();
    EXPECT_NEAR(shell->fps, 60.0f, 0.5f);
    EXPECT_EQ(shell->fps_min, shell->fps);
    EXPECT_EQ(shell->fps_max, shell->fps);
    EXPECT_NEAR(shell->frame_time_ms, 16.667f, 0.01f);
    shell->frame_stats_visible = false;
  }
  EXPECT_TRUE(host->sync_widgets(*controller, nullptr, {}));
  EXPECT_EQ(host->shell_state()->lock()->fps, 0.0f);
  EXPECT_FALSE(host->sync_widgets(*controller, nullptr, {}));
  EXPECT_FALSE(host->is_animating());
}

// The first mounted widget of type T that `accept` takes, as the frame laid it out.
using qim::vantrel_widgets::WidgetId;

template <typename T>
std::optional<WidgetId> find_widget(vc::VantrelController& c, const std::function<bool(const T&)>& accept) {
  for (const auto& entry : c.entries) {
    if (const auto* w = dynamic_cast<const T*>(entry.widget.get()); w && accept(*w)) return entry.id;
  }
  return std::nullopt;
}

TEST_F(HostTest, TheCalendarDrawerOpensClosesOnAScrimTapAndTheSearchFieldFillsTheResultsList) {
  using namespace std::chrono_literals;
  tavik::testing::FakeCalendarService calendar;
  tavik::testing::install_fake_event_search(calendar);
  std::vector<std::string> row(36);
  row[0] = "e1", row[1] = "cal-1", row[6] = "Abc planning", row[9] = "1700000000000", row[10] = "1700003600000";
  calendar.add_event(row);
  core::kd_sockets::transport_set_backend_config(std::make_shared<const core::kd_sockets::BackendConfig>(
      core::kd_sockets::BackendConfig{calendar.base_url(), std::chrono::seconds(10)}));
  // Every other request of the signed-in host (its identity refresh among
  // them) reaches this service too; answered by a failure envelope, the
  // refresh would end the made-up session, sooner or later as the machine's
  // load decides. The service is unavailable to them instead.
  calendar.server().wrap_requests([](const tavik::testing::HttpRequestRecord& request,
                                     const std::function<tavik::testing::HttpReply()>& run) {
    if (request.body.find("HAPI_SearchEventsAuto") == std::string::npos) return tavik::testing::HttpReply::json("{}", 503);
    return run();
  });
  sign_in();
  host->set_animate_drawers(false);
  update();

  const auto drawer = find_widget<qim::vantrel_widgets::vantrel_drawer::VantrelDrawer>(*controller, [](auto&) { return true; });
  ASSERT_TRUE(drawer);
  auto shown = [&](WidgetId id) {
    vc::controller_ensure_layout(*controller);
    return vc::controller_shown_chain(*controller, id);
  };
  EXPECT_FALSE(shown(*drawer));
  push(HostCommandKind::OpenCalendarDrawer);
  update();
  EXPECT_TRUE(shown(*drawer));

  // The calendar drawer sits at the right edge; the scrim covers the rest.
  const vc::Point left{-0.9f, 0.0f};
  vc::controller_pointer_down(*controller, left, false);
  if (!vc::controller_pointer_up(*controller, left, false)) vc::controller_dispatch_tap(*controller, left);
  {
    auto shell = host->shell_state()->lock();
    ASSERT_EQ(shell->commands.size(), 1u);
    EXPECT_EQ(shell->commands.front().kind, HostCommandKind::CloseDrawer);
  }
  update();
  EXPECT_FALSE(host->shell_state()->lock()->drawer.open_target);
  EXPECT_FALSE(shown(*drawer));

  // The search field takes typing once its button has opened it: a hidden
  // field hears no keys.
  const auto& bar = host->page_views()->top_app_bar;
  auto* box = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button_input::VantrelButtonInput>(
      *controller, bar.search.button_input);
  ASSERT_TRUE(box);
  box->open_action()();
  update();
  ASSERT_TRUE(shown(bar.search.text_input));
  ASSERT_TRUE(vc::controller_focus_widget(*controller, bar.search.text_input) ||
              controller->focused == bar.search.text_input);
  ASSERT_TRUE(vc::controller_text_commit(*controller, "abc"));
  EXPECT_TRUE(host->next_deadline().has_value());
  // Frames run as the window loop runs them: when the host asks for one or
  // its deadline (the typing pause on the UI clock) has passed, until the
  // answer fills the results list. A loaded machine only makes this slower.
  using qim::vantrel_widgets::vantrel_calendar_list::VantrelCalendarList;
  const auto answered = [&] {
    return find_widget<VantrelCalendarList>(
        *controller, [](const VantrelCalendarList& l) { return l.items.size() == 1 && l.items[0].title == "Abc planning"; });
  };
  const auto until = std::chrono::steady_clock::now() + 20s;
  auto list = answered();
  while (!list && std::chrono::steady_clock::now() < until) {
    const auto deadline = host->next_deadline();
    if (host->needs_frame() || (deadline && *deadline <= std::chrono::steady_clock::now())) update();
    else std::this_thread::sleep_for(20ms);
    list = answered();
  }
  ASSERT_TRUE(list) << calendar.requests("HAPI_SearchEventsAuto").size() << " searches sent; signed in: "
                    << core::horlane::snapshot_signed_in_session().has_value() << "; "
                    << [&] {
                         std::string seen;
                         find_widget<VantrelCalendarList>(*controller, [&](const VantrelCalendarList& l) {
                           seen += std::to_string(l.items.size()) + " items";
                           for (const auto& item : l.items) seen += " \"" + item.title + "\"";
                           seen += "; ";
                           return false;
                         });
                         return seen;
                       }();
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
  EXPECT_EQ(calendar.requests("HAPI_SearchEventsAuto").size(), 1u);
  EXPECT_TRUE(shown(*list));
  update();
  EXPECT_FALSE(host->needs_frame());
}

// The calendar drawer slides shut while the frames around it are disturbed:
// the page replaced, the views rebuilt for a new language, or nothing; then
// one slow frame (a save's reload, a loaded machine) lands past the slide's
// end. The host keeps asking for frames, as the window loop asks it, until
// the drawer is placed where the slide ended: hidden, not left part-way out.
TEST_F(HostTest, ADrawerClosingAcrossASlowFrameIsHiddenOnceTheHostAsksForNoMoreFrames) {
  using namespace std::chrono_literals;
  using qim::vantrel_widgets::vantrel_drawer::VantrelDrawer;
  const auto nothing = [] {};
  const struct {
    const char* name;
    std::function<void()> disturb;
    std::chrono::milliseconds slow;  // the slow frame; the slide takes 240 ms, 60 of them gone
  } cases[] = {
      {"undisturbed", nothing, 400ms},
      {"page replaced", [&] { push(HostCommandKind::GoToPage, PageKind::CreateAccount); }, 400ms},
      {"views rebuilt", [&] { push(HostCommandKind::SetLanguage, local_settings::Language::de); }, 400ms},
      // The step before the end already within a rounding of closed: the
      // end then moves nothing but takes the drawer away.
      {"last step a breath before the end", nothing, 179ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The update pass as the window runs it: a rebuild builds the views
    // into a fresh controller.
    const auto window_update = [&] {
      const rt::HostFrameInput window{.viewport_width = 1000, .viewport_height = 800};
      if (!host->frame(*controller, nullptr, window).rebuild_views) return;
      controller = vc::controller_new({1000, 800, 1});
      host->build_views(*controller, nullptr);
      host->frame(*controller, nullptr, window);
    };
    // One pass of the window loop: the update pass when the host asks for
    // one, the panels' step while they slide, and the update pass again.
    const auto loop_pass = [&] {
      if (host->needs_frame()) window_update();
      if (host->is_animating()) host->sync_widgets(*controller, nullptr, {});
      if (host->needs_frame()) window_update();
    };
    // The drawer is the first sliding surface built.
    const auto drawer_shown = [&] {
      const auto drawer = find_widget<VantrelDrawer>(*controller, [](auto&) { return true; });
      vc::controller_ensure_layout(*controller);
      return drawer && vc::controller_shown_chain(*controller, *drawer);
    };
    window_update();
    push(HostCommandKind::OpenCalendarDrawer);
    for (int pass = 0; pass < 40 && (host->is_animating() || host->needs_frame()); ++pass) {
      loop_pass();
      clock += 16ms;
    }
    ASSERT_TRUE(drawer_shown());
    ASSERT_EQ(host->shell_state()->lock()->drawer.progress, 1.0f);

    push(HostCommandKind::CloseDrawer);
    loop_pass();
    clock += 60ms;
    loop_pass();
    c.disturb();
    loop_pass();
    ASSERT_TRUE(host->shell_state()->lock()->drawer.animation.running()) << "the slide ended too soon for the case";
    clock += c.slow;
    int passes = 0;
    for (; passes < 10 && (host->is_animating() || host->needs_frame()); ++passes) {
      loop_pass();
      clock += 16ms;
    }
    EXPECT_LT(passes, 10) << "the host kept asking for frames";
    EXPECT_EQ(host->shell_state()->lock()->drawer.progress, 0.0f);
    EXPECT_FALSE(drawer_shown()) << "the drawer stays where its last placed step left it";
    push(HostCommandKind::SetLanguage, local_settings::Language::en);
    push(HostCommandKind::GoToPage, PageKind::Login);
  }
}

}  // namespace
}  // namespace qim_app_shared::host

namespace qim_app_shared::host {
namespace {

using qim::vantrel_widgets::vantrel_button::VantrelButton;

bool shown(vc::VantrelController& c, WidgetId id) {
  vc::controller_ensure_layout(c);
  return vc::controller_shown_chain(c, id);
}

TEST_F(HostTest, SignedOutTheLoginFormIsShownAndTheOtherSignInPagesAreHidden) {
  update();
  ASSERT_EQ(page(), PageKind::Login);
  const auto sign_in_button =
      find_widget<VantrelButton>(*controller, [](const VantrelButton& b) { return b.label == "Sign In"; });
  ASSERT_TRUE(sign_in_button);
  EXPECT_TRUE(shown(*controller, *sign_in_button));
  const auto& views = *host->page_views();
  EXPECT_TRUE(shown(*controller, views.page_root(PageKind::Login)));
  for (PageKind other : {PageKind::CreateAccount, PageKind::Verify, PageKind::Onboarding, PageKind::Notifications}) {
    EXPECT_FALSE(shown(*controller, views.page_root(other))) << int(other);
  }

  // Create Account leads to the sign-up page; the login form, under the
  // login page's root, is hidden with it.
  const auto create_button =
      find_widget<VantrelButton>(*controller, [](const VantrelButton& b) { return b.label == "Create Account"; });
  ASSERT_TRUE(create_button);
  const auto box = vc::controller_widget_bounds_after_layout(*controller, *create_button);
  ASSERT_TRUE(box);
  const vc::Point centre{box->x, box->y};  // a box is held by its centre
  vc::controller_pointer_down(*controller, centre, false);
  if (!vc::controller_pointer_up(*controller, centre, false)) vc::controller_dispatch_tap(*controller, centre);
  update();
  ASSERT_EQ(page(), PageKind::CreateAccount);
  EXPECT_TRUE(shown(*controller, views.page_root(PageKind::CreateAccount)));
  EXPECT_FALSE(shown(*controller, *sign_in_button));
}

TEST_F(HostTest, TheNotificationsPageShowsTheServiceRowsUnderItsRoot) {
  using namespace std::chrono_literals;
  tavik::testing::FakeNotificationService zun;
  for (int i = 0; i < 3; ++i) zun.add({"n" + std::to_string(i), "HAPI_CreateEvent", 1000 + i});
  auto addresses = core::kd_sockets::service_addresses();
  addresses.notification = zun.base_url();
  core::kd_sockets::set_service_addresses(addresses);
  sign_in();
  core::kd_core::client_state_lock()->zun_session_key = "key-1";
  update();
  push(HostCommandKind::GoToPage, PageKind::Notifications);
  update();
  ASSERT_EQ(page(), PageKind::Notifications);

  using qim::vantrel_widgets::vantrel_text::VantrelText;
  const std::string counts = "Calendar — 3 total, 3 unread";
  std::optional<WidgetId> header;
  // A deadline rather than a count of frames: on a loaded machine frames and
  // the fake's answer both come slower.
  const auto give_up = std::chrono::steady_clock::now() + 30s;
  while (!header && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(5ms);
    update();
    header = find_widget<VantrelText>(*controller, [&](const VantrelText& t) { return t.text == counts; });
  }
  ASSERT_TRUE(header) << "no counts line; the page says: " << [&] {
    std::lock_guard lock(host->features().notifications.page()->mutex);
    const auto& s = host->features().notifications.page()->state;
    std::string seen = s.status + " (calendar total " + std::to_string(s.calendar_total) + ", owner \"" + s.owner +
                       "\"); the service saw:";
    for (const auto& call : zun.calls()) seen += " " + call.operation + "[" + call.authorization + "]";
    return seen;
  }();
  EXPECT_TRUE(shown(*controller, *header));
  const auto& list = host->features().notifications.page()->state.calendar_items;
  EXPECT_EQ(list.size(), 3u);
  // Another page hides it with the notifications page's root.
  push(HostCommandKind::GoToPage, PageKind::CalendarMonth);
  update();
  EXPECT_FALSE(shown(*controller, *header));
  EXPECT_FALSE(shown(*controller, host->page_views()->page_root(PageKind::Notifications)));
}

// One frame runs every feature's steps in one fixed order across the
// features: what a pushed event changed is taken before the date requests,
// the sign-in results before the calendar settings page, the calendar lists
// before the profile loads, the year's density before the shown page's
// loads. The frame is watched feature by feature as it runs.
struct Step {
  std::string feature;
  FramePhase stage;
  friend bool operator==(const Step&, const Step&) = default;
};

std::ostream& operator<<(std::ostream& out, const Step& step) {
  return out << step.feature << " in stage " << int(step.stage);
}

// The order every frame keeps, step by step, with the feature that runs
// each and the stage it runs in.
struct Expected {
  const char* step;
  const char* feature;
  FramePhase stage;
};
constexpr Expected kOrder[] = {
    {"the realtime inbox is applied", "realtime", FramePhase::PushedEvents},
    {"pushed relationship changes refresh the contacts", "contacts", FramePhase::PushedEvents},
    {"pushed calendar changes reload the calendar pages", "calendar", FramePhase::PushedEvents},
    {"pushed wellbeing changes ask for a sync", "wellbeing", FramePhase::PushedEvents},
    {"the calendar widgets' date requests and month jump", "calendar", FramePhase::DateRequests},
    {"update notice, sign-in, verification and account setup results", "account", FramePhase::SignInResults},
    {"the calendar settings page's step", "calendar", FramePhase::CalendarSettings},
    {"the due reminders' dialog, chime and desktop notices", "reminders", FramePhase::AccountKnown},
    {"the notifications and their count", "notifications", FramePhase::AccountKnown},
    {"the drawer's header", "account", FramePhase::AccountKnown},
    {"the contacts' task results", "contacts", FramePhase::ResultsTaken},
    {"the picture pick, own and peer profile results", "profile_posts", FramePhase::ResultsTaken},
    {"calendar operations, calendar lists and event hand-off", "calendar", FramePhase::ResultsTaken},
    {"the signed-in calendar lists load", "calendar", FramePhase::CalendarLists},
    {"the profile reload after a reconnection, the drawer's picture", "profile_posts", FramePhase::ProfileLoads},
    {"the year's density, then the month window", "calendar", FramePhase::CalendarWindows},
    {"the contacts page's load", "contacts", FramePhase::PageLoads},
    {"the profile pages' loads", "profile_posts", FramePhase::PageLoads},
    {"connected calendars, then selection and add-event gestures", "calendar", FramePhase::PageLoads},
    {"the settings page's calendar section on entry", "calendar", FramePhase::PageRouted},
    {"the account pages on entry", "account", FramePhase::PageRouted},
    {"the wellbeing pages' controller", "wellbeing", FramePhase::PagesSynced},
    {"a dropped calendar file's import", "import_export", FramePhase::AfterSync},
};

std::string feature_name(HostFeatures& f, const HostFeature& feature) {
  const std::pair<const HostFeature*, const char*> names[] = {
      {&f.realtime, "realtime"},           {&f.notifications, "notifications"}, {&f.account, "account"},
      {&f.calendar, "calendar"},           {&f.reminders, "reminders"},         {&f.wellbeing, "wellbeing"},
      {&f.contacts, "contacts"},           {&f.profile_posts, "profile_posts"}, {&f.import_export, "import_export"},
      {&f.navigation, "navigation"}};
  for (const auto& [known, name] : names) {
    if (known == &feature) return name;
  }
  return "an unregistered feature";
}

TEST_F(HostTest, EveryFeatureStepOfAFrameRunsInTheFramesFixedOrder) {
  sign_in();
  update();
  std::vector<Step> ran;
  host->features().on_step = [&](FramePhase stage, const HostFeature& feature) {
    ran.push_back({feature_name(host->features(), feature), stage});
  };
  const auto out = host->frame(*controller, nullptr, {.viewport_width = 1000, .viewport_height = 800});
  host->features().on_step = nullptr;
  ASSERT_FALSE(out.rebuild_views) << "the watched frame ended before the pages synced";

  std::vector<Step> expected;
  for (const auto& step : kOrder) expected.push_back({step.feature, step.stage});
  EXPECT_EQ(ran.size(), expected.size()) << "a feature step ran more or less often than once";
  for (std::size_t i = 0; i < std::min(ran.size(), expected.size()); ++i) {
    EXPECT_EQ(ran[i], expected[i]) << "step " << i << " should be " << kOrder[i].step;
  }
}

}  // namespace
}  // namespace qim_app_shared::host
