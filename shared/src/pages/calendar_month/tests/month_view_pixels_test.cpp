// The month page's events, loaded from the fake calendar service into the
// store, drawn by the month view through the OpenGL renderer and read back:
// each event's box must show in its own day column and nowhere else in its row.
// In a dark theme the grid is dark and its day numbers read on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "appthemes/app_theme.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"
#include "core/horlane/tests/client_fixture.h"
#include "gpu/gpu.h"
#include "pages/calendar_month/loading.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_colour/theme_text_pairs.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using namespace std::chrono;
using namespace qim::vantrel_renderer;
using core::horlane::testing::ClientFixture;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;
using tavik::testing::FakeEnvelope;
using tavik::testing::FakeTexts;
using tavik::testing::HttpReply;
namespace cal = qim::vantrel_widgets::vantrel_calendar;

constexpr std::uint32_t kW = 700, kH = 626;  // a 600 px grid of 100 px rows
using Date = core::horlane::Date;
const Date kMay = year{2025} / May / 1;
const Date kJun = year{2025} / June / 1;
const std::vector<Date> kEventDays{year{2025} / May / 6, year{2025} / May / 15, year{2025} / May / 23};

std::int64_t ms(Date d, int hour = 0) { return (sys_days(d).time_since_epoch().count() * 24 + hour) * 3'600'000LL; }

class MonthViewPixels : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    core::kd_sockets::transport_set_backend_config(client().config);
    service.script("HAPI_LoadHorlaneEventWindows", [](const FakeEnvelope& request) {
      FakeEnvelope reply = FakeEnvelope::success(request.req);
      reply.p3 = FakeTexts(12);
      reply.p3[10] = "300";
      reply.p3[11] = "3";
      FakeEnvelope w = FakeEnvelope::success("");
      w.p3 = FakeTexts(16);
      w.p3[2] = std::to_string(ms(kMay));
      w.p3[3] = std::to_string(ms(kJun));
      w.p3[5] = "a";
      w.p3[6] = "0";
      w.p3[8] = "0";
      w.p3[14] = "tok-a";
      w.p3[15] = "current";
      for (std::size_t i = 0; i < kEventDays.size(); ++i)
        w.p4.push_back({"a-" + std::to_string(i), "T-a", std::to_string(ms(kEventDays[i], 9)),
                        std::to_string(ms(kEventDays[i], 10))});
      FakeTexts tmpl(31);
      tmpl[0] = "T-a";
      tmpl[3] = "a";
      tmpl[6] = "confirmed";
      tmpl[7] = "default";
      tmpl[8] = "Standup";
      w.p5 = {{tmpl}};
      reply.p6.push_back(w);
      return HttpReply::json(reply.to_json());
    });
  }
  void TearDown() override {
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  void load_may() {
    EventWindowLoad load;
    load.window_key = "2025-05";
    load.credentials = client().credentials;
    load.sync_owner_id = "u1";
    load.client_id = "client-1";
    load.registration_key = "u1:client-1";
    load.requests = {{"a", "", ms(kMay), ms(kJun), kMay, kJun}};
    core::horlane::Calendar calendar;
    calendar.id = "a";
    calendar.colour = "#2255cc";
    calendar.role = "owner";
    load.own_calendars = {calendar};
    load.zone_name = "UTC";
    load.calendar_ids = {"a"};
    load.store = store;
    load.load_generation = std::make_shared<SharedCell<std::uint64_t>>(1);
    load.registered_key = std::make_shared<SharedCell<std::optional<std::string>>>();
    load.min_load_gap_ms = std::make_shared<SharedCell<std::uint64_t>>(0);
    load.month_radius = std::make_shared<SharedCell<std::int32_t>>(0);
    load.expected_epoch = store.mutation_epoch();
    load.generation_at_launch = 1;
    load.first_date = kMay;
    load.end_date = kJun;
    load.anchor_date = kMay;
    const auto outcome = load_event_windows(std::move(load));
    ASSERT_TRUE(outcome) << outcome.error();
  }

  CalendarHandle store = CalendarHandle::create();
};

/// The month view in a controller, drawn frame by frame through the renderer
/// the way the window draws it, and read back.
struct MonthWindow {
  std::shared_ptr<qim::gpu::Instance> instance =
      qim::gpu::create_instance({qim::gpu::BackendSet::only(qim::gpu::Backend::Gl)});
  std::shared_ptr<qim::gpu::Surface> surface = *instance->create_headless_surface();
  std::shared_ptr<interop::DeviceHealth> health = std::make_shared<interop::DeviceHealth>();
  qim::Result<RenderContext> context =
      render_context_create(RenderSurface{instance, surface, nullptr, kW, kH}, {health, 2400});
  std::unique_ptr<qim::vantrel_controller::VantrelController> controller =
      qim::vantrel_controller::controller_new({kW, kH, 1});
  std::optional<PreparedScene> cache;
  RenderItemPayloads payloads;
  qim::vantrel_widgets::WidgetId id = 0;
  cal::VantrelCalendar* view = nullptr;
  const LayoutContext viewport{float(kW), float(kH), 1};

  explicit MonthWindow(const CalendarHandle& store) {
    controller->wheel_scroll = true;
    cal::VantrelCalendar::Options o;
    o.calendar = qim_app_shared::widget_adapters::day_source_of(store);
    auto widget = std::make_unique<cal::VantrelCalendar>(std::move(o));
    view = widget.get();
    // Opened on a date, as the page does.
    view->jump_to_date(cal::Day{year{2025} / May / 12}, 0, 2, float(kH), 1);
    id = qim::vantrel_controller::controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {},
                                                           std::move(widget));
  }

  std::vector<std::uint8_t> frame() {
    ControllerSceneSource source(*controller, {1, 1, 1}, payloads);
    RenderFrameRequest r;
    r.scene = frame_prepare_scene(cache, source, Clock::now());
    renderer_render_frame(*context->renderer, std::move(r));
    auto shown = surface->acquire();
    return *context->renderer->device->read_texture(*shown.texture);
  }

  /// Whether the vertical line through (x, y) (window units) shows the
  /// calendar's blue within 6 px: the label's glyphs cover part of a box.
  static bool blue_at(const std::vector<std::uint8_t>& px, float x, float y) {
    const int col = int((x + 1) * 0.5f * kW), centre = int((1 - y) * 0.5f * kH);
    for (int row = std::max(centre - 6, 0); row <= std::min(centre + 6, int(kH) - 1); ++row) {
      const std::size_t i = (std::size_t(row) * kW + std::size_t(col)) * 4;
      if (int(px[i + 2]) - int(px[i]) > 120) return true;
    }
    return false;
  }

  /// The pixel at (col, row), in linear light.
  static qim::vantrel_theme::Rgba linear_at(const std::vector<std::uint8_t>& px, int col, int row) {
    const std::size_t i = (std::size_t(row) * kW + std::size_t(col)) * 4;
    return qim::vantrel_icon::colour_unpack_linear(qim::vantrel_theme::pack_rgba(px[i], px[i + 1], px[i + 2]));
  }

  /// The day cell of `date` in pixels: left, top, right, bottom.
  std::array<int, 4> cell_px(cal::Day date) {
    const Rect grid = cal::header_and_grid({0, 0, 2, 2}, viewport).second;
    for (const auto& c : cal::range_cell_rects(view->state, grid, viewport))
      if (c.date == date)
        return {int((c.cx - c.width * 0.5f + 1) * 0.5f * kW), int((1 - (c.cy + c.height * 0.5f)) * 0.5f * kH),
                int((c.cx + c.width * 0.5f + 1) * 0.5f * kW), int((1 - (c.cy - c.height * 0.5f)) * 0.5f * kH)};
    return {};
  }

  /// The y of the first event lane of `date`'s row, and its column's x.
  std::pair<float, float> first_lane(cal::Day date) {
    const Rect grid = cal::header_and_grid({0, 0, 2, 2}, viewport).second;
    for (const auto& c : cal::range_cell_rects(view->state, grid, viewport))
      if (c.date == date) return {c.cx, c.cy + c.height * 0.5f - viewport.px_to_units_y(34)};
    return {0, -2};
  }
};

TEST_F(MonthViewPixels, EventsShowInTheirDayColumns) {
  load_may();
  ASSERT_TRUE(store.event_row("a-0"));
  MonthWindow window(store);
  ASSERT_TRUE(window.context) << window.context.error().message;
  const auto px = window.frame();
  ASSERT_FALSE(window.health->lost_reason());

  int checked = 0;
  for (const Date& d : kEventDays) {
    const cal::Day event_day{d};
    const auto week = cal::week_start(event_day, 0);
    for (int j = 0; j < 7; ++j) {
      const cal::Day date = week + days{j};
      const auto [x, y] = window.first_lane(date);
      EXPECT_EQ(MonthWindow::blue_at(px, x, y), date == event_day) << qim::format_ymd(Date{date});
      ++checked;
    }
  }
  EXPECT_EQ(checked, 21);
}

TEST_F(MonthViewPixels, AScrollOfAFractionOfARowMovesTheEvents) {
  load_may();
  MonthWindow window(store);
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  const cal::Day event_day{kEventDays[1]};
  const auto [x, y] = window.first_lane(event_day);
  // Three tenths of a 100 px row: the content moves 30 px up.
  qim::vantrel_controller::controller_scroll_dispatch(*window.controller, window.id, window.viewport.px_to_units_y(30));
  const auto px = window.frame();
  EXPECT_TRUE(MonthWindow::blue_at(px, x, y + window.viewport.px_to_units_y(30)));
  EXPECT_FALSE(MonthWindow::blue_at(px, x, y));  // where the box was
  EXPECT_EQ(window.view->retained_weeks->rows_built, 21u);
}

/// A theme published for one case; the default record again after it.
struct ThemeInForce {
  explicit ThemeInForce(appthemes::ThemeChoice choice) {
    qim::vantrel_theme::set_theme(appthemes::app_theme_build(choice), appthemes::theme_choice_is_dark(choice));
  }
  ~ThemeInForce() { qim::vantrel_theme::set_theme({}, false); }
};

// The month built as the page builds it (no colours of its own) in Classic
// Dark: every day cell of a week is dark, and its day number, the brightest
// pixel of the cell's top band, reads on it at body-text contrast.
TEST_F(MonthViewPixels, ClassicDarkDrawsADarkGridWhoseDayNumbersRead) {
  ThemeInForce dark(appthemes::ThemeChoice::classic_dark);
  MonthWindow window(store);
  ASSERT_TRUE(window.context) << window.context.error().message;
  const auto px = window.frame();
  ASSERT_FALSE(window.health->lost_reason());
  namespace colour = qim::vantrel_colour;
  const cal::Day monday{year{2025} / May / 19};  // a week of the shown month, clear of the selected day
  for (int d = 0; d < 7; ++d) {
    const cal::Day date = monday + days{d};
    SCOPED_TRACE(qim::format_ymd(Date{date}));
    const auto [left, top, right, bottom] = window.cell_px(date);
    ASSERT_GT(right - left, 40);
    ASSERT_GT(bottom - top, 40);
    // The cell's fill, clear of its number and of the grid lines.
    const auto fill = MonthWindow::linear_at(px, (left + right) / 2, bottom - 8);
    EXPECT_LT(colour::luminance(fill), 0.05f);
    float best = 1;
    for (int row = top + 2; row < top + 30; ++row)
      for (int col = left + 2; col < right - 2; ++col)
        best = std::max(best, colour::contrast_ratio(MonthWindow::linear_at(px, col, row), fill));
    EXPECT_GE(best, colour::kBodyTextContrast);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
