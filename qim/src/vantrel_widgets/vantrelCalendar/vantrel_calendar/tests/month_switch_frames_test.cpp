// A month switch as the window shows it: the month view in a controller,
// scrolled through the controller's own dispatch (the way a wheel turn
// arrives) across a month boundary, then drawn frame after frame at 60 Hz
// through the OpenGL renderer and read back. The new month's grid must show
// in the first frame after the input, its tint already on its way, and the
// tint fade must still run to its end over the frames after.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "gpu/gpu.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/timing.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using namespace qim::vantrel_renderer;
using testing::day;
namespace vc = qim::vantrel_controller;

constexpr std::uint32_t kWindowW = 700, kWindowH = 626;  // the fixture's window: 100 px rows
constexpr std::chrono::nanoseconds kFrameInterval{16'666'667};
using Pixel = std::array<int, 3>;

/// The fixture's month view mounted in a controller on the fixture's clock,
/// drawn through the renderer the way the window draws it.
struct MonthFrames {
  testing::MonthFixture f;
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Surface> surface = *instance->create_headless_surface();
  std::shared_ptr<interop::DeviceHealth> health = std::make_shared<interop::DeviceHealth>();
  Result<RenderContext> context = render_context_create(RenderSurface{instance, surface, nullptr, kWindowW, kWindowH}, {health, 2500});
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new(f.viewport);
  std::optional<PreparedScene> cache;
  RenderItemPayloads payloads;
  VantrelCalendar* view = f.view.get();
  vc::WidgetId id = 0;

  /// The same frames drawn whole each time, for comparison.
  std::shared_ptr<gpu::Surface> whole_surface = *instance->create_headless_surface();
  Result<RenderContext> whole =
      render_context_create(RenderSurface{instance, whole_surface, nullptr, kWindowW, kWindowH}, {health, 2501});
  /// The same frames on a surface that keeps the last frame and moves what
  /// it shows, as the window's does, counting what each present sends.
  std::shared_ptr<gpu::recording::RecordingInstance> recording = [] {
    gpu::recording::Options o;
    o.keeps_frames = true;
    o.moves_shown = true;
    return std::make_shared<gpu::recording::RecordingInstance>(o);
  }();
  Result<RenderContext> counted = render_context_create(
      RenderSurface{recording, *recording->create_headless_surface(), nullptr, kWindowW, kWindowH}, {health, 2502});
  /// Pixels the last frame presented.
  std::uint64_t presented = 0;

  MonthFrames() {
    controller->clock = [clock = f.clock] { return clock->monotonic_now(); };
    id = vc::controller_insert_widget(*controller, std::nullopt, f.local, {}, std::move(f.view));
  }

  /// One frame as the window's redraw makes it: animations advanced to the
  /// frame's instant, the scene prepared, drawn and read back.
  std::vector<std::uint8_t> frame() {
    vc::controller_advance_animations(*controller, f.clock->monotonic_now());
    vc::controller_refresh_dirty(*controller);
    ControllerSceneSource source(*controller, {1, 1, 1}, payloads);
    RenderFrameRequest r;
    r.scene = frame_prepare_scene(cache, source, f.clock->monotonic_now());
    const RenderFrameRequest again = r;
    renderer_render_frame(*context->renderer, std::move(r));
    if (counted) {
      recording->journal()->clear();
      renderer_render_frame(*counted->renderer, again);
      presented = recording->journal()->total(gpu::recording::CallKind::Present);
    }
    if (whole) {
      whole->renderer->damage.invalidate();
      renderer_render_frame(*whole->renderer, again);
    }
    auto shown = surface->acquire();
    return *context->renderer->device->read_texture(*shown.texture);
  }
  std::vector<std::uint8_t> whole_frame() {
    auto shown = whole_surface->acquire();
    return *whole->renderer->device->read_texture(*shown.texture);
  }

  /// The pixel at the centre of `date`'s cell, a little to its right so no
  /// day label covers it; none when the cell is not in the window.
  std::optional<Pixel> cell_colour(const std::vector<std::uint8_t>& px, Day date) {
    std::optional<std::pair<float, float>> centre;
    for (const auto& c : range_cell_rects(view->state, f.grid(), f.viewport))
      if (c.date == date) centre = std::pair{c.cx, c.cy};
    if (!centre) return std::nullopt;
    const int col = int((centre->first + 1) * 0.5f * kWindowW) + 30, row = int((1 - centre->second) * 0.5f * kWindowH);
    if (col < 0 || col >= int(kWindowW) || row < 0 || row >= int(kWindowH)) return std::nullopt;
    const std::size_t i = (std::size_t(row) * kWindowW + std::size_t(col)) * 4;
    if (i + 2 >= px.size()) return std::nullopt;
    return Pixel{px[i], px[i + 1], px[i + 2]};
  }
};

int channel_distance(const Pixel& a, const Pixel& b) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

TEST(MonthSwitchFrames, TheFirstFrameAfterTheInputShowsTheNewMonthAndItsTintThenFadesToTheEnd) {
  MonthFrames m;
  ASSERT_TRUE(m.context) << m.context.error().message;
  const Day probe = day(2026, 4, 2);  // a day of the next month, in view on both sides of the switch
  m.frame();

  // Scroll a row at a time until one more row would switch to April; let the
  // tint settle there.
  const float row = m.f.row_height();
  while (true) {
    const MaybeDay before = m.view->state.current_month;
    vc::controller_scroll_dispatch(*m.controller, m.id, row);
    if (m.view->state.current_month != before) {
      vc::controller_scroll_dispatch(*m.controller, m.id, -row);
      break;
    }
    ASSERT_LT(m.view->state.anchor_week, day(2026, 5, 1)) << "the view never reached April";
  }
  m.f.clock->advance(500ms);
  m.frame();
  const auto settled = m.frame();
  ASSERT_EQ(m.view->state.current_month, day(2026, 3, 1));
  const std::optional<Pixel> outside = m.cell_colour(settled, probe);
  ASSERT_TRUE(outside);

  // The switch: the row's scroll that crossed the boundary before.
  vc::controller_scroll_dispatch(*m.controller, m.id, row);
  ASSERT_EQ(m.view->state.current_month, day(2026, 4, 1));

  // Frames at 60 Hz from the input on; the fade ends within 200 ms.
  std::vector<Pixel> seen;
  for (int k = 1; k <= 16; ++k) {
    m.f.clock->advance(kFrameInterval);
    const auto px = m.frame();
    const std::optional<Pixel> c = m.cell_colour(px, probe);
    ASSERT_TRUE(c) << "frame " << k;
    seen.push_back(*c);
  }
  const Pixel inside = seen.back();
  const int full = channel_distance(*outside, inside);
  // The current month's cells are white, the others' a light grey: five levels apart.
  ASSERT_GE(full, 4) << "the current month's tint differs from another month's";
  // The frame showing the new month: its tint has moved a level or more.
  int first_showing = 0;
  for (std::size_t k = 0; k < seen.size() && !first_showing; ++k)
    if (channel_distance(*outside, seen[k]) >= 1) first_showing = int(k) + 1;
  EXPECT_EQ(first_showing, 1) << "frames between the input and the first frame showing the new month";
  // The fade is kept: the first frame is not yet the end, and the tint never goes back.
  EXPECT_GT(channel_distance(seen.front(), inside), full / 4);
  for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_LE(channel_distance(seen[k], inside), channel_distance(seen[k - 1], inside));
  EXPECT_EQ(seen[seen.size() - 2], inside) << "the fade has ended before the last frame";
}

// The tinted and plain fills lie a few screen levels apart, so the fade moves
// a cell on some of its frames only: a frame that shows what the frame before
// showed presents nothing, and the fade still moves in steps to its end.
TEST(MonthSwitchFrames, AFadeFrameShowingWhatTheFrameBeforeShowedPresentsNothing) {
  MonthFrames m;
  ASSERT_TRUE(m.context && m.counted) << "no renderer";
  m.frame();
  m.f.clock->advance(500ms);
  m.frame();
  const MaybeDay first = m.view->state.current_month;
  while (m.view->state.current_month == first) {
    vc::controller_scroll_dispatch(*m.controller, m.id, m.f.row_height());
    ASSERT_LT(m.view->state.anchor_week, day(2026, 9, 1)) << "the month never changed";
  }
  std::vector<std::uint8_t> last = m.frame();
  int same = 0, moved = 0;
  while (m.view->state.month_fill.anim_start) {
    m.f.clock->advance(kFrameInterval);
    const std::vector<std::uint8_t> shown = m.frame();
    if (shown == last) {
      ++same;
      EXPECT_EQ(m.presented, 0u) << "fade frame " << same + moved << " shows no change";
    } else {
      ++moved;
    }
    last = shown;
    ASSERT_LT(same + moved, 20) << "the fade did not end";
  }
  EXPECT_GT(same, 0);
  // Five screen levels lie between the plain and the tinted fill: as many
  // frames show a step, the first of them with the switch itself.
  EXPECT_GE(moved, 3) << "the fade is kept";
  EXPECT_LE(moved, 4) << "frames of the fade after the switch's own that drew the grid again";
}

// A wheel turn as the window's handler passes it on (through the
// controller's wheel routing, by whole pixels), across weeks carried over
// and a month switch whose tint then fades: every frame, built from the
// last, equals the frame drawn whole; the frames that only move the rows
// present little more than the strip they uncover.
TEST(MonthWheelFrames, EachFrameEqualsAWholeDrawAndPresentsLittleMoreThanWhatMoved) {
  MonthFrames m;
  ASSERT_TRUE(m.context && m.whole && m.counted) << "no renderer";
  m.frame();
  m.f.clock->advance(500ms);
  m.frame();
  const std::array<float, 2> middle{0.0f, 0.0f};
  const float notch = 2.0f * 36.0f / float(kWindowH);  // 36 px: a row carries every third notch or so
  int carried = 0, switched = 0, moved_only = 0;
  for (int k = 0; k < 24; ++k) {
    const Day anchor = m.view->state.anchor_week;
    const MaybeDay month = m.view->state.current_month;
    const bool fading = m.view->state.month_fill.anim_start.has_value();
    ASSERT_TRUE(vc::controller_scroll_at(*m.controller, middle, notch).moved) << "notch " << k;
    m.f.clock->advance(kFrameInterval);
    const auto px = m.frame();
    ASSERT_EQ(px, m.whole_frame()) << "notch " << k;
    const bool carry = m.view->state.anchor_week != anchor, switch_ = m.view->state.current_month != month;
    carried += carry && !switch_;
    switched += switch_;
    if (!switch_ && !fading) {
      ++moved_only;
      EXPECT_LT(double(m.presented), 0.15 * kWindowW * kWindowH)
          << "notch " << k << (carry ? ", a week carried over" : "") << ": " << m.presented << " pixels";
    }
  }
  EXPECT_GT(carried, 0);
  EXPECT_GT(switched, 0);
  EXPECT_GT(moved_only, 4);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
