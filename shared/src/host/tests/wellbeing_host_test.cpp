// The host runs the wellbeing page controller while a wellbeing page is
// shown, wakes for its timers only, and passes it the realtime marks.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "app_icons/app_icons.h"
#include "core/kdCore/realtime_signals.h"
#include "core/kdCore/session_commit.h"
#include "core/wellbeing/controller_hooks.h"
#include "core/kdSockets/backend_config.h"
#include "core/wellbeing/request_gate.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/manual_gate_clock.h"
#include "host/host.h"
#include "host/host_features.h"
#include "local_settings/settings_store.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "vantrel_controller/vantrel_controller.h"
#include "testing/fake_calendar/fake_wellbeing_reflections.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "wellbeing/widgets/promo_button/promo_button.h"
#include "vantrel_controller/geometry.h"
#include "wellbeing/widgets/month_scroller/month_scroller.h"
#include "wellbeing/widgets/progress_grid/progress_grid.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"

namespace qim_app_shared::host {
namespace {

namespace ks = core::kd_sockets;
namespace wb = core::wellbeing;
using ui_common::HostCommandKind;
using ui_common::PageKind;

// Drives a real Host, frame by frame and without a window, against fake calendar and wellbeing
// services. The fixture seeds the services and gives the page a hand-moved clock; a test then
// signs in, queues host commands, runs frames until the host is idle, and checks the requests
// sent, the page's model or the widgets mounted. Time passes for the page only when a test
// advances its clock, so a pending retry stays pending while frames settle. The constant below is
// seeded into the fake and compared with the model's generation, which shows that the data came
// from that service.
const std::string kGeneration = "11111111-1111-4111-8111-111111111111";

// The host is built in SetUp, after the backend address, the seeded data and the clocks it depends
// on, and destroyed first thing after the tasks have ended in TearDown.
class WellbeingHostTest : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // Sends keep their order and spacing on a gate clock that a sleep moves.
    wb::set_gate_clock(std::make_shared<wb::testing::ManualClock>());
    ::setenv("TZ", "UTC", 1);
    // Requests go to the fake service's own address, so this has to be in place before any frame
    // can send one.
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{service.base_url(), std::chrono::seconds(10)}));
    // The reads and reflections are built on the fake, so it comes first; the demo data needs both
    // the fake and the reads.
    fake.emplace(service, kGeneration);
    reads.emplace(service, *fake);
    reflections.emplace(service, *fake);
    tavik::testing::seed_wellbeing_demo(*fake, *reads, "2024-03-01");
    // The host takes the later of the page's wake instant and its own steady
    // time, so the page's clock starts ahead of it (a machine up for more
    // than a day is past the clock's usual start); the date stays.
    const std::int64_t utc = clock->utc_now_ms();
    // Advancing moves the clock's date along with its steady time, hence the date saved above and
    // put back below. On a machine up for 30 hours the clock advances by 31: its steady time then
    // leads the host's by at least an hour, while its date is unchanged.
    clock->advance(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch() + std::chrono::hours(1)));
    clock->set_utc_ms(utc);
    // The service's idea of now is set to the page's restored date, so both agree on which day is
    // today.
    reads->set_server_now_ms(clock->utc_now_ms());
    local_settings::forget_cached_local_settings();
    // A failed assertion here skips the test's body, but TearDown still runs; resetting the host
    // that was never made does nothing.
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->build_views(*controller, nullptr);
    // The clock goes in after the views are built and before the first frame, so that the
    // deadlines the tests read are on the clock they advance.
    host->features().wellbeing.handles().state->state.clock = clock;
  }
  void TearDown() override {
    // Tasks get up to ten seconds to end while the host, the fakes and the manual gate clock still
    // exist.
    ks::wait_for_spawned_tasks(std::chrono::seconds(10));
    host.reset();
    wb::set_gate_clock(nullptr);
    ::unsetenv("TZ");
    ClientServicesTest::TearDown();
  }

  // The same token is given to both sides, the service first, so that it already knows the token
  // when the client's first request carries it.
  void sign_in_both(const std::string& user) {
    service.sign_in(user, "token-" + user);
    sign_in(user, "token-" + user);
  }
  /// Frames of the host and of the window's overlays until neither asks for more.
  void run_with(qim::vantrel_overlay::window::WindowOverlays& overlays) {
    const rt::HostFrameInput window{.viewport_width = 1000, .viewport_height = 800};
    // At least four passes run (n from 0 to 3) even when nothing is pending, so a command queued
    // just before has frames in which to open its dialog and build it. After 60 passes the loop
    // simply ends, and the caller's expectations decide.
    for (int n = 0; n < 60; ++n) {
      ks::wait_for_spawned_tasks(std::chrono::seconds(10));
      host->frame(*controller, &overlays, window);
      overlays.build_frame(*controller);
      overlays.build_frame(*controller);
      if (n > 2 && !host->needs_frame() && !overlays.has_pending_work()) return;
    }
  }
  void frame() {
    const rt::HostFrameInput window{.viewport_width = 1000, .viewport_height = 800};
    // A frame may answer that the views must be rebuilt; they are then built and a second frame
    // runs at once, so one call always ends with a frame over current views.
    if (host->frame(*controller, nullptr, window).rebuild_views) {
      host->build_views(*controller, nullptr);
      host->frame(*controller, nullptr, window);
    }
  }
  /// Frames while the host asks for them, each after the tasks it started
  /// have ended; how many ran.
  int settle(int most = 400) {
    // The first frame runs unasked, to pick up a command or mark the test has just left. With a
    // host that is idle after it, the loop returns 1 at n = 1. Waiting for the tasks comes before
    // asking needs_frame, since a finished task can be what calls for the next frame.
    for (int n = 0; n < most; ++n) {
      ks::wait_for_spawned_tasks(std::chrono::seconds(10));
      if (n > 0 && !host->needs_frame()) return n;
      frame();
    }
    ADD_FAILURE() << "the host kept asking for frames";
    return most;
  }
  // This only queues the change of page; a frame has to follow before anything is shown.
  void show(PageKind page) {
    ui_common::host_command_push(*host->shell_state(), {HostCommandKind::GoToPage, page, {}});
  }
  // Counts every request of this name since the service started, so tests compare it with a count
  // taken earlier, or expect the full total.
  std::size_t sent(const std::string& op) const { return service.requests(op).size(); }
  // A live reference into the host's own state, so a test can both read it and change it between
  // frames.
  wb::WellbeingControllerState& state() { return host->features().wellbeing.handles().state->state; }

  tavik::testing::FakeCalendarService service;
  // Optional because they are built in SetUp from the service. Declared after it, they are
  // destroyed before it, and the two that use the fake go before the fake.
  std::optional<tavik::testing::FakeWellbeing> fake;
  std::optional<tavik::testing::FakeWellbeingReads> reads;
  std::optional<tavik::testing::FakeWellbeingReflections> reflections;
  std::shared_ptr<wb::testing::ManualWellbeingClock> clock = std::make_shared<wb::testing::ManualWellbeingClock>();
  // Declared before the host, so it outlives the host whose views are built in it.
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  std::unique_ptr<Host> host;
};

TEST_F(WellbeingHostTest, TheWellbeingPagesRunTheControllerAndOtherPagesDoNot) {
  sign_in_both("wb-host-1");
  settle();
  EXPECT_EQ(sent("HAPI_GetMyWellbeingBootstrap"), 0u) << "not shown yet";
  // The first page loads from the service; the second, started afresh,
  // from the cache the first saved, followed by a Sync.
  const struct {
    PageKind page;
    const char* first_read;
  } cases[] = {{PageKind::Wellbeing, "HAPI_GetMyWellbeingBootstrap"},
               {PageKind::WellbeingHabitDetail, "HAPI_SyncMyWellbeing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.page));
    // Drops what the previous case loaded, so that each page has to load again; the count is taken
    // before the page is shown, so exactly one first read must follow.
    wb::invalidate_wellbeing_controller(host->features().wellbeing.handles());
    const auto before = sent(c.first_read);
    show(c.page);
    settle();
    EXPECT_EQ(sent(c.first_read), before + 1);
    EXPECT_EQ(state().model.generation, kGeneration);
    EXPECT_FALSE(host->next_deadline()) << "nothing is due once everything is loaded";
  }
}

TEST_F(WellbeingHostTest, APendingRetryIsTheNextDeadlineAndThenOneFrameSendsIt) {
  sign_in_both("wb-host-2");
  // The fault makes the first load fail and leaves a retry waiting. The manual clock stands still,
  // so settle returns with the retry pending rather than running into it.
  reads->inject("HAPI_GetMyWellbeingBootstrap", tavik::testing::WellbeingFault::code("210183"));
  show(PageKind::Wellbeing);
  settle();
  ASSERT_TRUE(state().retry_after);
  EXPECT_EQ(host->next_deadline(), state().retry_after);
  EXPECT_FALSE(host->needs_frame());
  // Two seconds on the manual clock bring the retry due; nothing sleeps.
  clock->advance(std::chrono::seconds(2));
  EXPECT_TRUE(host->needs_frame());
  // A single frame, not settle, so that the request is seen while still in flight.
  frame();
  EXPECT_TRUE(host->features().wellbeing.handles().request->busy());
  settle();
  // One request that failed and one retry.
  EXPECT_EQ(sent("HAPI_GetMyWellbeingBootstrap"), 2u);
  EXPECT_EQ(state().model.generation, kGeneration);
}

TEST_F(WellbeingHostTest, RealtimeMarksAskForOneSyncWhileSignedIn) {
  sign_in_both("wb-host-3");
  show(PageKind::Wellbeing);
  settle();
  const auto syncs = sent("HAPI_SyncMyWellbeing");

  core::kd_core::raise_wellbeing_resync_flag();  // the connection authenticated again
  settle();
  EXPECT_EQ(sent("HAPI_SyncMyWellbeing"), syncs + 1);

  host->on_resumed();
  settle();
  EXPECT_EQ(sent("HAPI_SyncMyWellbeing"), syncs + 2);

  {
    // The lock is held for the sign-out alone and released at the closing brace, before the next
    // frames run.
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  settle();
  core::kd_core::raise_wellbeing_resync_flag();
  settle();
  EXPECT_FALSE(state().refresh_wanted);
  // Taking the flag also clears it, so false here means a frame had already taken it.
  EXPECT_FALSE(core::kd_core::take_wellbeing_resync_flag()) << "the frame took the mark without acting on it";
}

TEST_F(WellbeingHostTest, NewOpensTheDialogOfTheSectionAndSignOutClosesIt) {
  sign_in_both("wb-host-new");
  show(PageKind::Wellbeing);
  settle();
  // The window's overlays, which the dialogs open on.
  qim::vantrel_overlay::window::WindowOverlays overlays(qim::vantrel_overlay::runtime::overlay_runtime_new());
  host->build_views(*controller, &overlays);
  const auto& overlay = overlays.handle();
  auto run = [&] { run_with(overlays); };
  // The argument is a null pointer that only carries the widget type; it is never dereferenced.
  // Each widget of that type in any open overlay adds one.
  auto count = [&](auto* tag) {
    using W = std::remove_pointer_t<decltype(tag)>;
    std::size_t n = 0;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*controller, entry.root, ids);
      for (auto id : ids) n += vc::controller_widget_as<W>(*controller, id) != nullptr;
    }
    return n;
  };
  using Banner = qim::vantrel_widgets::wellbeing::promo_button::VantrelWellbeingPromoButton;
  run();
  // This fixture keeps no journal store, so the outbox reports "journal";
  // the dialogs only need a writable scope.
  state().outbox_error.reset();
  // Without a writable scope the checks below would fail for a reason other than the dialogs, so
  // the test stops here.
  ASSERT_TRUE(pages::wellbeing_controller::mutation_scope_if_writable(*host->features().wellbeing.handles().state));
  const auto before = overlay.runtime->entries.size();
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::WellbeingNew, {}, {}});
  run();
  EXPECT_EQ(overlay.runtime->entries.size(), before + 1);
  EXPECT_EQ(count(static_cast<Banner*>(nullptr)), 3u);

  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::SelectWellbeingSection, core::wellbeing::WellbeingSection::Journal, {}});
  // Both commands are queued before any frame, and the dialog must be the journal's, so the
  // section has to be pushed first. The first dialog stays open, which is why the count reaches
  // two more than before.
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::WellbeingNew, {}, {}});
  run();
  EXPECT_EQ(overlay.runtime->entries.size(), before + 2);

  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::SelectWellbeingSection, core::wellbeing::WellbeingSection::Affirmations, {}});
  run();
  // Cleared again, as the frames since the last reset may have reported the missing journal store
  // anew.
  state().outbox_error.reset();
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::WellbeingNew, {}, {}});
  run();
  EXPECT_EQ(overlay.runtime->entries.size(), before + 3) << "the affirmations over the demo automation";

  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  run();
  // At most, not exactly: overlays that were open before the dialogs may close on a sign-out too.
  EXPECT_LE(overlay.runtime->entries.size(), before) << "a sign-out closes every dialog";
  EXPECT_EQ(count(static_cast<Banner*>(nullptr)), 0u);
  // The overlays are local to this test while the host lives until TearDown, so the views are
  // rebuilt without them before they are destroyed.
  host->build_views(*controller, nullptr);
}

// The cast gives null for a widget of another type, so each match adds one and the rest add
// nothing.
template <class W>
std::size_t widgets_under(vc::VantrelController& c, vc::WidgetId root) {
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(c, root, ids);
  std::size_t n = 0;
  for (auto id : ids) n += vc::controller_widget_as<W>(c, id) != nullptr;
  return n;
}

TEST_F(WellbeingHostTest, TheHabitListShowsCardsAndAHabitOpensItsMonth) {
  using Grid = qim::vantrel_widgets::wellbeing::progress_grid::VantrelWellbeingProgressGrid;
  using Scroller = qim::vantrel_widgets::wellbeing::month_scroller::VantrelWellbeingMonthScroller;
  sign_in_both("wb-host-page");
  show(PageKind::Wellbeing);
  settle();
  // The test takes the first habit below, which needs a list that is not empty.
  ASSERT_FALSE(state().model.order.empty());
  vc::controller_ensure_layout(*controller);  // the list mounts the rows its layout shows
  vc::controller_ensure_layout(*controller);
  EXPECT_GT(widgets_under<Grid>(*controller, host->page_views()->page_root(PageKind::Wellbeing)), 0u);

  const std::string habit = state().model.order.front();
  // The habit is opened before the page is shown, so the detail page has its state when its first
  // frame runs.
  ASSERT_TRUE(pages::wellbeing::open_habit_detail(*host->features().wellbeing.detail_page(), host->features().wellbeing.handles(), habit, local_settings::Language::en));
  show(PageKind::WellbeingHabitDetail);
  settle();
  EXPECT_EQ(host->shell_state()->lock()->current_page, PageKind::WellbeingHabitDetail);
  ASSERT_TRUE(host->features().wellbeing.detail_page()->state);
  EXPECT_FALSE(host->features().wellbeing.detail_page()->state->title.empty());
  const auto root = host->page_views()->page_root(PageKind::WellbeingHabitDetail);
  // This also guards the loop below, which would pass without checking anything if no scroller
  // were mounted.
  ASSERT_EQ(widgets_under<Scroller>(*controller, root), 1u);
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(*controller, root, ids);
  for (auto id : ids) {
    if (auto* s = vc::controller_widget_as<Scroller>(*controller, id)) {
      ASSERT_EQ(s->months.size(), 1u);
      EXPECT_EQ(s->selected_date, host->features().wellbeing.detail_page()->state->today);
      // The grid takes the page's width (inserted without a size, it once had none).
      vc::controller_ensure_layout(*controller);
      const auto bounds = vc::controller_widget_bounds(*controller, id);
      ASSERT_TRUE(bounds);
      EXPECT_GT(bounds->width, 0.0f);
      EXPECT_GT(bounds->height, 0.0f);
    }
  }
  EXPECT_FALSE(host->needs_frame()) << "an idle detail page asks for no frames";

  // A new sign-in closes the page and leaves its body empty.
  sign_in_both("wb-host-page-2");
  // The root id taken before the new sign-in is used again: the page's root stays and only its
  // content goes.
  settle();
  EXPECT_FALSE(host->features().wellbeing.detail_page()->state);
  EXPECT_EQ(widgets_under<Scroller>(*controller, root), 0u);
}

TEST_F(WellbeingHostTest, SectionAndRefreshCommands) {
  sign_in_both("wb-host-commands");
  show(PageKind::Wellbeing);
  settle();
  const auto revision = state().revision;
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::SelectWellbeingSection, core::wellbeing::WellbeingSection::Habits, {}});
  // One frame is enough to take the command, and the unchanged revision shows that it was dropped
  // rather than applied again.
  frame();
  EXPECT_EQ(state().revision, revision) << "the shown section again changes nothing";
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::SelectWellbeingSection, core::wellbeing::WellbeingSection::Journal, {}});
  settle();
  EXPECT_EQ(state().section, wb::WellbeingSection::Journal);
  // Counted after the section change has settled, so that its own requests are not mistaken for
  // the refresh.
  const auto syncs = sent("HAPI_SyncMyWellbeing");
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::RefreshWellbeing, {}, {}});
  settle();
  EXPECT_GT(sent("HAPI_SyncMyWellbeing"), syncs);
}

TEST_F(WellbeingHostTest, HistoryRangeOffersTheRangesAndManageHabitsAndSetsTheView) {
  sign_in_both("wb-host-history");
  show(PageKind::Wellbeing);
  settle();
  qim::vantrel_overlay::window::WindowOverlays overlays(qim::vantrel_overlay::runtime::overlay_runtime_new());
  host->build_views(*controller, &overlays);
  const auto& overlay = overlays.handle();
  auto run = [&] { run_with(overlays); };
  std::size_t before = 0;
  // The buttons of the dialogs opened since `before` was taken.
  auto buttons = [&] {
    // Labels are gathered in the order of the overlays and of each subtree, and the comparison
    // below is exact: a moved, missing or additional button fails it.
    std::vector<std::string> labels;
    for (std::size_t i = before; i < overlay.runtime->entries.size(); ++i) {
      const auto& entry = overlay.runtime->entries[i];
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*controller, entry.root, ids);
      for (auto id : ids) {
        if (auto* b = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*controller, id)) {
          labels.push_back(b->label);
        }
      }
    }
    return labels;
  };
  run();
  // Taken once the first frames have settled, so overlays already open are left out; the lambda
  // holds this variable by reference and sees the new value.
  before = overlay.runtime->entries.size();
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::OpenHistoryRange, {}, {}});
  run();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Today", "Week", "Month", "Manage habits"}));

  // The view is set by its own command while the chooser is still open, not by pressing one of its
  // buttons.
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::SetWellbeingView, core::wellbeing::WellbeingView::Month, {}});
  run();
  EXPECT_EQ(state().view, wb::WellbeingView::Month);

  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  run();
  EXPECT_LE(overlay.runtime->entries.size(), before) << "a sign-out closes the chooser";
  host->build_views(*controller, nullptr);
}

}  // namespace
}  // namespace qim_app_shared::host
