#pragma once
// A month page as a calendar draws it, built from real widgets in a real
// controller: 42 day cells with their day numbers and 360 labelled event
// chips, in a month view that scrolls its rows by translation. Frames run
// the whole way from the controller through frame preparation into a renderer.

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_renderer::testing {

namespace month {

using namespace qim::vantrel_widgets;

inline TextPrimitive label(const Rect& local, std::string text, float font_size, std::uint32_t colour) {
  TextPrimitive t(std::move(text));
  t.origin_x = local.min_x() + 0.004f;
  t.origin_y = local.max_y();
  t.box_width = local.width - 0.008f;
  t.box_height = local.height;
  t.font_size = font_size;
  t.line_height = font_size + 2;
  t.colour = colour;
  return t;
}

inline BoxPrimitive box(const Rect& local, std::array<float, 4> fill, float radius) {
  BoxPrimitive b;
  b.rect = local;
  b.shape = {NAN, NAN, NAN, NAN};
  b.corner_radii = {radius, radius, radius, radius};
  b.fill = fill;
  return b;
}

/// A container whose children scroll by the wheel: it clips them and moves
/// them by translation, never by re-rendering.
class WheelScrolledRoom : public VantrelWidget {
 public:
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  bool clips_children() const override { return true; }
  bool translates_children() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext&) override {
    m_pending += delta;
    return true;
  }
  std::optional<ContentShift> take_children_shift() override {
    const float dy = std::exchange(m_pending, 0.0f);
    return ContentShift{std::nullopt, 0.0f, dy};
  }

 private:
  float m_pending = 0.0f;
};

/// The scrolling month: its rows move by translation, never by re-rendering.
class MonthView final : public WheelScrolledRoom {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("month::MonthView"); }
  std::string_view type_name() const override { return "month::MonthView"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    push_box(out, box(local, {0.97f, 0.97f, 0.98f, 1}, 0));
  }
};

class DayCell final : public VantrelWidget {
 public:
  explicit DayCell(int day) : m_day(day) {}
  WidgetTypeId type_id() const override { return widget_type_id("month::DayCell"); }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return "month::DayCell"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    BoxPrimitive b = box(local, {1, 1, 1, 1}, 0);
    b.border = {0.85f, 0.86f, 0.88f, 1};
    b.border_sides = {1, 1, 1, 1};
    b.border_width = 1;
    push_box(out, b);
    out.texts.push_back(label({local.x, local.max_y() - 0.02f, local.width, 0.04f}, std::to_string(m_day), 12,
                              0xff303030u));
  }

 private:
  int m_day;
};

class Chip final : public VantrelWidget {
 public:
  Chip(std::string text, std::array<float, 4> fill) : fill(fill), m_text(std::move(text)) {}
  WidgetTypeId type_id() const override { return widget_type_id("month::Chip"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "month::Chip"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    push_box(out, box(local, fill, 3));
    out.texts.push_back(label(local, m_text, 10, 0xffffffffu));
  }
  std::array<float, 4> fill;

 private:
  std::string m_text;
};

}  // namespace month

/// The month page in its controller.
struct MonthScene {
  static constexpr int kColumns = 7, kRows = 6, kChips = 360, kChipsPerCell = 9;

  std::unique_ptr<vantrel_controller::VantrelController> controller;
  vantrel_widgets::WidgetId month = 0;
  std::vector<vantrel_widgets::WidgetId> chips;
  std::vector<month::Chip*> chip_widgets;

  MonthScene(float width, float height)
      : controller(vantrel_controller::controller_new(vantrel_widgets::LayoutContext{width, height, 1.0f})) {
    using vantrel_controller::controller_insert_widget;
    auto& c = *controller;
    c.wheel_scroll = true;
    month = controller_insert_widget(c, std::nullopt, month_rect, {}, std::make_unique<month::MonthView>());
    const float cw = 2.0f / kColumns, ch = 2.0f / kRows, chip_h = 0.034f;
    int placed = 0;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        const int day = row * kColumns + col;
        const float x = -1 + cw * (col + 0.5f), y = 1 - ch * (row + 0.5f);
        const auto cell = controller_insert_widget(c, month, {x, y, cw, ch}, {}, std::make_unique<month::DayCell>(day + 1));
        for (int k = 0; k < kChipsPerCell && placed < kChips; ++k, ++placed) {
          const std::array<float, 4> fill{0.2f + 0.1f * static_cast<float>(k % 5), 0.45f, 0.75f, 1};
          auto chip = std::make_unique<month::Chip>("Event " + std::to_string(placed + 1), fill);
          chip_widgets.push_back(chip.get());
          const float cy = ch / 2 - 0.05f - (chip_h + 0.003f) * static_cast<float>(k) - chip_h / 2;
          chips.push_back(controller_insert_widget(c, cell, {0, cy, cw - 0.01f, chip_h}, {}, std::move(chip)));
        }
      }
  }

  /// A new colour for one chip: only that chip repaints.
  void recolour_chip(std::size_t i, std::array<float, 4> fill) {
    chip_widgets[i]->fill = fill;
    vantrel_controller::controller_invalidate(*controller, chips[i]);
  }
  /// Scrolls the month's rows by `dy` window units.
  void scroll(float dy) { vantrel_controller::controller_scroll_dispatch(*controller, month, dy); }
  /// Scrolls the other way pages do it: the month's own rectangle moves by `dy`.
  void move_month(float dy) {
    month_rect.y += dy;
    vantrel_controller::controller_set_rect(*controller, month, month_rect);
  }
  vantrel_widgets::Rect month_rect{0, 0, 2, 2};
  /// The window takes a new size in pixels.
  void resize(float width, float height) { vantrel_controller::controller_set_viewport(*controller, {width, height, 1}); }
};

/// A renderer drawing the frames of the month scene (or of another
/// controller's widgets), as the render executor drives it.
struct MonthFrames {
  vantrel_controller::VantrelController& controller;
  RenderContext context;
  std::optional<PreparedScene> cache;
  RenderItemPayloads payloads;
  std::uint64_t frames = 0;

  MonthFrames(MonthScene& scene, std::shared_ptr<gpu::Instance> instance, std::shared_ptr<gpu::Surface> surface,
              std::uint64_t id, std::uint32_t width, std::uint32_t height)
      : MonthFrames(*scene.controller, std::move(instance), std::move(surface), id, width, height) {}
  MonthFrames(vantrel_controller::VantrelController& controller, std::shared_ptr<gpu::Instance> instance,
              std::shared_ptr<gpu::Surface> surface, std::uint64_t id, std::uint32_t width, std::uint32_t height)
      : controller(controller),
        context(std::move(*render_context_create(RenderSurface{std::move(instance), std::move(surface), nullptr,
                                                               width, height},
                                                 {std::make_shared<interop::DeviceHealth>(), id}))) {}

  Renderer& renderer() { return *context.renderer; }

  /// Prepares the controller's scene and renders it; the frame's outcome.
  FrameOutcome frame() {
    ControllerSceneSource source(controller, {0.95f, 0.95f, 0.96f}, payloads);
    RenderFrameRequest request;
    request.scene = frame_prepare_scene(cache, source, Clock::now());
    ++frames;
    auto result = renderer_render_frame(renderer(), std::move(request));
    return std::get<RenderFrameReport>(result).outcome;
  }
};

}  // namespace qim::vantrel_renderer::testing
