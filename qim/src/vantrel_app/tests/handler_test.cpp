/*
 * These tests drive `HostDrivenApplication` on one thread, with a fake event loop, a scripted
 * renderer and a clock that moves only when a test moves it. A fixture owns the handler and keeps
 * plain pointers to the host, the widget and the overlays the handler ends up owning, so a test
 * sends a platform event and then reads the counters on those doubles. Window events need
 * `start()` first, because it creates the window they are addressed to; user events can be sent
 * without one. Work that waits for time runs when a test advances `clock` and then calls
 * `about_to_wait` or a redraw. The first few tests need none of this and check pure translations
 * of coordinates, keys and window sizes.
 */
#include "vantrel_app/runtime/host_driven_application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "platform/fake_event_loop.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/tests/fake_renderer.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/interop/context.h"
#include "vantrel_controller/widget/vantrel_widget.h"
#include "vantrel_theme/theme.h"

namespace qim::vantrel_app::runtime {
namespace {

using namespace std::chrono_literals;
namespace vc = vantrel_controller;
namespace vw = vantrel_widgets;
using testing::ScopedEnv;

// --- Pure translations ---------------------------------------------------------

TEST(InputTranslation, WindowCoordinates) {
  struct Case { double x, y; std::uint32_t w, h; float nx, ny; };
  // Window pixels run from the top left with y downwards, the result from -1 to 1 with y upwards.
  // For (0, 0) in 800 x 600, x gives 0 / 800 * 2 - 1 = -1 and y gives 1 - 0 / 600 * 2 = 1. In the
  // zero height case the width of 800 is dropped too: dividing 0.5 by it would put x near -1, not
  // at the expected 0.
  const Case cases[] = {
      {400, 300, 800, 600, 0.0f, 0.0f}, {0, 0, 800, 600, -1.0f, 1.0f}, {800, 600, 800, 600, 1.0f, -1.0f},
      {0.5, 0.5, 800, 0, 0.0f, 0.0f},  // a zero height maps as if the client were 1 x 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const auto [nx, ny] = window_ndc({c.x, c.y}, c.w, c.h);
    EXPECT_FLOAT_EQ(nx, c.nx);
    EXPECT_FLOAT_EQ(ny, c.ny);
  }
}

TEST(InputTranslation, KeyActions) {
  using platform::NamedKey;
  // The expected numbers are action codes, the same ones `Target` records in `actions`, so
  // renumbering them also breaks the fixture tests further down. Shift turns ArrowDown from 8 into
  // 14, while Backspace still gives 0 with Shift held.
  const std::uint32_t shift = platform::kShiftMask;
  EXPECT_EQ(named_key_action(NamedKey::ArrowDown, shift), 14);
  EXPECT_EQ(named_key_action(NamedKey::ArrowDown, 0), 8);
  EXPECT_EQ(named_key_action(NamedKey::End, shift), 16);
  EXPECT_EQ(named_key_action(NamedKey::Backspace, shift), 0);
  // Tab and F12 map to no widget action. An empty result differs from code 0, which is a real
  // action (Backspace above), so callers must test for presence and not for zero.
  EXPECT_EQ(named_key_action(NamedKey::Tab, 0), std::nullopt);
  EXPECT_EQ(named_key_action(NamedKey::F12, 0), std::nullopt);

  struct Case { const char* character; std::uint32_t modifiers; std::optional<std::uint8_t> action; };
  // Letters match in either case, so "C" without Shift is still 18. Shift changes the result for
  // "z", from 21 to 22, and "y" gives 22 with Shift held as well. A space, an unassigned letter
  // and a string of two characters give no action.
  const Case cases[] = {
      {"a", 0, 17}, {"C", 0, 18}, {"x", 0, 19}, {"v", 0, 20}, {"z", 0, 21}, {"z", shift, 22}, {"Z", shift, 22},
      {"y", shift, 22}, {"q", 0, std::nullopt}, {" ", 0, std::nullopt}, {"ab", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    EXPECT_EQ(control_key_action(c.character, c.modifiers), c.action);
  }
}

TEST(WindowSize, FitsIntoNinetyPercentOfTheMonitor) {
  struct Case {
    std::optional<std::pair<double, double>> requested;
    std::optional<platform::MonitorInfo> monitor;
    double w, h;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The limit is 90 percent of the monitor in logical units, and both sides shrink by one factor
  // to keep the proportions. For 1024 x 1200 on 1920 x 1080 the height limit is 972, so the factor
  // is 972 / 1200 = 0.81 and the width becomes 829.44. The 3840 x 2160 monitor at scale 2 is 1920
  // x 1080 logically and gives the same size. One bad side, NaN or negative, discards the whole
  // request for 900 x 1200, which is returned unshrunk although 1200 exceeds 972.
  const Case cases[] = {
      {std::pair{1024.0, 1200.0}, platform::MonitorInfo{1920, 1080, 1.0}, 829.44, 972.0},
      {std::pair{1024.0, 1200.0}, platform::MonitorInfo{3840, 2160, 2.0}, 829.44, 972.0},
      {std::pair{400.0, 300.0}, platform::MonitorInfo{1920, 1080, 1.0}, 400.0, 300.0},
      {std::nullopt, platform::MonitorInfo{1920, 1080, 1.0}, 900.0, 1200.0},
      {std::pair{nan, 300.0}, platform::MonitorInfo{1920, 1080, 1.0}, 900.0, 1200.0},
      {std::pair{-5.0, 300.0}, platform::MonitorInfo{1920, 1080, 1.0}, 900.0, 1200.0},
      {std::pair{1024.0, 1200.0}, std::nullopt, 1024.0, 1200.0},
  };
  for (const auto& c : cases) {
    const auto [w, h] = fit_initial_window_size(c.requested, c.monitor);
    EXPECT_NEAR(w, c.w, 1e-9);
    EXPECT_NEAR(h, c.h, 1e-9);
  }
}

// --- Handler fixture -----------------------------------------------------------

// A widget that covers its rect and records what reaches it.
class Target : public vw::VantrelWidget {
 public:
  vw::WidgetTypeId type_id() const override { return vw::widget_type_id("tests::runtime::Target"); }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::runtime::Target"; }
  void render(vw::DisplayList&, const vw::Rect&, const vw::LayoutContext&) override {}
  // Returning true reports the tap as taken. The count is what lets tests tell a click from a pan,
  // a drag or a long press.
  bool tap(float, float, const vw::Rect&, const vw::LayoutContext&) override {
    ++taps;
    return true;
  }
  bool secondary_tap(float, float, const vw::Rect&, const vw::LayoutContext&) override {
    ++secondary;
    return true;
  }
  bool is_focusable() const override { return true; }
  bool wants_navigation_keys() const override { return true; }
  std::optional<vw::Rect> caret_rect(const vw::Rect&, const vw::LayoutContext&) const override { return caret; }
  // With `selectable` off there is no selection to offer, and `long_press` declines too, so a long
  // touch arrives as a secondary tap instead. With it on, the same touch opens the selection menu
  // and `secondary` stays as it was.
  std::optional<vw::SelectionInfo> selection_info(const vw::Rect&, const vw::LayoutContext&) const override {
    if (!selectable) return std::nullopt;
    vw::SelectionInfo info;
    // Paste is offered here whatever the clipboard holds; leaving it out for an empty clipboard
    // happens between this list and the menu plan the overlays receive.
    info.commands = {vw::TextCommand::Copy, vw::TextCommand::Cut, vw::TextCommand::Paste, vw::TextCommand::SelectAll};
    return info;
  }
  vw::TextSelectionSupport text_selection_support() const override { return {.selectable = selectable}; }
  bool long_press(float, float, const vw::Rect&, const vw::LayoutContext&) override { return selectable; }
  // The action is recorded before it is accepted or refused, so a refused Escape shows up in
  // `actions` as well. Other actions are accepted in all cases; Escape depends on `takes_escape`,
  // which lets a test pass it on to the overlays.
  bool key_action(vw::KeyAction action) override {
    actions.push_back(static_cast<int>(action));
    return action != vw::KeyAction::Escape || takes_escape;
  }
  bool takes_escape = true;
  // False means there are no pages to step here, and the key is then free for its ordinary
  // meaning. The request is recorded either way.
  bool step_page(bool back) override {
    page_steps.push_back(back);
    return shows_pages;
  }
  bool shows_pages = true;
  std::vector<bool> page_steps;
  bool text_input(std::string_view text) override {
    text_received += text;
    return true;
  }
  vw::CursorKind pointer_hover(float, float, const vw::Rect&, const vw::LayoutContext&) override { return cursor_kind; }
  vw::CursorKind cursor_kind = vw::CursorKind::Arrow;
  std::optional<Instant> next_deadline() const override { return deadline; }
  // With a step set, each step asks for the next one a step later (a spinner).
  void advance_animation(Instant now, const vw::LayoutContext&) override {
    // The next deadline counts from the time of this step, not from the old deadline, so a late
    // step moves the later ones back instead of causing a burst. Without a step the deadline stays
    // where the test put it.
    if (step) deadline = now + *step;
  }
  // The fields from here on are set or read directly by the tests through `host->target`. A
  // rebuild makes a fresh `Target` with these defaults, so settings and counts on the old one are
  // lost.
  std::optional<vw::Rect> caret;
  std::optional<Instant> deadline;
  std::optional<std::chrono::nanoseconds> step;
  bool selectable = false;
  int taps = 0;
  int secondary = 0;
  std::vector<int> actions;
  std::string text_received;
};

// This host double stands in for the application. Its switches decide what it reports (a theme, an
// animation, a rebuild, a deadline) and its counters show how often the handler called it.
class TestHost : public AppHost {
 public:
  std::string window_title() override { return "tavik.cal"; }
  std::shared_ptr<const platform::WindowIcon> window_icon() override { return icon; }
  std::shared_ptr<const platform::WindowIcon> icon;
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{1024.0, 1200.0}; }
  WindowFrameMode window_frame_mode() override { return WindowFrameMode::Frameless; }
  bool needs_frame() override { return owes_frame; }
  std::optional<HostTheme> initial_theme() override {
    // By default the host has nothing to say before the first build, and its theme reaches the
    // handler with the output of `frame`.
    if (!tells_initial_theme) return std::nullopt;
    return HostTheme{theme, dark};
  }
  void build_views(vc::VantrelController& controller, OverlayHandle*) override {
    // The theme in force is noted before the widget is made, since that is the one a widget would
    // take its style from. Nothing is noted while no theme has been applied, so an empty
    // `built_with` means the build came too early.
    if (theme_applied && *theme_applied) built_with.push_back(*theme_applied);
    auto widget = std::make_unique<Target>();
    // The controller takes ownership of the widget on the next line, so the plain pointer has to
    // be fetched before the move. Both `target` and `target_id` are replaced on each build; a test
    // that keeps an old copy across a rebuild holds a stale one.
    target = widget.get();
    // Rects are centre and size in window units from -1 to 1, so {0, 0, 2, 2} covers the whole
    // window and a pointer event anywhere inside hits this widget.
    target_id = vc::controller_insert_widget(controller, std::nullopt, vw::Rect{0, 0, 2, 2}, {}, std::move(widget));
    ++builds;
  }
  HostFrameOutput frame(vc::VantrelController& controller, OverlayHandle*, const HostFrameInput&) override {
    // Counts host passes, not drawn frames: a pass may change nothing on screen, and a redraw may
    // happen without a pass.
    ++frames;
    // The owed pass places what the last animated step left (a panel's end).
    if (std::exchange(owes_frame, false)) vc::controller_place_widget(controller, target_id, owed_place);
    // The theme is reported on every pass, so the handler has to notice that it has not changed;
    // the first build test expects it to be applied a single time.
    return {.theme = theme, .dark = dark, .rebuild_views = always_rebuild};
  }
  bool is_animating() override { return animating; }
  std::optional<Instant> next_deadline() override { return deadline; }
  bool sync_widgets(vc::VantrelController&, OverlayHandle*, const HostFrameInput&) override {
    // The call is counted before the check for an animation, so `syncs` also shows calls made for
    // a deadline while nothing animates.
    ++syncs;
    if (!animating) return false;
    // The step that ends the animation owes the pass that places its result.
    animating = false;
    // `needs_frame` now answers true although `is_animating` has turned false. The handler has to
    // look at both, or the result of the last step is left unplaced.
    owes_frame = true;
    return true;
  }
  vc::ScrollOutcome route_input(vc::VantrelController& controller, float amount,
                                std::optional<WindowPoint> point) override {
    // Amounts are recorded before anything decides whether they scroll, so the tests can add up
    // what the handler sent even over a widget that cannot scroll.
    routed.push_back(amount);
    // Reports movement without touching the controller, which lets fling and pan tests run without
    // building scrollable content.
    if (scroll_moves) return vc::ScrollOutcome{.moved = true};
    // Without a pointer position there is nothing to aim the scroll at, and the default outcome is
    // returned.
    if (!point) return {};
    return vc::controller_scroll_at(controller, {point->first, point->second}, amount);
  }
  bool escape_pressed() override {
    ++escapes;
    return true;
  }
  void file_dropped(const std::string& path) override { dropped.push_back(path); }
  std::vector<std::string> dropped;
  // The theme its frames ask for, whether it tells it before the first
  // build, and the themes applied when each build began.
  std::shared_ptr<const vantrel_theme::Theme> theme;
  bool dark = false;
  bool tells_initial_theme = false;
  // Points at the fixture's own `applied_theme` pointer, not at a theme, so `build_views` sees the
  // value as it stands when the build begins.
  const std::shared_ptr<const vantrel_theme::Theme>* theme_applied = nullptr;
  std::vector<std::shared_ptr<const vantrel_theme::Theme>> built_with;
  Target* target = nullptr;
  int escapes = 0;
  vw::WidgetId target_id = 0;
  int builds = 0;
  int frames = 0;
  int syncs = 0;
  bool scroll_moves = false;
  bool always_rebuild = false;
  bool animating = false;
  bool owes_frame = false;
  // Differs from the rect used in `build_views`, so that placing the widget here really changes
  // the scene and gives the handler a reason to draw.
  vw::Rect owed_place{0.5f, 0, 1, 2};
  std::optional<Instant> deadline;
  std::vector<float> routed;
};

}  // namespace

// Reaches the handler's private state where a test needs to set up a moment
// that input alone reaches only slowly (a running fling, a settle period).
class HandlerAccess {
 public:
  // Holds a reference and does not keep the handler alive. The accessors that return references
  // let a test write the field as well as read it.
  explicit HandlerAccess(HostDrivenApplication& h) : h(h) {}
  float& fling_velocity() { return h.m_fling_velocity; }
  std::optional<Instant>& fling_last_step_at() { return h.m_fling_last_step_at; }
  bool& settle_pending() { return h.m_settle_pending; }
  std::optional<Instant>& settle_started_at() { return h.m_settle_started_at; }
  bool redraw_requested() const { return h.m_redraw_requested; }
  std::optional<std::pair<std::uint32_t, std::uint32_t>>& pending_size() { return h.m_pending_size; }
  void fling_step(Instant t) { h.fling_step(t); }
  void redraw(platform::ActiveEventLoop& loop, bool mark) { h.redraw_main_window(loop, mark); }
  void update_window_ime() { h.update_window_ime(); }
  void run_host_update() { h.run_host_update(); }
  void apply_frame_outcome(renderer_port::FrameOutcome outcome) { h.apply_frame_outcome(outcome); }
  bool& update_pending() { return h.m_update_pending; }
  HostDrivenApplication& h;
};

namespace {

// Open overlays that record the navigation offered to them.
class RecordingOverlays : public OverlayHandle {
 public:
  void build_frame(vc::VantrelController&) override { ++builds; }
  bool has_pending_work() override { return false; }
  bool blocks_page_input() override { return blocking; }
  // True claims the key for the overlays. The step is stored as a number so that a failed
  // comparison prints something readable.
  bool route_input(vc::VantrelController&, OverlayNavigation step) override {
    steps.push_back(static_cast<int>(step));
    return true;
  }
  void dismiss_top() override { ++dismissed; }
  // The plan is copied and kept because it arrives by reference and the tests look at it after the
  // call. The selection info is not recorded.
  void open_text_selection_menu(std::uint64_t widget, const vw::SelectionInfo&, const SelectionMenuPlan& plan) override {
    menus.emplace_back(widget, plan);
  }
  std::vector<std::pair<std::uint64_t, SelectionMenuPlan>> menus;
  bool blocking = false;
  int builds = 0;
  int dismissed = 0;
  std::vector<int> steps;
};

class HandlerTest : public ::testing::Test {
 protected:
  // The error state, the drag flag and the event proxy live outside the fixture and would carry
  // over from one test to the next, so they are reset before the handler exists.
  void SetUp() override {
    reset_framework_error_state_for_tests();
    set_window_drag_pending(false);
    channel = std::make_shared<RuntimeEventChannel>(nullptr);
    runtime_event_proxy_install(RuntimeEventProxy(channel));
    auto owned = std::make_unique<TestHost>();
    // The pointer is taken before `owned` moves into the handler. It stays usable until the
    // handler is destroyed in `TearDown`.
    host = owned.get();
    ApplicationServices services;
    services.renderer = std::make_shared<testing::FakeRendererServices>(script);
    // The handler reads time through this call, so durations in the tests are exact: adding 419 ms
    // and then 1 ms hits a 420 ms limit without any waiting.
    services.now = [this] { return clock; };
    services.activate_frame_clock = [this](bool on) { clock_on = on; };
    services.tick_sequence = [] { return std::uint64_t{0}; };
    // A tick can be taken once. A second request finds the slot empty until a test fills it again.
    services.take_tick = [this] { return std::exchange(tick, std::nullopt); };
    services.drain_ui_callbacks = [this] { ++drains; };
    services.clipboard_text = [this] { return clipboard; };
    // Stands in for applying a theme for real. The stored pointer is what `theme_applied` lets the
    // host read during a build, and the count exposes repeated applications.
    services.apply_theme = [this](const std::shared_ptr<const vantrel_theme::Theme>& theme, bool) {
      applied_theme = theme;
      ++themes_applied;
    };
    services.create_overlays = [this] {
      auto made = std::make_unique<RecordingOverlays>();
      // Ownership goes to the handler with the return value; the plain pointer stays here for
      // reading what was recorded.
      overlays = made.get();
      return made;
    };
    handler = std::make_unique<HostDrivenApplication>(std::move(owned), std::move(services));
  }
  void TearDown() override {
    // The service callbacks capture this fixture, and `clock`, `tick` and others are declared
    // after `handler`, so member destruction would end them first. Resetting the handler here
    // means it goes away while everything its callbacks use still exists.
    handler.reset();
    runtime_event_proxy_clear();
    set_window_drag_pending(false);
    wake_pending().store(false);
    reset_framework_error_state_for_tests();
  }

  void start() {
    // The setting covers the body of this helper, so the executor is chosen while `resumed` runs.
    // Tests rely on the first frame being finished when `start` returns.
    ScopedEnv exec("QIM_RENDER_EXECUTOR", "inline");
    handler->resumed(loop);
    // In a helper this assertion leaves only `start`, not the test that called it; the test goes
    // on and records its own failures.
    ASSERT_TRUE(handler->window());
  }
  // Uses the window the loop made last, so it must follow `start()`. After a suspend and a second
  // start, events go to the new window.
  void send(const platform::WindowEvent& event) { handler->window_event(loop, loop.last_window->id(), event); }
  void command(WindowCommand c) { handler->user_event(loop, RuntimeEvent::window_command(c)); }
  void click(double x, double y) {
    // Button events carry no position. The move tells the handler where the press happens, and
    // without it the click would land wherever the pointer was before.
    send(platform::CursorMoved{x, y, false});
    send(platform::MouseInput{platform::MouseButton::Left, true});
    send(platform::MouseInput{platform::MouseButton::Left, false});
  }
  void key(platform::LogicalKey logical, std::string text = {}) {
    // Sends the press alone, without a release. Tests that care about the release build the event
    // themselves.
    send(platform::KeyboardInput{std::move(logical), std::move(text), true, false});
  }

  std::shared_ptr<testing::RendererScript> script = std::make_shared<testing::RendererScript>();
  platform::FakeEventLoop loop;
  std::shared_ptr<RuntimeEventChannel> channel;
  TestHost* host = nullptr;
  std::unique_ptr<HostDrivenApplication> handler;
  // Starts well above zero so that tests can name instants before the present, such as `clock -
  // 20ms`.
  Instant clock = Instant{} + 1000s;
  bool clock_on = false;
  int drains = 0;
  std::optional<FrameTickRecord> tick;
  RecordingOverlays* overlays = nullptr;
  std::string clipboard;
  std::shared_ptr<const vantrel_theme::Theme> applied_theme;
  int themes_applied = 0;
};

// --- Lifecycle ------------------------------------------------------------------

TEST_F(HandlerTest, ResumedCreatesAHiddenFittedWindowAndShowsItWithTheFirstFrame) {
  auto icon = platform::make_window_icon(1, 1, {0, 0, 0, 255});
  ASSERT_TRUE(icon);
  host->icon = *icon;
  start();
  ASSERT_EQ(loop.created.size(), 1u);
  const auto& attributes = loop.created[0];
  EXPECT_EQ(attributes.title, "tavik.cal");
  // The window is created with no icon, and the icon is in place by the time the window is shown.
  // Creation therefore does not wait for it, and nobody sees the window without it.
  EXPECT_EQ(attributes.icon, nullptr) << "the window waited for its icon to be made";
  EXPECT_EQ(loop.last_window->icon_when_shown, host->icon) << "the window was shown without its icon";
  EXPECT_FALSE(attributes.decorations);
  EXPECT_FALSE(attributes.visible);
  EXPECT_NEAR(attributes.logical_width, 829.44, 1e-9);
  EXPECT_NEAR(attributes.logical_height, 972.0, 1e-9);

  // The frame has been rendered before the window turns visible, all inside `resumed`, so the
  // window does not appear empty.
  EXPECT_EQ(script->rendered_count(), 1u);
  EXPECT_TRUE(loop.last_window->visible);
  EXPECT_EQ(loop.last_window->show_count, 1);
  EXPECT_TRUE(handler->first_present());
  EXPECT_EQ(host->builds, 1);
  // The viewport follows the size the fake window really has, 800, not the 829.44 that was asked
  // for. A window system may grant another size than the requested one.
  EXPECT_EQ(handler->controller().viewport.width, 800.0f);
}

TEST_F(HandlerTest, TheFirstViewsAreBuiltOnceWithTheThemeTheFirstFrameAsksFor) {
  // Widgets take their style when built: views built before the host's
  // theme was applied would have to be built again in the first frame.
  host->theme = std::make_shared<const vantrel_theme::Theme>();
  host->dark = true;
  host->tells_initial_theme = true;
  // `built_with` stays empty unless this is set, and the size check below would then stop the
  // test.
  host->theme_applied = &applied_theme;
  start();
  EXPECT_EQ(host->builds, 1);
  // The theme is applied before the build, and the first frame then asks for the same one again. A
  // count of 1 shows that the repeat was recognised, so no second build follows.
  EXPECT_EQ(themes_applied, 1);
  ASSERT_EQ(host->built_with.size(), 1u);
  EXPECT_EQ(host->built_with[0], host->theme);
  // Shows that a host pass did run; without one, a single build would prove nothing about the
  // frame's theme request.
  EXPECT_GE(host->frames, 1);
}

TEST_F(HandlerTest, LaterFramesLeaveAWindowItsUserHidHidden) {
  start();
  ASSERT_TRUE(loop.last_window->visible);
  // The flag is changed behind the handler's back, as a window system would. Showing the window
  // again with each presented frame would bring it back against the user's wish, so `show_count`
  // must stay at 1.
  loop.last_window->visible = false;  // hidden or minimised by its user
  HandlerAccess access(*handler);
  const std::size_t rendered = script->rendered_count();
  access.redraw(loop, true);
  ASSERT_GT(script->rendered_count(), rendered) << "a frame was presented";
  EXPECT_FALSE(loop.last_window->visible);
  EXPECT_EQ(loop.last_window->show_count, 1);
}

TEST_F(HandlerTest, WindowCreationFailureEndsTheLoopWithAnError) {
  loop.fail_window_creation = true;
  handler->resumed(loop);
  EXPECT_TRUE(loop.exited);
  // The part after the last colon comes from the fake loop's failure; the rest is the handler's
  // own text. `SetUp` clears the stored error, so this one cannot stem from an earlier test.
  EXPECT_EQ(take_first_framework_error(), "qim::vantrel_app::runtime: failed to create application window: no display");
}

TEST_F(HandlerTest, CloseCommandEndsTheLoopEvenWithoutAWindow) {
  // A command that needs a window is dropped when there is none, while Close still has to work, or
  // a program without a window could not be ended.
  command({.kind = WindowCommandKind::Minimize});
  EXPECT_FALSE(loop.exited);
  command({.kind = WindowCommandKind::Close});
  EXPECT_TRUE(loop.exited);
}

TEST_F(HandlerTest, WindowCommandsActOnTheMainWindow) {
  start();
  command({.kind = WindowCommandKind::ToggleAlwaysOnTop});
  command({.kind = WindowCommandKind::ToggleAlwaysOnTop});
  // A width of 0 reaches the window as 1, so the minimum size has no empty side. The inner size is
  // applied again right after it, which accounts for the extra `reapply_inner_size` entry.
  command({.kind = WindowCommandKind::SetMinInnerSize, .width = 0, .height = 300});
  command({.kind = WindowCommandKind::DragResize, .edge = ResizeEdge::Bottom});
  EXPECT_FALSE(handler->always_on_top());
  EXPECT_EQ(loop.last_window->calls, (std::vector<std::string>{"always_on_top", "normal_level", "min_size 1x300",
                                                               "reapply_inner_size", "drag_resize 3"}));
  // Starting a resize leaves the drag marked as pending, since the button release that ends it has
  // not arrived yet.
  EXPECT_TRUE(window_drag_pending());
}

TEST_F(HandlerTest, WakeClearsThePendingFlagAndDrainsCallbacks) {
  start();
  wake_pending().store(true);
  // The wake event runs one host pass inside the call itself, so the count can be compared without
  // going through `about_to_wait`.
  const int frames = host->frames;
  handler->user_event(loop, RuntimeEvent::wake());
  EXPECT_FALSE(wake_pending().load());
  EXPECT_EQ(drains, 1);
  EXPECT_EQ(host->frames, frames + 1);
}

TEST_F(HandlerTest, CompletionForAnotherDispatchIsIgnored) {
  start();
  const std::uint64_t demand = handler->dispatch()->coordinator.demand;
  // Completions are matched by the serial of the dispatch. One with a foreign serial, such as a
  // late completion from a dispatch already dropped, must leave the current one's demand alone and
  // not end the loop.
  handler->user_event(loop, RuntimeEvent::render_complete(handler->dispatch()->serial + 1000));
  EXPECT_EQ(handler->dispatch()->coordinator.demand, demand);
  EXPECT_FALSE(loop.exited);
}

// A failed frame sets a not-before deadline: nothing may ask for a frame
// before it, the loop must wake at it, and once it has passed the frame is
// tried again even though the scene did not change.
TEST_F(HandlerTest, NotBeforeDeadlineHoldsFrameDemandBackThenRetriesTheFrame) {
  start();
  // Lets the work left over from the start finish first, so that the demand read below changes
  // only for reasons this test creates.
  handler->about_to_wait(loop);
  auto* dispatch = handler->dispatch();
  ASSERT_TRUE(dispatch);
  dispatch->not_before = clock + 50ms;
  const std::uint64_t demand = dispatch->coordinator.demand;

  handler->user_event(loop, RuntimeEvent::wake());  // asks for a frame
  handler->about_to_wait(loop);
  EXPECT_EQ(dispatch->coordinator.demand, demand);
  // The loop has to wake at this very instant. With a later deadline or none, the held frame would
  // wait for some unrelated event.
  EXPECT_EQ(loop.deadline, clock + 50ms);

  // Reaching the deadline exactly is enough. No event is sent here, so the retry has to come from
  // the handler remembering the frame.
  clock += 50ms;
  handler->about_to_wait(loop);
  EXPECT_GT(dispatch->coordinator.demand, demand);
}

TEST_F(HandlerTest, MinimisedWindowStopsTheFrameClockAndWaitsWithoutDeadline) {
  start();
  loop.last_window->size = {0, 0};
  send(platform::Resized{0, 0});
  // Deadline and clock are given stale values on purpose, so the checks below show that the
  // handler clears them and not merely that they were never set.
  loop.deadline = clock + 1s;
  clock_on = true;
  handler->about_to_wait(loop);
  EXPECT_FALSE(clock_on);
  EXPECT_FALSE(loop.deadline);
}

// --- Input ----------------------------------------------------------------------

TEST_F(HandlerTest, ClickReachesTheWidgetAsATap) {
  start();
  click(400, 300);
  EXPECT_EQ(host->target->taps, 1);
}

TEST_F(HandlerTest, PointerMovesShowTheCursorTheWidgetAsksFor) {
  start();
  host->target->cursor_kind = vw::CursorKind::Text;
  send(platform::CursorMoved{400, 300, false});
  EXPECT_EQ(loop.last_window->cursor, platform::CursorIcon::IBeam);
  host->target->cursor_kind = vw::CursorKind::Arrow;
  // Moves by one pixel so that this is a new position. The widget is asked again on the move, and
  // the cursor follows its new answer.
  send(platform::CursorMoved{401, 300, false});
  EXPECT_EQ(loop.last_window->cursor, platform::CursorIcon::Arrow);
}

TEST_F(HandlerTest, LeavingTheWindowWithTheButtonHeldEndsThePressWithoutATap) {
  start();
  send(platform::CursorMoved{400, 300, false});
  send(platform::MouseInput{platform::MouseButton::Left, true});
  // The release below arrives after the pointer has left, and must find no press to complete.
  send(platform::CursorLeft{});
  send(platform::MouseInput{platform::MouseButton::Left, false});
  EXPECT_EQ(host->target->taps, 0);
  click(400, 300);  // back inside, an ordinary click still taps
  EXPECT_EQ(host->target->taps, 1);
}

TEST_F(HandlerTest, ReleaseThatEndsAWindowDragIsNoTapButTheNextClickIs) {
  start();
  send(platform::CursorMoved{400, 300, false});
  // The drag begins from a command and not from a press the handler saw, so the release that
  // follows belongs to the window drag and must only clear the pending flag.
  command({.kind = WindowCommandKind::DragMove});
  ASSERT_TRUE(window_drag_pending());
  send(platform::MouseInput{platform::MouseButton::Left, false});
  EXPECT_FALSE(window_drag_pending());
  EXPECT_EQ(host->target->taps, 0);

  // The window manager swallowed a release: the next press still counts.
  command({.kind = WindowCommandKind::DragMove});
  // The drag is still marked pending when this press arrives. The press has to end that state, or
  // its own release would be taken for the end of the drag and the tap would be lost.
  click(400, 300);
  EXPECT_EQ(host->target->taps, 1);
}

TEST_F(HandlerTest, KeysReachTheFocusedWidget) {
  start();
  vc::controller_focus_widget(handler->controller(), host->target_id);
  ASSERT_EQ(handler->controller().focused, host->target_id);
  using platform::KeyKind;
  const platform::LogicalKey a{KeyKind::Character, platform::NamedKey::Other, "a"};
  const platform::LogicalKey z{KeyKind::Character, platform::NamedKey::Other, "z"};
  const platform::LogicalKey q{KeyKind::Character, platform::NamedKey::Other, "q"};
  const platform::LogicalKey space{KeyKind::Character, platform::NamedKey::Other, " "};
  const platform::LogicalKey f12{KeyKind::Named, platform::NamedKey::F12, ""};
  const platform::LogicalKey space_key{KeyKind::Named, platform::NamedKey::Space, ""};
  const platform::LogicalKey down{KeyKind::Named, platform::NamedKey::ArrowDown, ""};

  // The text differs from the key's character, which shows that typed text is taken from the
  // event's text: "ab" arrives, not "a".
  key(a, "ab");
  key(space, " ");
  key(space_key);       // without text input on
  key(space_key, " ");  // with its text
  key(f12);
  send(platform::ModifiersChanged{platform::kShiftMask});
  key(down);
  send(platform::ModifiersChanged{platform::kControlMask});
  key(z);
  key(q);
  key(space);
  key(space_key);
  send(platform::ModifiersChanged{platform::kControlMask | platform::kShiftMask});
  key(z);

  // The spaces are absent from the text, because each plain Space press became action 3, whichever
  // of the three forms it came in. F12, Ctrl+Q and both Ctrl+Space presses leave no trace. What
  // remains is Shift+Down as 14, Ctrl+Z as 21 and Ctrl+Shift+Z as 22.
  EXPECT_EQ(host->target->text_received, "ab");
  EXPECT_EQ(host->target->actions, (std::vector<int>{3, 3, 3, 14, 21, 22}));
}

// Ctrl+Tab and Ctrl+PageDown show the next page of the tabs around the
// focus, Ctrl+Shift+Tab and Ctrl+PageUp the one before, from inside a field
// too; the keys the tabs take reach nothing else, plain PageDown is the
// focused widget's own, and Ctrl+Tab without tabs moves the focus as Tab.
TEST_F(HandlerTest, CtrlTabAndCtrlPageKeysStepTheTabsAroundTheFocus) {
  start();
  vc::controller_focus_widget(handler->controller(), host->target_id);
  const platform::LogicalKey tab{platform::KeyKind::Named, platform::NamedKey::Tab, ""};
  const platform::LogicalKey page_down{platform::KeyKind::Named, platform::NamedKey::PageDown, ""};
  const platform::LogicalKey page_up{platform::KeyKind::Named, platform::NamedKey::PageUp, ""};
  send(platform::ModifiersChanged{platform::kControlMask});
  key(tab);
  key(page_down);
  key(page_up);
  send(platform::ModifiersChanged{platform::kControlMask | platform::kShiftMask});
  key(tab);
  // False stands for the next page and true for the one before, in the order of the four presses:
  // Tab, PageDown, PageUp, Shift+Tab.
  EXPECT_EQ(host->target->page_steps, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(host->target->actions.empty()) << "a key the tabs took reached the widget as well";
  send(platform::ModifiersChanged{0});
  key(page_down);
  EXPECT_EQ(host->target->page_steps.size(), 4u) << "PageDown without Ctrl is no page step";
  // 24 is the code of the widget's own PageDown action.
  EXPECT_EQ(host->target->actions, std::vector<int>{24});
  host->target->shows_pages = false;
  send(platform::ModifiersChanged{platform::kControlMask});
  key(page_down);
  EXPECT_EQ(host->target->actions, (std::vector<int>{24, 24})) << "Ctrl+PageDown without tabs is the widget's";
  EXPECT_EQ(handler->controller().focused, host->target_id);
}

TEST_F(HandlerTest, AFileDroppedOnTheWindowReachesTheHostAndItsNextPassRuns) {
  start();
  // Runs what the start left pending. The count taken next then grows by exactly one if the drop,
  // and nothing else, asks for a pass.
  handler->about_to_wait(loop);
  const int frames = host->frames;
  send(platform::FileDropped{"/home/u/Team plan.ics"});
  EXPECT_EQ(host->dropped, (std::vector<std::string>{"/home/u/Team plan.ics"}));
  handler->about_to_wait(loop);
  EXPECT_EQ(host->frames, frames + 1) << "the host had no pass to act on the file";
}

TEST_F(HandlerTest, LineWheelOverAPlainWidgetIsSpreadOverTime) {
  start();
  send(platform::CursorMoved{400, 300, false});
  send(platform::MouseWheel{true, 0.0, -3.0});
  // Three lines at 0.12 each make 0.36, with the sign turned round. The event only stores the
  // amount; nothing reaches the host until the loop is about to wait.
  EXPECT_NEAR(handler->line_wheel_remaining(), 0.36f, 1e-6);
  EXPECT_TRUE(host->routed.empty());
  // The wake-up right after the turn already moves by one frame's share of it
  // (a frame of the 140 ms spread plus the frame counted as under way).
  handler->about_to_wait(loop);
  ASSERT_EQ(host->routed.size(), 1u);
  // One frame of 16.67 ms out of 140 + 16.67 ms is due, about 0.0383 of the 0.36.
  EXPECT_NEAR(host->routed[0], 0.36f * 16.666667f / 156.666667f, 1e-4);
  clock += 16'666'667ns;
  // Steps reach the host no faster than one per 60 Hz frame and add up to the whole turn.
  for (int i = 0; i < 12; ++i) {
    // Twelve frames cover 200 ms, longer than the spread, so the rest has been sent by the end.
    handler->about_to_wait(loop);
    clock += 16'666'667ns;
  }
  float total = 0;
  for (float a : host->routed) total += a;
  EXPECT_NEAR(total, 0.36f, 1e-5);
  EXPECT_GE(host->routed.size(), 2u);
  // Exactly zero, not nearly zero: a small remainder from rounding would keep the handler
  // scrolling for nothing.
  EXPECT_EQ(handler->line_wheel_remaining(), 0.0f);
}

TEST_F(HandlerTest, TouchTapAndLongPressAsSecondaryClick) {
  start();
  send(platform::Touch{platform::TouchPhase::Started, 1, 400, 300});
  // Nine pixels of drift still count as a tap, since a finger seldom stays on one point.
  send(platform::Touch{platform::TouchPhase::Moved, 1, 400, 309});
  send(platform::Touch{platform::TouchPhase::Ended, 1, 400, 309});
  EXPECT_EQ(host->target->taps, 1);

  send(platform::Touch{platform::TouchPhase::Started, 1, 400, 300});
  // The finger rests and sends no events, so the long press has to be noticed by time alone when
  // the loop is about to wait. 419 ms is too short and 420 ms is enough.
  clock += 419ms;
  handler->about_to_wait(loop);
  EXPECT_EQ(host->target->secondary, 0);
  clock += 1ms;
  handler->about_to_wait(loop);
  EXPECT_EQ(host->target->secondary, 1);
  send(platform::Touch{platform::TouchPhase::Ended, 1, 400, 300});
  EXPECT_EQ(host->target->taps, 1);  // the lift after a long press is no tap
}

TEST_F(HandlerTest, LongPressSurvivesADriftOfEighteenPixelsButNoMore) {
  start();
  struct Case { double drift; bool fires; };
  // The limit includes 18 itself. The second case goes 0.01 beyond it, then returns to the start
  // point and holds for the full 420 ms, and still must not fire.
  const Case cases[] = {{18.0, true}, {18.01, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drift);
    const int before = host->target->secondary;
    send(platform::Touch{platform::TouchPhase::Started, 1, 400, 300});
    send(platform::Touch{platform::TouchPhase::Moved, 1, 400 + c.drift, 300});
    // Coming back does not re-arm a press that went too far.
    send(platform::Touch{platform::TouchPhase::Moved, 1, 400, 300});
    clock += 420ms;
    handler->about_to_wait(loop);
    EXPECT_EQ(host->target->secondary - before, c.fires ? 1 : 0);
    // The lift ends this touch, so the next case begins with a fresh press under the same finger
    // id.
    send(platform::Touch{platform::TouchPhase::Ended, 1, 400, 300});
  }
}


// --- Redraw, fling, pacing, IME --------------------------------------------------

TEST_F(HandlerTest, FlingDecaysPerFrameAndStopsBelowTheThreshold) {
  start();
  host->scroll_moves = true;
  HandlerAccess access(*handler);
  access.fling_velocity() = 0.1f;
  access.fling_last_step_at() = clock;
  // One frame at 60 Hz, so friction is applied once: 0.1 * 0.92 = 0.092.
  clock += 16'666'667ns;
  access.fling_step(clock);
  EXPECT_NEAR(handler->fling_velocity(), 0.092f, 1e-6);
  EXPECT_EQ(host->routed.size(), 1u);

  int frames = 1;
  // The bound on the number of frames keeps a fling that never reaches zero from hanging the test
  // run.
  while (handler->fling_velocity() != 0.0f && frames < 1000) {
    clock += 16'666'667ns;
    access.fling_step(clock);
    ++frames;
  }
  EXPECT_EQ(handler->fling_velocity(), 0.0f);
  // The time of the last step is cleared with the velocity. Left in place, it would make the next
  // fling measure its first step from this old instant.
  EXPECT_FALSE(access.fling_last_step_at());
  // After 20 steps the velocity is still about 0.1 * 0.92^20 = 0.019, and the fling must not have
  // stopped by then.
  EXPECT_GT(frames, 20);
}

TEST_F(HandlerTest, FirstFlingStepAfterALongPauseIsCappedAtAQuarterSecond) {
  start();
  host->scroll_moves = true;
  HandlerAccess access(*handler);
  access.fling_velocity() = 0.1f;
  access.fling_last_step_at() = clock;
  // Uncapped, two seconds would be 120 steps of friction and the fling would be over at once. The
  // cap counts 0.25 s, which is 15 steps, and leaves about 0.029.
  clock += 2s;
  access.fling_step(clock);
  // Velocity after 0.25 s at 60 steps per second of friction 0.92.
  EXPECT_NEAR(handler->fling_velocity(), 0.1f * std::pow(0.92f, 15.0f), 1e-6);
}

TEST_F(HandlerTest, TwoResizesBeforeARedrawRaiseDemandOnce) {
  start();
  const std::uint64_t demand = handler->dispatch()->coordinator.demand;
  send(platform::Resized{900, 700});
  send(platform::Resized{950, 720});
  // The second size replaces the first while a frame is already asked for, so a stream of resize
  // events does not pile up one frame per event.
  EXPECT_EQ(handler->dispatch()->coordinator.demand, demand + 1);
}

TEST_F(HandlerTest, RedrawWithAPendingSizeWaitsForFramesInFlight) {
  start();
  HandlerAccess access(*handler);
  // A made-up ticket that no completion will clear stands for a frame still being drawn.
  handler->dispatch()->coordinator.in_flight.push_back(99);
  access.pending_size() = std::make_pair(900u, 700u);
  const std::size_t rendered = script->rendered_count();
  access.redraw(loop, false);
  EXPECT_EQ(script->rendered_count(), rendered);
  // The request stays set, so the redraw is put off and not lost. Drawing now would mean changing
  // the size under a frame that may still use the old one.
  EXPECT_TRUE(access.redraw_requested());
}

TEST_F(HandlerTest, SettledRedrawAsksForExactlyOneMoreFrame) {
  start();
  HandlerAccess access(*handler);
  access.settle_pending() = true;
  // 20 ms is long enough for the settle to be over, so this redraw is the one that ends it.
  access.settle_started_at() = clock - 20ms;
  const std::uint64_t demand = handler->dispatch()->coordinator.demand;
  access.redraw(loop, true);
  EXPECT_FALSE(access.settle_pending());
  EXPECT_EQ(handler->dispatch()->settle_counter, 1u);
  // The redraw's own ticket plus the one extra frame.
  EXPECT_EQ(handler->dispatch()->coordinator.demand, demand + 2);

  // The settle is spent, so a further redraw costs its own ticket and nothing more.
  const std::uint64_t after = handler->dispatch()->coordinator.demand;
  access.redraw(loop, true);
  EXPECT_EQ(handler->dispatch()->coordinator.demand, after + 1);
}

TEST_F(HandlerTest, SettleFramesAreLeftToAClockDueBeforeTheSettleEnds) {
  // A widget stepping on its own deadlines (an animation at its own pace) gets one frame
  // a step: frames between two steps would draw the same scene again.
  struct Case {
    const char* what;
    std::optional<std::chrono::milliseconds> widget, host;
    std::uint64_t settle_frames;
  };
  // The settle began 5 ms earlier in each case. A step due in 8 ms falls before its end and will
  // bring a frame by itself, so no settle frame is asked for; one due in 40 ms comes too late to
  // replace it.
  const Case cases[] = {
      {"no clock", std::nullopt, std::nullopt, 1},
      {"a widget's step before the settle ends", 8ms, std::nullopt, 0},
      {"the host's deadline before the settle ends", std::nullopt, 8ms, 0},
      {"a widget's step after the settle ends", 40ms, std::nullopt, 1},
      {"the host's deadline after the settle ends", std::nullopt, 40ms, 1},
  };
  start();
  HandlerAccess access(*handler);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock += 1s;
    // Both deadlines are written in each round, the unused one as empty, so a clock from the
    // previous case cannot take part in this one.
    host->target->deadline = c.widget ? std::optional(clock + *c.widget) : std::nullopt;
    host->deadline = c.host ? std::optional(clock + *c.host) : std::nullopt;
    access.settle_pending() = true;
    access.settle_started_at() = clock - 5ms;
    const std::uint64_t demand = handler->dispatch()->coordinator.demand;
    access.redraw(loop, true);
    // The redraw's own ticket, then what the settle asks for.
    EXPECT_EQ(handler->dispatch()->coordinator.demand, demand + 1 + c.settle_frames);
    // Only 5 ms have passed, so the settle goes on even where its frame was left to another clock.
    // Leaving a frame out does not end it.
    EXPECT_TRUE(access.settle_pending());
  }
}

TEST_F(HandlerTest, AWidgetsStepAtItsOwnDeadlineGetsOneFrameAndNoSettle) {
  // A spinner stepping every 24 ms, slower than the settle lasts: each step is
  // one frame, and the display ticks between its steps draw nothing.
  start();
  HandlerAccess access(*handler);
  clock += 1s;
  // The start may have left a settle running, whose extra frames would blur the counts below.
  access.settle_pending() = false;
  host->target->step = 24ms;
  host->target->deadline = clock;
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    const std::uint64_t demand = handler->dispatch()->coordinator.demand;
    // Each redraw holds its own ticket: the step is drawn by the frame it
    // came due in, and asks for no other.
    access.redraw(loop, true);
    EXPECT_EQ(handler->dispatch()->coordinator.demand, demand + 1) << "frames asked at the step";
    EXPECT_FALSE(access.settle_pending());
    for (int tick = 1; tick <= 2; ++tick) {
      clock += 8ms;
      access.redraw(loop, true);
    }
    // The step's redraw and the two in between each hold one ticket, which makes 3. A fourth would
    // mean the spinner costs more frames than the redraws themselves.
    EXPECT_EQ(handler->dispatch()->coordinator.demand, demand + 3) << "frames asked between two steps";
    // The third 8 ms completes 24, so the next round starts exactly on the deadline that
    // `advance_animation` set.
    clock += 8ms;
  }
}

TEST_F(HandlerTest, HostWidgetsAreSynchronisedOnlyOnceTheirDeadlineHasCome) {
  start();
  HandlerAccess access(*handler);
  host->deadline = clock + 50ms;
  // Redraws at 0 and 30 ms come before the deadline and must leave the host alone; the one at
  // exactly 50 ms is due.
  access.redraw(loop, true);
  clock += 30ms;
  access.redraw(loop, true);
  EXPECT_EQ(host->syncs, 0);
  clock += 20ms;
  access.redraw(loop, true);
  EXPECT_EQ(host->syncs, 1);
}

// A host animation whose last step ends it (a drawer arriving) leaves the
// pass that places its result owed: the loop runs that pass before it waits,
// and the moved scene still gets a frame although nothing animates any more.
TEST_F(HandlerTest, ThePassOwedByAnAnimationsLastStepRunsAndIsDrawn) {
  start();
  HandlerAccess access(*handler);
  // The first redraw runs the single animated step: `sync_widgets` ends the animation and sets
  // `owes_frame`, and the pass itself is left for the next `about_to_wait`.
  host->animating = true;
  handler->about_to_wait(loop);
  access.redraw(loop, true);
  ASSERT_EQ(host->syncs, 1);
  ASSERT_FALSE(host->animating);
  const int frames = host->frames;
  handler->about_to_wait(loop);
  EXPECT_EQ(host->frames, frames + 1) << "the owed pass did not run";
  EXPECT_FALSE(host->owes_frame);
  const auto& coordinator = handler->dispatch()->coordinator;
  // Demand above served means a frame is still to come. The clock has to stay on with it, as
  // nothing else would bring that frame.
  EXPECT_LT(coordinator.served, coordinator.demand) << "the placed result waits for a frame nobody asked for";
  EXPECT_TRUE(clock_on);
}

TEST_F(HandlerTest, FrameTickAsksTheWindowForARedraw) {
  start();
  handler->dispatch()->animating = true;
  const int redraws = loop.last_window->redraw_requests;
  // The slot is filled before the event, because the handler fetches the tick through `take_tick`;
  // both carry the same instant.
  tick = FrameTickRecord{1, MonotonicInstant{2000, 0}};
  handler->user_event(loop, RuntimeEvent::frame_tick({2000, 0}));
  EXPECT_TRUE(handler->dispatch()->pacing.pending.has_value());
  // The tick only asks the window for a redraw. Drawing happens when that request comes back, and
  // until then the tick waits in `pending`.
  EXPECT_EQ(loop.last_window->redraw_requests, redraws + 1);
}

TEST_F(HandlerTest, InputMethodFollowsTheFocusedCaret) {
  start();
  host->target->caret = vw::Rect{0.0f, 0.0f, 0.015625f, 0.125f};
  vc::controller_focus_widget(handler->controller(), host->target_id);
  HandlerAccess access(*handler);
  access.update_window_ime();
  access.update_window_ime();  // the same area is not sent again
  // The caret rect is centre and size, in units of 400 by 300 pixels for this window. Its width is
  // 6.25 and its height 37.5, rounded up to 7 and 38; its left edge is 400 - 3.125 and its top 300
  // - 18.75, rounded to 397 and 281.
  EXPECT_EQ(loop.last_window->calls, (std::vector<std::string>{"ime_on", "ime_area 397,281,7,38"}));
}


TEST_F(HandlerTest, DeviceEventClearsTheContextFlagAndRepaintsAfterARecoveredRenderer) {
  start();
  vantrel_renderer::interop::RenderContextRecord record;
  record.context_id = 0x7e57'0001;
  record.second->store(true);
  // The event names its context by id, so the record has to be registered for the handler to find
  // the flag and clear it.
  vantrel_renderer::interop::render_context_register(record);
  handler->user_event(loop, RuntimeEvent::gpu_device(GpuDeviceReason::RendererHealthy, record.context_id));
  EXPECT_FALSE(record.second->load());
  // The registry is not part of the fixture, so the record must be taken out again or later tests
  // would still find it.
  vantrel_renderer::interop::render_context_unregister(record);

  const std::uint64_t demand = handler->dispatch()->coordinator.demand;
  // This time the id is that of the handler's own rendering, and a recovered renderer has to paint
  // again: exactly one new frame is asked for.
  handler->user_event(loop, RuntimeEvent::gpu_device(GpuDeviceReason::RendererHealthy,
                                                     handler->dispatch()->gpu.texture_registry));
  EXPECT_EQ(handler->dispatch()->coordinator.demand, demand + 1);
}


TEST_F(HandlerTest, UpdatePassRunsTheHostOnceOrTwiceWhenItRebuilds) {
  start();
  // A first wake uses up whatever the start left to do, so the counts below describe a pass with
  // nothing else pending.
  handler->user_event(loop, RuntimeEvent::wake());
  int frames = host->frames;
  const int builds = host->builds;
  handler->user_event(loop, RuntimeEvent::wake());
  EXPECT_EQ(host->frames, frames + 1);
  EXPECT_EQ(host->builds, builds);

  host->always_rebuild = true;
  frames = host->frames;
  handler->user_event(loop, RuntimeEvent::wake());
  // The host asks for a rebuild after every pass here, yet the handler stops after the second. The
  // limit keeps a host that is never content from trapping the loop inside one event.
  EXPECT_EQ(host->frames, frames + 2);
  EXPECT_EQ(host->builds, builds + 2);
}

// A pass whose host changed nothing on screen must not cost a frame; one that
// rebuilt the views always asks for one.
TEST_F(HandlerTest, UpdatePassAsksForAFrameOnlyWhenTheSceneMoved) {
  start();
  HandlerAccess access(*handler);
  auto* dispatch = handler->dispatch();
  ASSERT_TRUE(dispatch);
  const std::uint64_t demand = dispatch->coordinator.demand;

  // Set directly and run without an event, so that the demand can change only through the pass
  // itself.
  access.update_pending() = true;
  access.run_host_update();
  EXPECT_EQ(dispatch->coordinator.demand, demand);
  EXPECT_FALSE(access.update_pending());

  host->always_rebuild = true;
  access.update_pending() = true;
  access.run_host_update();
  EXPECT_GT(dispatch->coordinator.demand, demand);
}

TEST_F(HandlerTest, SkippedFramesWarnAtMostOncePerSecond) {
  start();
  std::vector<std::string> warnings;
  log::set_max_level(log::Level::Warn);
  // The sink refers to the local `warnings`, so it must be removed before this test returns.
  log::set_sink([&](const log::Record& r) {
    if (r.level == log::Level::Warn) warnings.push_back(std::string(r.target) + ": " + std::string(r.message));
  });
  HandlerAccess access(*handler);
  // The skips fall at 0, 199, 398, 597 and 796 ms, all within a second of the first warning. The
  // clock then stands at 995 ms, and the 5 ms added below make it exactly 1000.
  for (int i = 0; i < 5; ++i) {
    access.apply_frame_outcome(renderer_port::FrameOutcome::Skipped);
    clock += 199ms;
  }
  EXPECT_EQ(warnings.size(), 1u);
  clock += 5ms;  // a whole second after the first warning
  access.apply_frame_outcome(renderer_port::FrameOutcome::Skipped);
  // Sink and level are put back before the assertion that can leave the test early; otherwise a
  // failure would leave the logger writing into a destroyed vector.
  log::set_sink({});
  log::set_max_level(log::Level::Info);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0],
            "qim::vantrel_app::runtime: skipping a frame because the surface is temporarily unavailable");
}

TEST_F(HandlerTest, OverlaysNavigateOnKeyPressUnlessTheFocusedWidgetTakesKeys) {
  start();
  const platform::LogicalKey enter{platform::KeyKind::Named, platform::NamedKey::Enter, ""};
  const platform::LogicalKey escape{platform::KeyKind::Named, platform::NamedKey::Escape, ""};
  send(platform::KeyboardInput{enter, "", true, false});
  EXPECT_EQ(overlays->steps, (std::vector<int>{7}));
  send(platform::KeyboardInput{enter, "", false, false});
  // The release adds nothing, so one key stroke moves the overlays by one step and not two.
  EXPECT_EQ(overlays->steps, (std::vector<int>{7}));

  // Escape with nothing blocking the page goes to the host (a drawer closes).
  send(platform::KeyboardInput{escape, "", true, false});
  EXPECT_EQ(overlays->dismissed, 0);
  EXPECT_EQ(host->escapes, 1);
  // With an overlay blocking the page, Escape closes that overlay and no longer reaches the host.
  // `escapes` stays at 1 and the release is ignored.
  overlays->blocking = true;
  send(platform::KeyboardInput{escape, "", true, false});
  send(platform::KeyboardInput{escape, "", false, false});
  EXPECT_EQ(overlays->dismissed, 1);
  EXPECT_EQ(host->escapes, 1);

  // A focused widget that handles navigation keys keeps the press from the
  // overlays, but not Escape: a dialog closes from inside its text field.
  vc::controller_focus_widget(handler->controller(), host->target_id);
  send(platform::KeyboardInput{enter, "", true, false});
  // The overlay is still blocking at this point, and Enter goes to the focused widget all the
  // same.
  EXPECT_EQ(overlays->steps.size(), 1u);
  // The widget is offered Escape first, and refusing it is what passes it on to the overlay. With
  // `takes_escape` left on, the widget would keep it.
  host->target->takes_escape = false;  // as a text field without a selection
  send(platform::KeyboardInput{escape, "", true, false});
  EXPECT_EQ(overlays->dismissed, 2);
}

TEST_F(HandlerTest, TrackpadDeltaIsRoutedAtOnceInWindowUnits) {
  // Has to be set before `start()`, which creates the window with this size.
  loop.next_window_size = {800, 600};
  start();
  send(platform::CursorMoved{400, 300, false});
  send(platform::MouseWheel{false, 0.0, 30.0});
  ASSERT_EQ(host->routed.size(), 1u);
  // 30 pixels of a 600 pixel height are 30 / 600 * 2 = 0.1 in window units, with the sign turned
  // round. Pixel deltas already arrive as a smooth stream, so they skip the spreading used for
  // line wheels and are routed inside the event.
  EXPECT_NEAR(host->routed[0], -0.1f, 1e-6);
}

TEST_F(HandlerTest, SuspendDropsWindowAndRenderingAndResumeBringsThemBack) {
  start();
  handler->suspended(loop);
  EXPECT_FALSE(handler->window());
  // The dispatch goes with the window, so a pointer from `dispatch()` must not be kept across a
  // suspend.
  EXPECT_EQ(handler->dispatch(), nullptr);
  EXPECT_FALSE(handler->first_present());
  EXPECT_FALSE(clock_on);
  // The same handler is resumed. It makes a second window and presents a first frame again, since
  // `first_present` was reset.
  start();
  EXPECT_EQ(loop.created.size(), 2u);
  EXPECT_TRUE(handler->first_present());
}


TEST_F(HandlerTest, LongPressOnATextWidgetOpensItsSelectionMenu) {
  start();
  host->target->selectable = true;
  vc::controller_focus_widget(handler->controller(), host->target_id);
  send(platform::Touch{platform::TouchPhase::Started, 1, 400, 300});
  clock += 420ms;
  handler->about_to_wait(loop);
  ASSERT_EQ(overlays->menus.size(), 1u);
  EXPECT_EQ(overlays->menus[0].first, host->target_id);
  const auto& items = overlays->menus[0].second.items;
  // `Target` offers four commands in the order Copy, Cut, Paste, Select All. Without Paste three
  // remain, and Select All moves up to index 2.
  ASSERT_EQ(items.size(), 3u);  // the clipboard is empty: no Paste
  EXPECT_EQ(items[2].label, "Select All");
  EXPECT_EQ(host->target->secondary, 0);
}


TEST_F(HandlerTest, TouchPanFlingsOnlyWhenFastLongAndLiftedPromptly) {
  struct Case {
    const char* name;
    double travel;                      // pixels down
    std::chrono::milliseconds lift_after;  // since the last move
    bool fling;
  };
  // Each of the last two cases breaks one condition: the lift comes too late, or the travel is too
  // short. The 17 px case is still no tap, unlike the 9 px drift in the touch tap test, so a
  // movement can be too long for a tap and too short for a fling.
  const Case cases[] = {
      {"fast 30 px pan lifted at once", 30, 0ms, true},
      {"lifted 150 ms after the last move", 30, 150ms, false},
      {"17 px of travel", 17, 0ms, false},
  };
  start();
  host->scroll_moves = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int taps = host->target->taps;
    send(platform::Touch{platform::TouchPhase::Started, 1, 400, 300});
    clock += 16ms;
    send(platform::Touch{platform::TouchPhase::Moved, 1, 400, 300 + c.travel});
    clock += c.lift_after;
    send(platform::Touch{platform::TouchPhase::Ended, 1, 400, 300 + c.travel});
    // Read right after the lift, before any fling step could slow it. The second case begins while
    // the fling of the first is still set, so it also needs the new touch to have ended that one.
    EXPECT_EQ(handler->fling_velocity() != 0.0f, c.fling);
    if (c.fling) {
      EXPECT_LT(handler->fling_velocity(), 0.0f);  // content follows the finger downwards
    }
    EXPECT_EQ(host->target->taps, taps);                      // a pan is never a tap
  }
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
