#pragma once
// A settings page as the application lays one out: a header that stays put,
// then a clipping, scrolling room holding a sheet of section titles, rows of a
// label and a switch, and a button. The sheet slides in from beside the room
// as a tab's page does, by moving its rectangle. Toggling a switch repaints
// its row alone (its knob and a focus ring); its neighbours stay as they were.

#include <memory>
#include <string>
#include <vector>

#include "month_scene.h"

namespace qim::vantrel_renderer::testing {

namespace settings {

using namespace qim::vantrel_widgets;
using month::box;
using month::label;

/// The page under everything: one colour, as a page's background.
class Page final : public VantrelWidget {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("settings::Page"); }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return "settings::Page"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    push_box(out, box(local, {0.96f, 0.97f, 0.99f, 1}, 0));
  }
};

/// Words alone: a header's title or a section's.
class Title final : public VantrelWidget {
 public:
  explicit Title(std::string text) : m_text(std::move(text)) {}
  WidgetTypeId type_id() const override { return widget_type_id("settings::Title"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "settings::Title"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    out.texts.push_back(label(local, m_text, 14, 0xff202830u));
  }

 private:
  std::string m_text;
};

/// The room the rows scroll in: clips them and moves them by translation.
class Room final : public month::WheelScrolledRoom {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("settings::Room"); }
  std::string_view type_name() const override { return "settings::Room"; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
};

/// What the room holds: a plain container, moved as a whole.
class Sheet final : public VantrelWidget {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("settings::Sheet"); }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return "settings::Sheet"; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
};

/// A bordered row with its label; a ring in the accent colour while focused.
class Row final : public VantrelWidget {
 public:
  explicit Row(std::string text) : m_text(std::move(text)) {}
  WidgetTypeId type_id() const override { return widget_type_id("settings::Row"); }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return "settings::Row"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    BoxPrimitive b = box(local, {1, 1, 1, 1}, 4);
    b.border = focused ? std::array<float, 4>{0.25f, 0.5f, 0.85f, 1} : std::array<float, 4>{0.86f, 0.87f, 0.9f, 1};
    b.border_sides = {1, 1, 1, 1};
    b.border_width = focused ? 2 : 1;
    push_box(out, b);
    out.texts.push_back(label({local.x - local.width * 0.25f, local.y, local.width * 0.45f, local.height}, m_text, 12,
                              0xff404850u));
  }
  bool focused = false;

 private:
  std::string m_text;
};

/// A switch: a rounded track, filled while on, and a knob at the on or off end.
class Switch final : public VantrelWidget {
 public:
  explicit Switch(bool on) : on(on) {}
  WidgetTypeId type_id() const override { return widget_type_id("settings::Switch"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "settings::Switch"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    push_box(out, box(local, on ? std::array<float, 4>{0.55f, 0.68f, 0.9f, 1} : std::array<float, 4>{0.88f, 0.89f, 0.92f, 1},
                      8));
    const float knob = local.height * 0.8f;
    const float x = on ? local.max_x() - local.height / 2 : local.min_x() + local.height / 2;
    push_box(out, box({x, local.y, knob * 0.625f, knob}, {1, 1, 1, 1}, 6));
  }
  bool on;
};

/// A button: a bordered box with words in it.
class Button final : public VantrelWidget {
 public:
  explicit Button(std::string text) : m_text(std::move(text)) {}
  WidgetTypeId type_id() const override { return widget_type_id("settings::Button"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "settings::Button"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    BoxPrimitive b = box(local, {1, 1, 1, 1}, 4);
    b.border = {0.8f, 0.82f, 0.86f, 1};
    b.border_sides = {1, 1, 1, 1};
    b.border_width = 1;
    push_box(out, b);
    out.texts.push_back(label(local, m_text, 12, 0xff303840u));
  }

 private:
  std::string m_text;
};

}  // namespace settings

/// The settings page in its controller.
struct SettingsScene {
  static constexpr int kRows = 8;

  std::unique_ptr<vantrel_controller::VantrelController> controller;
  vantrel_widgets::WidgetId room = 0, sheet = 0;
  std::vector<vantrel_widgets::WidgetId> rows, switches;
  std::vector<settings::Row*> row_widgets;
  std::vector<settings::Switch*> switch_widgets;
  vantrel_widgets::Rect sheet_rect{0, 0, 2, 1.8f};  // in the room
  float scrolled = 0.0f;

  /// The sheet `sheet_x` window units right of its place in the room.
  SettingsScene(float width, float height, float sheet_x = 0.0f)
      : controller(vantrel_controller::controller_new(vantrel_widgets::LayoutContext{width, height, 1.0f})) {
    using vantrel_controller::controller_insert_widget;
    namespace s = settings;
    auto& c = *controller;
    c.wheel_scroll = true;
    const auto page = controller_insert_widget(c, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<s::Page>());
    controller_insert_widget(c, page, {0, 0.9f, 1.9f, 0.1f}, {}, std::make_unique<s::Title>("Account    Calendar"));
    room = controller_insert_widget(c, page, {0, -0.1f, 2, 1.8f}, {}, std::make_unique<s::Room>());
    sheet_rect.x = sheet_x;
    sheet = controller_insert_widget(c, room, sheet_rect, {}, std::make_unique<s::Sheet>());
    // Laid out from the sheet's top down.
    const float row_h = 0.14f, gap = 0.04f;
    float y = sheet_rect.height / 2 - 0.04f;
    auto title = [&](const char* text) {
      controller_insert_widget(c, sheet, {0, y - 0.05f, 1.9f, 0.1f}, {}, std::make_unique<s::Title>(text));
      y -= 0.1f + gap;
    };
    const char* names[kRows] = {"Enable Calendar Sharing", "Allow Group Reminders", "Auto-manage Reminders",
                                "Play notification sound", "Vibrate for notifications", "Double-tap a day",
                                "Long-tap to Create Events", "Show week numbers"};
    for (int i = 0; i < kRows; ++i) {
      if (i == 0) title("Calendar");
      if (i == 3) title("Notifications");
      if (i == 5) title("Shortcuts");
      auto row = std::make_unique<s::Row>(names[i]);
      row_widgets.push_back(row.get());
      const auto id = controller_insert_widget(c, sheet, {0, y - row_h / 2, 1.9f, row_h}, {}, std::move(row));
      rows.push_back(id);
      auto sw = std::make_unique<s::Switch>(i != 0);
      switch_widgets.push_back(sw.get());
      switches.push_back(controller_insert_widget(c, id, {0.85f, 0, 0.1f, row_h * 0.6f}, {}, std::move(sw)));
      y -= row_h + gap;
    }
    controller_insert_widget(c, sheet, {0, y - 0.06f, 1.9f, 0.12f}, {}, std::make_unique<s::Button>("Save settings"));
  }

  /// The same page built directly in this one's state: where its sheet is,
  /// its switches and focus, and how far it is scrolled.
  std::unique_ptr<SettingsScene> settled(float width, float height) const {
    auto out = std::make_unique<SettingsScene>(width, height, sheet_rect.x);
    for (std::size_t i = 0; i < row_widgets.size(); ++i) {
      out->switch_widgets[i]->on = switch_widgets[i]->on;
      out->row_widgets[i]->focused = row_widgets[i]->focused;
    }
    if (scrolled != 0.0f) out->scroll(scrolled);
    return out;
  }

  /// Flips row `i`'s switch and gives the row the focus ring, as a click does.
  void toggle(std::size_t i) {
    switch_widgets[i]->on = !switch_widgets[i]->on;
    vantrel_controller::controller_invalidate(*controller, switches[i]);
    focus(i);
  }
  /// Moves the focus ring to row `i`: the old and the new row repaint.
  void focus(std::size_t i) {
    for (std::size_t k = 0; k < row_widgets.size(); ++k)
      if (row_widgets[k]->focused != (k == i)) {
        row_widgets[k]->focused = k == i;
        vantrel_controller::controller_invalidate(*controller, rows[k]);
      }
  }
  /// Scrolls the room's content by `dy` window units.
  void scroll(float dy) {
    scrolled += dy;
    vantrel_controller::controller_scroll_dispatch(*controller, room, dy);
  }
  /// Slides the sheet sideways by `dx`, as a tab's page slides in: its
  /// rectangle moves, its content is not laid out again.
  void slide(float dx) {
    sheet_rect.x += dx;
    vantrel_controller::controller_set_rect(*controller, sheet, sheet_rect);
  }
};

}  // namespace qim::vantrel_renderer::testing
