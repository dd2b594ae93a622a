/*
 * Tests the render dispatch from its environment settings down to the mailbox between the UI
 * thread and the render worker. Most tests build a dispatch over a scripted renderer, a fake
 * window and a clock that moves when the test moves it, then call the dispatch functions as the UI
 * thread would. With the inline executor a frame is rendered inside the call, so results can be
 * read at once. With the threaded one the worker posts a completion event, and the test waits for
 * that event before it drains the result. Worker tests skip the dispatch and drive a worker's
 * mailbox directly.
 */
#include "vantrel_app/render_dispatch/render_dispatch.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/fake_window.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/tests/fake_renderer.h"
#include "vantrel_app/tests/test_support.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

using namespace std::chrono_literals;
using testing::FakeRendererServices;
using testing::FakeSceneSource;
using testing::RendererScript;
using testing::ScopedEnv;

// --- Configuration -----------------------------------------------------------

TEST(RenderConfig, ExecutorFromEnvironment) {
  // A null value stands for the variable being unset. When kind is set, text is the expected
  // source of the choice; otherwise it is the whole error message. Values must match exactly: a
  // capital letter, a leading space or an empty string is refused.
  struct Case { const char* value; std::optional<RenderExecutorKind> kind; const char* text; };
  const Case cases[] = {
      {nullptr, RenderExecutorKind::Threaded, "build"},
      {"threaded", RenderExecutorKind::Threaded, "runtime"},
      {"inline", RenderExecutorKind::Inline, "runtime"},
      {"Inline", std::nullopt, "unsupported runtime QIM_RENDER_EXECUTOR=\"Inline\"; expected inline or threaded"},
      {" inline", std::nullopt, "unsupported runtime QIM_RENDER_EXECUTOR=\" inline\"; expected inline or threaded"},
      {"", std::nullopt, "unsupported runtime QIM_RENDER_EXECUTOR=\"\"; expected inline or threaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnv env("QIM_RENDER_EXECUTOR", c.value);
    auto selection = render_executor_kind_from_env();
    if (c.kind) {
      ASSERT_TRUE(selection);
      EXPECT_EQ(selection->kind, *c.kind);
      EXPECT_EQ(selection->source, c.text);
    } else {
      ASSERT_FALSE(selection);
      EXPECT_EQ(selection.error().message, c.text);
    }
  }
}

// Expected intervals are one second divided by the rate, rounded to the nearest nanosecond: 60
// gives 16,666,666.67, so 16,666,667, and 30 gives 33,333,333. Zero means no cap of its own, for
// both unset and "display". Text that does not parse is quoted back in its error, while "inf" and
// "NaN" parse as numbers and fail on the range instead.
TEST(RenderConfig, MaxFpsFromEnvironment) {
  const std::string range = "QIM_MAX_FPS must be finite and between 1 and 10000";
  struct Case { const char* value; std::optional<std::int64_t> ns; std::string error; };
  const std::vector<Case> cases = {
      {nullptr, 0, ""},
      {"display", 0, ""},
      {"60", 16'666'667, ""},
      {"10000", 100'000, ""},
      {"1", 1'000'000'000, ""},
      {"30.0", 33'333'333, ""},
      {"6e1", 16'666'667, ""},
      {"Display", std::nullopt, "invalid QIM_MAX_FPS=\"Display\""},
      {"display ", std::nullopt, "invalid QIM_MAX_FPS=\"display \""},
      {" 60", std::nullopt, "invalid QIM_MAX_FPS=\" 60\""},
      {"0x10", std::nullopt, "invalid QIM_MAX_FPS=\"0x10\""},
      {"0.5", std::nullopt, range},
      {"10001", std::nullopt, range},
      {"inf", std::nullopt, range},
      {"NaN", std::nullopt, range},
      {"-5", std::nullopt, range},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    ScopedEnv env("QIM_MAX_FPS", c.value);
    auto interval = max_fps_interval_from_env();
    if (c.ns) {
      ASSERT_TRUE(interval) << interval.error().message;
      EXPECT_EQ(interval->count(), *c.ns);
    } else {
      ASSERT_FALSE(interval);
      EXPECT_EQ(interval.error().message, c.error);
    }
  }
}

// The rate is in thousandths of a hertz, so 144,000 means 144 Hz and 1e12 / 144,000 gives
// 6,944,444 ns. A rate of zero yields a usable interval instead of a division by zero. The floor
// of 100,000 ns is the interval of 10,000 frames a second, the highest rate QIM_MAX_FPS accepts.
TEST(RenderConfig, DisplayIntervalsAndFloor) {
  struct Case { std::uint32_t millihertz; std::int64_t ns; };
  const Case cases[] = {{60'000, 16'666'667}, {144'000, 6'944'444}, {1'000, 1'000'000'000}, {0, 8'333'333}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.millihertz);
    EXPECT_EQ(display_interval_from_millihertz(c.millihertz).count(), c.ns);
  }
  platform::FakeWindow unknown;
  unknown.refresh_millihertz.reset();
  EXPECT_EQ(display_frame_interval(unknown), kFallbackDisplayInterval);
  EXPECT_EQ(frame_interval_floor(Nanos(100'000)).count(), 100'000);
  EXPECT_EQ(frame_interval_floor(Nanos(5)).count(), 100'000);
  EXPECT_EQ(frame_interval_floor(Nanos(100'001)).count(), 100'001);
}

TEST(RenderConfig, SerialsAreConsecutive) {
  // The counter is shared by the process and other tests draw from it, so the test compares with
  // the first serial it gets, not with a fixed number.
  const std::uint64_t first = take_render_dispatch_serial();
  EXPECT_EQ(take_render_dispatch_serial(), first + 1);
  EXPECT_EQ(take_render_dispatch_serial(), first + 2);
  EXPECT_EQ(render_worker_thread_name(0), "qim-render-0");
  // Linux limits a thread name to 15 characters plus the terminator. "qim-render-123456" would
  // have 17, so the name is cut to fit.
  EXPECT_EQ(render_worker_thread_name(123456).size(), 15u);
}

// --- Dispatch fixture --------------------------------------------------------

// A dispatch over the scripted renderer, a fake window and a fake clock, with
// a runtime event channel installed so completions can be observed.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback may run on the render worker's thread, so the count changes under events_mutex
    // and the condition variable wakes wait_for_event().
    channel = std::make_shared<RuntimeEventChannel>([this] {
      std::lock_guard lock(events_mutex);
      ++wakeups;
      events_cv.notify_all();
    });
    runtime_event_proxy_install(RuntimeEventProxy(channel));
    log::set_max_level(log::Level::Debug);
    log::set_sink([this](const log::Record& r) {
      // The level is lowered to Debug, but just errors are kept, so tests can count error messages
      // without other records getting in the way.
      if (r.level != log::Level::Error) return;
      std::lock_guard lock(events_mutex);
      errors.push_back(std::string(r.message));
    });
  }
  void TearDown() override {
    // The dispatch goes first, while the event channel and log sink that its worker may use are
    // still in place.
    dispatch.reset();
    runtime_event_proxy_clear();
    log::set_sink({});
    log::set_max_level(log::Level::Info);
  }

  // The hooks read the fixture's fields at the time of each call, so a test moves time by changing
  // clock or ticks. The renderer shares script with the test, which can therefore arrange a
  // failure after the dispatch has been created.
  DispatchHooks hooks() {
    DispatchHooks h;
    h.renderer = std::make_shared<FakeRendererServices>(script);
    h.now = [this] { return clock; };
    h.tick_sequence = [this] { return ticks; };
    h.activate_frame_clock = [this](bool on) { clock_active = on; };
    return h;
  }

  // Both variables are set just while the dispatch is being created, and restored on return. A
  // null executor leaves the default, which is threaded; a null max_fps keeps a value from the
  // surrounding environment out of the test.
  void create(const char* executor, const char* max_fps = nullptr) {
    ScopedEnv exec("QIM_RENDER_EXECUTOR", executor);
    ScopedEnv fps("QIM_MAX_FPS", max_fps);
    auto created = render_dispatch_create(window, scene, hooks());
    ASSERT_TRUE(created) << created.error().message;
    dispatch = std::move(*created);
  }

  // Bounded wait for the worker's completion event.
  bool wait_for_event() {
    std::unique_lock lock(events_mutex);
    // Compares counts instead of waiting for a fresh notification, so an event that came before
    // the call still counts. On success seen_wakeups catches up with wakeups, which means several
    // events can be consumed by one wait. After ten seconds without one it gives false.
    return events_cv.wait_for(lock, 10s, [&] { return wakeups > seen_wakeups; }) && (seen_wakeups = wakeups, true);
  }

  std::vector<std::string> error_messages() {
    std::lock_guard lock(events_mutex);
    return errors;
  }

  std::shared_ptr<RendererScript> script = std::make_shared<RendererScript>();
  std::shared_ptr<platform::FakeWindow> window = std::make_shared<platform::FakeWindow>(platform::PhysicalSize{800, 600});
  FakeSceneSource scene;
  // Starts well away from zero, so a time computed from it cannot be mistaken for a default
  // Instant.
  Instant clock = Instant{} + 1000s;
  std::uint64_t ticks = 0;
  bool clock_active = false;
  std::shared_ptr<RuntimeEventChannel> channel;
  std::mutex events_mutex;
  std::condition_variable events_cv;
  int wakeups = 0;
  int seen_wakeups = 0;
  std::vector<std::string> errors;
  // Declared last, so it is destroyed before the fields its hooks refer to.
  std::unique_ptr<RenderDispatch> dispatch;
};

// --- Frame coordinator -------------------------------------------------------

TEST_F(DispatchTest, CreationAcceptsGenerationsAndOwesTheFirstFrame) {
  // One unit of demand and nothing served yet means a frame is owed from the start. The interval
  // comes from the fake window's 60 Hz, as no cap is set.
  create("inline");
  EXPECT_FALSE(dispatch->threaded);
  EXPECT_EQ(dispatch->coordinator.surface, 1u);
  EXPECT_EQ(dispatch->coordinator.viewport, 1u);
  EXPECT_EQ(dispatch->coordinator.demand, 1u);
  EXPECT_TRUE(should_render_now(*dispatch));
  EXPECT_EQ(dispatch->pacing.frame_interval.count(), 16'666'667);
}

// Two submitted frames are the limit. A refused attempt raises demand by one, so the frame that
// could not start stays owed and is not lost; completing sequence 1 frees a place and the next
// attempt gets its ticket.
TEST_F(DispatchTest, TwoFramesInFlightBlockTicketsUntilOneCompletes) {
  create("inline");
  for (std::uint64_t expected = 1; expected <= 2; ++expected) {
    ASSERT_TRUE(begin_redraw_frame(*dispatch));
    EXPECT_EQ(dispatch->ticket->sequence, expected);
    frame_submitted(*dispatch, *dispatch->ticket);
  }
  const std::uint64_t demand = dispatch->coordinator.demand;
  EXPECT_FALSE(begin_redraw_frame(*dispatch));
  EXPECT_EQ(dispatch->coordinator.demand, demand + 1);

  frame_completed(*dispatch, FrameId{1, 1, 1});
  EXPECT_TRUE(begin_redraw_frame(*dispatch));
}

TEST_F(DispatchTest, CompletionRemovesOlderFramesAndIgnoresOtherGenerations) {
  create("inline");
  // FrameId holds surface generation, viewport generation and sequence, in that order. Completing
  // 5 also removes 3 and 4, since a newer frame has overtaken them, and leaves 6. The late report
  // for 4 must not move last_completed back from 5.
  dispatch->coordinator.in_flight = {3, 4, 5, 6};
  frame_completed(*dispatch, FrameId{1, 0, 6});  // older viewport: ignored
  EXPECT_EQ(dispatch->coordinator.in_flight.size(), 4u);
  frame_completed(*dispatch, FrameId{1, 1, 5});
  EXPECT_EQ(dispatch->coordinator.in_flight, (std::deque<std::uint64_t>{6}));
  frame_completed(*dispatch, FrameId{1, 1, 4});  // older than the last completed: ignored
  EXPECT_EQ(dispatch->coordinator.last_completed->frame_sequence, 5u);
}

// An unchanged size costs neither a new generation nor a frame. Each viewport_change() raises the
// generation, so hiding and showing takes it from 1 to 3. Frames in flight are forgotten with it:
// completions of an older generation are ignored, so such a frame would otherwise hold its place
// for good.
TEST_F(DispatchTest, SizeAndVisibilityChanges) {
  create("inline");
  const std::uint64_t demand = dispatch->coordinator.demand;
  window_size_check(*dispatch);  // same 800 x 600
  EXPECT_EQ(dispatch->viewport_generation, 1u);
  EXPECT_EQ(dispatch->coordinator.demand, demand);

  dispatch->coordinator.in_flight = {1};
  dispatch->visible = false;
  viewport_change(*dispatch);
  EXPECT_FALSE(should_render_now(*dispatch));
  dispatch->visible = true;
  viewport_change(*dispatch);
  EXPECT_EQ(dispatch->viewport_generation, 3u);
  EXPECT_TRUE(dispatch->coordinator.in_flight.empty());
  EXPECT_TRUE(should_render_now(*dispatch));
}

TEST_F(DispatchTest, PacedPathIssuesNoTicketWhenNothingIsOwed) {
  create("inline");
  std::uint64_t presented = 0;
  // Startup returns false here because the inline executor presented the first frame within the
  // call. It returns true when that frame is still to come.
  ASSERT_FALSE(render_dispatch_startup(*dispatch, scene, presented));
  // Everything demanded has been served: a tick wants no frame.
  dispatch->coordinator.served = dispatch->coordinator.demand;
  ticks = 1;
  on_frame_tick(*dispatch, 1, clock);
  EXPECT_FALSE(dispatch->pacing.pending.has_value());
  EXPECT_FALSE(wants_frame_clock(*dispatch));
}

// --- Executor ----------------------------------------------------------------

TEST_F(DispatchTest, InlineStartupPresentsAndRevealsTheWindow) {
  create("inline");
  scene.generation = 7;
  std::uint64_t presented = 0;
  EXPECT_FALSE(render_dispatch_startup(*dispatch, scene, presented));
  EXPECT_EQ(presented, 7u);
  EXPECT_TRUE(window->visible);
  EXPECT_EQ(script->rendered_count(), 1u);
  EXPECT_EQ(dispatch->pacing.last_submission, (SubmissionRecord{1, 7}));
}

TEST_F(DispatchTest, InlineStartupThatNeverFitsStaysHiddenAndKeepsTheLastSize) {
  script->steps = {{renderer_port::FrameOutcome::NeedsReconfigure},
                   {renderer_port::FrameOutcome::NeedsReconfigure},
                   {renderer_port::FrameOutcome::NeedsReconfigure}};
  create("inline");
  // The window changes size after creation, so startup has to pick up 1024 x 700 by itself. The
  // dispatch keeps that size although no frame was presented and the window stays hidden.
  window->size = {1024, 700};
  std::uint64_t presented = 0;
  EXPECT_TRUE(render_dispatch_startup(*dispatch, scene, presented));
  EXPECT_FALSE(window->visible);
  EXPECT_EQ(dispatch->width, 1024u);
  EXPECT_EQ(dispatch->height, 700u);
}

TEST_F(DispatchTest, FailedBackendStillGivesADispatchThatWaitsForRecovery) {
  // One failure makes creation go without a backend, and the next try succeeds. Creation itself
  // still reports success, and begin_redraw_frame() later runs the recovery: it refuses while the
  // deadline is ahead, then rebuilds the backend under surface generation 2 and issues a ticket in
  // the same call.
  script->context_failures = 1;
  create("inline");
  EXPECT_FALSE(dispatch->backend.has_value());
  ASSERT_EQ(error_messages().size(), 1u);
  EXPECT_EQ(error_messages()[0], "render initialization failed: no GPU adapter: adapter request failed");
  EXPECT_FALSE(begin_redraw_frame(*dispatch));  // before the 100 ms deadline
  clock += 100ms;
  EXPECT_TRUE(begin_redraw_frame(*dispatch));
  EXPECT_TRUE(dispatch->backend.has_value());
  EXPECT_EQ(dispatch->surface_generation, 2u);
}

TEST_F(DispatchTest, InvalidMaxFpsFailsCreation) {
  ScopedEnv exec("QIM_RENDER_EXECUTOR", "inline");
  ScopedEnv fps("QIM_MAX_FPS", "10001");
  // Calls the create function directly because the fixture's create() expects success. The single
  // dropped renderer shows that one had been built by then and was released on the error path.
  auto created = render_dispatch_create(window, scene, hooks());
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().message, "QIM_MAX_FPS must be finite and between 1 and 10000");
  EXPECT_EQ(script->renderers_dropped, 1);
}

// --- Recovery ----------------------------------------------------------------

TEST_F(DispatchTest, RecoveryBacksOffAndGivesUpAfterThreeAttempts) {
  create("inline");
  // Set after creation, so the dispatch starts with a working backend, and high enough that each
  // of the three recovery attempts fails.
  script->context_failures = 100;
  request_gpu_recovery(*dispatch, true);
  // The delay doubles after each failure. An attempt before its deadline returns true and changes
  // nothing, while one that is due and fails returns false. The clock moves by exactly the delay,
  // so each deadline is met to the nanosecond. After the third failure there is no further
  // deadline, but a fatal reason.
  for (const auto delay : {100ms, 200ms, 400ms}) {
    SCOPED_TRACE(delay.count());
    ASSERT_TRUE(dispatch->recovery_deadline);
    EXPECT_EQ(*dispatch->recovery_deadline - clock, delay);
    EXPECT_TRUE(attempt_gpu_recovery(*dispatch));  // not due yet
    clock += delay;
    EXPECT_FALSE(attempt_gpu_recovery(*dispatch));
  }
  ASSERT_TRUE(dispatch->fatal_reason);
  EXPECT_EQ(*dispatch->fatal_reason, kRecoveryExhausted);
  EXPECT_FALSE(dispatch->backend.has_value());
  EXPECT_EQ(error_messages().back(), kRecoveryExhausted);

  auto drained = drain_render_completions(*dispatch);
  ASSERT_TRUE(std::holds_alternative<DrainFatal>(drained));
  EXPECT_EQ(std::get<DrainFatal>(drained).text, kRecoveryExhausted);
  // The fatal state is announced with the same completion event as a rendered frame, so the UI
  // thread wakes up, drains and finds it.
  const auto events = channel->drain();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), RuntimeEvent::render_complete(dispatch->serial));
}

TEST_F(DispatchTest, SurfaceRecoveryIsRaisedToFullByADeviceLoss) {
  create("inline");
  request_gpu_recovery(*dispatch, false);
  EXPECT_EQ(dispatch->recovery_phase, RecoveryPhase::Surface);
  // The flag true marks the loss as recoverable. A full recovery requested while a surface one is
  // waiting replaces it, and carrying it out creates a new GPU instance, whose health record no
  // longer holds the loss.
  dispatch->gpu.health->record_loss({"device removed", true});
  request_gpu_recovery(*dispatch, true);
  EXPECT_EQ(dispatch->recovery_phase, RecoveryPhase::Full);
  const int instances = script->instances_created;
  clock += 100ms;
  EXPECT_TRUE(attempt_gpu_recovery(*dispatch));
  EXPECT_EQ(script->instances_created, instances + 1);
  EXPECT_FALSE(dispatch->gpu.health->lost_reason());
}

TEST_F(DispatchTest, UnrecoverableDeviceLossIsFatal) {
  create("inline");
  // The loss is marked as not recoverable, so even a request for a mere surface recovery ends with
  // the loss text as the fatal reason, and no attempt is scheduled.
  dispatch->gpu.health->record_loss({"device hung", false});
  request_gpu_recovery(*dispatch, false);
  ASSERT_TRUE(dispatch->fatal_reason);
  EXPECT_EQ(*dispatch->fatal_reason, "device hung");
}

TEST_F(DispatchTest, InlineSurfaceRecoveryReleasesThenAttaches) {
  create("inline");
  request_gpu_recovery(*dispatch, false);
  clock += 100ms;
  EXPECT_TRUE(attempt_gpu_recovery(*dispatch));
  // The old surface is released before the new one is attached under generation 2. Success leaves
  // the attempt count at 1 and does not reset it at once.
  EXPECT_EQ(script->surface_messages, (std::vector<std::string>{"release", "attach 2"}));
  EXPECT_EQ(dispatch->surface_generation, 2u);
  EXPECT_EQ(dispatch->recovery_attempts, 1u);
}

// --- Feedback ----------------------------------------------------------------

TEST_F(DispatchTest, FailedFramesBackOffAndAPresentedFrameResets) {
  create("inline");
  // Reports use the current surface and viewport generation, 1 and 1, so they are not dropped as
  // stale. The clock stands still throughout, which makes not_before - clock the back-off itself.
  auto report = [&](std::uint64_t sequence, renderer_port::FrameOutcome outcome) {
    renderer_port::FrameReport r;
    r.submitted = FrameId{1, 1, sequence};
    r.outcome = outcome;
    return record_frame_report(*dispatch, r);
  };
  EXPECT_EQ(report(1, renderer_port::FrameOutcome::NeedsReconfigure).high, renderer_port::FrameOutcome::NeedsReconfigure);
  EXPECT_EQ(*dispatch->not_before - clock, 8ms);
  // A suboptimal present counts as a frame that needs reconfiguring, so it extends the back-off
  // from 8 to 16 ms. A clean present clears it, and the next failure starts at 8 ms again.
  EXPECT_EQ(report(2, renderer_port::FrameOutcome::PresentedSuboptimal).high,
            renderer_port::FrameOutcome::NeedsReconfigure);
  EXPECT_EQ(*dispatch->not_before - clock, 16ms);
  EXPECT_EQ(report(3, renderer_port::FrameOutcome::Presented), StatusPair{});
  EXPECT_FALSE(dispatch->not_before);
  EXPECT_EQ(report(4, renderer_port::FrameOutcome::Skipped).high, renderer_port::FrameOutcome::Skipped);
  EXPECT_EQ(*dispatch->not_before - clock, 8ms);
  // Continues from the 8 ms of frame 4: frames 5 to 8 give 16, 32, 64 and 128 ms. Frame 9 would
  // give 256, which is held at 250, and frames 10 and 11 stay there.
  for (std::uint64_t s = 5; s < 12; ++s) report(s, renderer_port::FrameOutcome::Skipped);
  EXPECT_EQ(*dispatch->not_before - clock, 250ms);
}

TEST_F(DispatchTest, ReportForAnOlderViewportOnlyUpdatesTheBatchCount) {
  create("inline");
  renderer_port::FrameReport r;
  // Viewport generation 0 is older than the current 1. Its outcome would normally start a
  // back-off, but it describes a size that is gone, so neither the status, the back-off nor the
  // surface record may change.
  r.submitted = FrameId{1, 0, 9};
  r.shown = FrameId{1, 0, 9};
  r.surface_state = {FrameId{1, 0, 9}, 1, 1, renderer_port::SurfaceState::Shown};
  r.batch_count = 42;
  r.outcome = renderer_port::FrameOutcome::NeedsReconfigure;
  EXPECT_EQ(record_frame_report(*dispatch, r), StatusPair{});
  EXPECT_EQ(dispatch->last_batch_count, 42u);
  EXPECT_FALSE(dispatch->not_before);
  EXPECT_FALSE(dispatch->surface_state_record);
}

// --- Pacing ------------------------------------------------------------------

// Feeds 60 Hz ticks and renders whenever pacing asks; gives the tick numbers rendered.
std::vector<std::uint64_t> run_ticks(DispatchTest& t, RenderDispatch& d, FakeSceneSource& scene, Instant& clock,
                                     int count, Nanos spacing) {
  std::vector<std::uint64_t> rendered;
  // Animating keeps a frame wanted on each tick, so pacing alone decides which ticks are rendered.
  d.animating = true;
  for (int i = 1; i <= count; ++i) {
    clock += spacing;
    on_frame_tick(d, static_cast<std::uint64_t>(i), clock);
    if (!d.pacing.pending) continue;
    // A tick is listed when the paced frame both got its ticket and rendered; a tick that pacing
    // asked for but that failed at either step is left out.
    if (begin_paced_frame(d) && render_frame("main-window", d, scene, 0)) rendered.push_back(static_cast<std::uint64_t>(i));
  }
  (void)t;
  return rendered;
}

TEST_F(DispatchTest, CapOfThirtyOnSixtyHertzRendersEverySecondTick) {
  create("inline", "30");
  // The cap sets an interval of 33,333,333 ns. Tick 2 comes 16,666,667 ns after the first frame
  // and is too early; tick 3 comes after 33,333,334 ns and is rendered, and so on for the odd
  // ticks.
  const auto rendered = run_ticks(*this, *dispatch, scene, clock, 10, Nanos(16'666'667));
  EXPECT_EQ(rendered, (std::vector<std::uint64_t>{1, 3, 5, 7, 9}));
}

TEST_F(DispatchTest, WithoutCapEveryTickRenders) {
  create("inline");
  const auto rendered = run_ticks(*this, *dispatch, scene, clock, 6, Nanos(16'666'667));
  EXPECT_EQ(rendered.size(), 6u);
  EXPECT_EQ(window->redraw_requests, 6);
}

TEST_F(DispatchTest, TicksAtOrBelowTheBaselineAreIgnored) {
  // Has to be set before create(), which takes the current tick number as its baseline. Tick 5 is
  // then old and leaves no trace, not even in last_tick, while 6 is the first that counts.
  ticks = 5;
  create("inline");
  on_frame_tick(*dispatch, 5, clock);
  EXPECT_FALSE(dispatch->pacing.pending);
  EXPECT_FALSE(dispatch->pacing.last_tick);
  on_frame_tick(*dispatch, 6, clock);
  EXPECT_TRUE(dispatch->pacing.pending);
}

TEST_F(DispatchTest, MeasuredDisplayIntervalFollowsTheMedianPastTwoPercent) {
  create("inline");
  dispatch->coordinator.served = dispatch->coordinator.demand;  // measure only
  std::uint64_t tick = 0;
  auto feed = [&](Nanos spacing, std::uint64_t step) {
    for (int i = 0; i < 33; ++i) {
      tick += step;
      // The clock moves by as many spacings as the tick number does, so a gap of three ticks still
      // measures one spacing per tick. Leaving the gap out of the division would read 144 Hz as 48
      // Hz.
      clock += spacing * step;
      on_frame_tick(*dispatch, tick, clock);
    }
  };
  // 1.9 % away: the display interval moves, the frame interval stays.
  feed(Nanos(16'983'333), 1);
  // 16,983,333 is 1.9 % above 16,666,667. That is within the two percent tolerated before the
  // frame interval follows, which keeps small measuring differences from shifting the pacing.
  EXPECT_EQ(dispatch->pacing.display_interval.count(), 16'983'333);
  EXPECT_EQ(dispatch->pacing.frame_interval.count(), 16'666'667);
  // 144 Hz sampled across gaps of three ticks: both move.
  feed(Nanos(6'944'444), 3);
  EXPECT_EQ(dispatch->pacing.display_interval.count(), 6'944'444);
  EXPECT_EQ(dispatch->pacing.frame_interval.count(), 6'944'444);
}

TEST_F(DispatchTest, OnlyTickSpacingsFromATenthOfAMillisecondToATenthOfASecondAreSampled) {
  create("inline");
  dispatch->coordinator.served = dispatch->coordinator.demand;  // measure only
  std::uint64_t tick = 1;
  // The first tick has no predecessor to measure from; it just gives the cases below their
  // starting point.
  on_frame_tick(*dispatch, tick, clock);
  struct Case { std::int64_t spacing_ns; bool sampled; };
  // The lower bound of 100,000 ns is included and the upper bound of 100,000,000 ns is not. A
  // spacing outside them also clears the samples gathered so far: after two accepted ones the
  // third case empties the list, the fourth adds one and the fifth empties it again.
  const Case cases[] = {
      {16'666'667, true}, {99'999'999, true}, {100'000'000, false}, {100'000, true}, {99'999, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing_ns);
    const std::size_t before = dispatch->pacing.samples.size();
    clock += Nanos(c.spacing_ns);
    on_frame_tick(*dispatch, ++tick, clock);
    EXPECT_EQ(dispatch->pacing.samples.size(), c.sampled ? before + 1 : 0u);
  }
}

// --- Threaded executor -------------------------------------------------------

TEST_F(DispatchTest, ThreadedStartupRevealsAtOnceAndReportsThroughACompletion) {
  create(nullptr);
  ASSERT_TRUE(dispatch->threaded);
  std::uint64_t presented = 0;
  // True, because the frame is still with the worker when startup returns. The window is shown
  // without waiting for it, unlike with the inline executor.
  EXPECT_TRUE(render_dispatch_startup(*dispatch, scene, presented));
  EXPECT_TRUE(window->visible);
  ASSERT_TRUE(wait_for_event());
  const auto events = channel->drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], RuntimeEvent::render_complete(dispatch->serial));

  auto drained = drain_render_completions(*dispatch);
  ASSERT_TRUE(std::holds_alternative<StatusPair>(drained));
  EXPECT_EQ(std::get<StatusPair>(drained).low, renderer_port::FrameOutcome::Presented);
  EXPECT_TRUE(dispatch->coordinator.in_flight.empty());
}

TEST_F(DispatchTest, WorkerThatStopsWithAnErrorIsReplacedByAFullRecovery) {
  script->steps = {{.error = "device removed"}};
  create(nullptr);
  std::uint64_t presented = 0;
  render_dispatch_startup(*dispatch, scene, presented);
  ASSERT_TRUE(wait_for_event());
  auto drained = drain_render_completions(*dispatch);
  // An error returned by the renderer stops the worker, but the window can go on: the drain has no
  // frame status to give, drops the backend and schedules a full recovery.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(drained));
  EXPECT_EQ(error_messages().back(), "render worker stopped: device removed");
  EXPECT_EQ(dispatch->recovery_phase, RecoveryPhase::Full);
  EXPECT_FALSE(dispatch->backend.has_value());
}

TEST_F(DispatchTest, WorkerThatFailsAbruptlyIsFatalForTheWindow) {
  // An exception, unlike a returned error, schedules no recovery here: the drain reports it as
  // fatal with the exception's text.
  script->steps = {{.throw_exception = true}};
  create(nullptr);
  std::uint64_t presented = 0;
  render_dispatch_startup(*dispatch, scene, presented);
  ASSERT_TRUE(wait_for_event());
  auto drained = drain_render_completions(*dispatch);
  ASSERT_TRUE(std::holds_alternative<DrainFatal>(drained));
  EXPECT_EQ(std::get<DrainFatal>(drained).text, "render worker panicked: index out of range");
}

TEST_F(DispatchTest, ThreadedSurfaceRecoveryWithAStoppedWorkerFailsAndGoesFull) {
  script->steps = {{.error = "device removed"}};
  create(nullptr);
  std::uint64_t presented = 0;
  render_dispatch_startup(*dispatch, scene, presented);
  ASSERT_TRUE(wait_for_event());
  // The worker has stopped; a surface recovery cannot hand it a message.
  request_gpu_recovery(*dispatch, false);
  // Makes the recovery due. With no worker to take the release message, the attempt fails at once
  // instead of waiting for an answer, and the next one is raised to a full recovery.
  clock += 100ms;
  EXPECT_FALSE(attempt_gpu_recovery(*dispatch));
  EXPECT_EQ(error_messages().back(), "GPU recovery attempt failed: worker cannot accept lifecycle transition");
  EXPECT_EQ(dispatch->recovery_phase, RecoveryPhase::Full);
}

// --- Mailbox -----------------------------------------------------------------

// The worker alone, over the scripted renderer: what the UI thread can rely
// on when it drains late or talks to the worker about its surface.
class RenderWorkerTest : public DispatchTest {
 protected:
  // Starts a worker with serial 7, the number its completion events carry. The mailbox is then
  // opened by hand, as no dispatch does it here, for the generations that job() uses. The worker
  // is already running, hence the lock.
  void spawn() {
    auto services = std::make_shared<FakeRendererServices>(script);
    auto spawned = render_worker_spawn(services, services->gpu_instance_create(),
                                       std::make_unique<testing::FakeSurface>(), 1, 7,
                                       std::make_shared<std::atomic<std::uint64_t>>(1));
    ASSERT_TRUE(spawned) << spawned.error().message;
    backend = std::move(*spawned);
    std::lock_guard lock(backend.mailbox->mutex);
    backend.mailbox->accepting = true;
    backend.mailbox->accepted_surface = 1;
    backend.mailbox->accepted_viewport = 1;
  }
  static RenderJob job(std::uint64_t sequence) {
    RenderJob j;
    j.surface_generation = 1;
    j.viewport_generation = 1;
    j.frame_sequence = sequence;
    return j;
  }
  // Waits until the renderer has drawn count frames. That can be before the worker has stored its
  // report, so it does not by itself show that the report is there.
  bool wait_rendered(std::size_t count) {
    std::unique_lock lock(script->mutex);
    return script->changed.wait_for(lock, 10s, [&] { return script->rendered.size() >= count; });
  }
  void TearDown() override {
    // The worker is stopped before the base class removes the event channel. Some tests have shut
    // it down already, so this relies on a second shutdown being harmless.
    mailbox_shutdown(backend);
    DispatchTest::TearDown();
  }
  ThreadedBackend backend;
};

TEST_F(RenderWorkerTest, ReportsTheUiThreadHasNotTakenCostOneEventAndTheNewestWins) {
  spawn();
  ASSERT_TRUE(mailbox_post_job(*backend.mailbox, job(1)));
  ASSERT_TRUE(wait_for_event());
  // The first report is still in the mailbox. The second replaces it without another event, since
  // the UI thread has yet to answer the first; a slow UI thread thus finds one event and the
  // newest result.
  ASSERT_TRUE(mailbox_post_job(*backend.mailbox, job(2)));
  ASSERT_TRUE(wait_rendered(2));
  // Joining lets the worker finish storing the second report.
  const std::shared_ptr<RenderMailbox> mailbox = backend.mailbox;
  // The copied pointer keeps the mailbox readable after shutdown. Once the worker is joined
  // nothing else writes to it, so the checks below need no lock.
  mailbox_shutdown(backend);

  ASSERT_TRUE(mailbox->report && mailbox->report->submitted);
  EXPECT_EQ(mailbox->report->submitted->frame_sequence, 2u);
  const auto events = channel->drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], RuntimeEvent::render_complete(7));
}

// A report that carries surface progress holds the worker until the UI thread
// consumes it; shutting down must consume it too, or the join never returns.
TEST_F(RenderWorkerTest, ProgressReportHoldsTheWorkerAndShutdownReleasesIt) {
  RendererScript::Step progress;
  progress.surface_progress = true;
  script->steps.push_back(progress);
  spawn();
  ASSERT_TRUE(mailbox_post_job(*backend.mailbox, job(1)));
  ASSERT_TRUE(wait_for_event());
  // The mailbox accepts the job although the worker is held; the job just waits there and is not
  // rendered before shutdown.
  ASSERT_TRUE(mailbox_post_job(*backend.mailbox, job(2)));

  const std::shared_ptr<RenderMailbox> mailbox = backend.mailbox;
  mailbox_shutdown(backend);
  EXPECT_EQ(script->rendered_count(), 1u);  // the held worker never took the second frame
  EXPECT_FALSE(mailbox->report);
  EXPECT_FALSE(mailbox->progress_pending);
  EXPECT_EQ(mailbox->state, WorkerState::Stopped);
}

TEST_F(RenderWorkerTest, FailedSurfaceMessageIsAnsweredAndThenStopsTheWorker) {
  script->surface_message_error = "surface is gone";
  spawn();
  auto receiver = mailbox_send_surface_message(*backend.mailbox, renderer_port::ReleaseSurface{});
  ASSERT_TRUE(receiver);
  // The failure goes two ways: the sender gets it as the reply, and the worker keeps it as its
  // stop message. The reply can come before the worker has stopped, so the test also waits for the
  // completion event before it looks at the state.
  const AckReply reply = receiver->wait();
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "surface is gone");
  ASSERT_TRUE(wait_for_event());  // the stop is announced as a completion

  std::lock_guard lock(backend.mailbox->mutex);
  EXPECT_EQ(backend.mailbox->state, WorkerState::StoppedWithMessage);
  EXPECT_EQ(backend.mailbox->stop_message, "surface is gone");
  EXPECT_FALSE(backend.mailbox->surface_message_pending);
}

TEST(RenderMailbox, KeepsOnlyTheNewestJobAndRefusesStaleOnes) {
  // No worker is attached, so nothing takes a job out and the test can see which one is held.
  RenderMailbox mailbox;
  mailbox.accepting = true;
  mailbox.accepted_surface = 1;
  mailbox.accepted_viewport = 2;
  auto job = [](std::uint64_t viewport, std::uint64_t sequence) {
    RenderJob j;
    j.surface_generation = 1;
    j.viewport_generation = viewport;
    j.frame_sequence = sequence;
    return j;
  };
  EXPECT_TRUE(mailbox_post_job(mailbox, job(2, 1)));
  EXPECT_TRUE(mailbox_post_job(mailbox, job(2, 2)));
  EXPECT_EQ(mailbox.job->frame_sequence, 2u);
  // Sequence 3 is newer than the held 2, but its viewport generation 1 is not the accepted 2, so
  // it is refused. Each refusal leaves the held job untouched, as the last check shows.
  EXPECT_FALSE(mailbox_post_job(mailbox, job(1, 3)));  // previous viewport
  EXPECT_FALSE(mailbox_post_job(mailbox, job(2, 2)));  // not newer
  mailbox.accepting = false;
  EXPECT_FALSE(mailbox_post_job(mailbox, job(2, 4)));
  EXPECT_EQ(mailbox.job->frame_sequence, 2u);
}

TEST(RenderMailbox, SecondSurfaceMessageWhilePendingIsGivenBack) {
  RenderMailbox mailbox;
  auto first = mailbox_send_surface_message(mailbox, renderer_port::ReleaseSurface{});
  ASSERT_TRUE(first);
  // There is room for one surface message. With no worker to take the first, the second is refused
  // and does not overwrite it, which would leave the first sender without an answer.
  auto second = mailbox_send_surface_message(mailbox, renderer_port::ReleaseSurface{});
  EXPECT_FALSE(second);
  // Dropping the pending message without a reply disconnects the receiver.
  mailbox.surface_message.reset();
  // A dropped message shows up as an error reply and not as "nothing yet", so a caller waiting on
  // a worker that has gone does not wait forever.
  auto reply = first->try_receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->error(), "render worker stopped before acknowledgment");
}

}  // namespace
}  // namespace qim::vantrel_app::runtime::render_dispatch
