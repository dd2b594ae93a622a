#pragma once
// A strip of equally wide tab labels over a content area. Each tab's content
// is an ordinary child; the selected one fills the content area and a switch
// slides the outgoing and incoming contents sideways.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_theme/theme.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_tab_view {

struct Tab {
  std::string label;
  bool enabled = true;
};

/// Width (logical px) of the selection indicator under a tab `tab_width` wide.
float tab_indicator_width(float tab_width);
/// 1 − (1 − p)³ for p in 0..1.
float tab_switch_eased(float p);

class VantrelTabView final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_tab_view::VantrelTabView";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  using Contents = std::shared_ptr<std::vector<std::optional<WidgetId>>>;

  /// Colours and sizes from the current theme; no tabs.
  VantrelTabView();
  /// Appends an enabled tab and an empty contents entry for it.
  VantrelTabView with_tab(std::string label) &&;

  std::vector<Tab> tabs;
  std::chrono::nanoseconds switch_duration = std::chrono::milliseconds(280);
  Contents contents = std::make_shared<std::vector<std::optional<WidgetId>>>();
  std::shared_ptr<std::function<void(std::size_t)>> on_change;
  vantrel_theme::Rgba bar_background{0, 0, 0, 0}, divider_colour{}, indicator_colour{}, content_background{0, 0, 0, 0};
  float bar_height = 44.0f, indicator_thickness = 3.0f, label_size = 14.0f;
  std::uint32_t selected_label_colour = 0, label_colour = 0;
  bool slide = true, side_by_side = true;
  /// In the user's language: what a screen reader calls the strip (the
  /// title of the page or dialog whose parts its tabs choose).
  std::string accessible_name;
  /// The clock taps and deadlines read; tests install their own.
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  std::size_t selected() const { return m_selected; }
  void set_selected(std::size_t index) { m_selected = index; }
  /// The index clamped to the last tab, or the first enabled tab when it is disabled.
  std::size_t normalised(std::size_t index) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect&, const LayoutContext&) const override { return {}; }
  Rect content_rect(const Rect& local, const LayoutContext& ctx) const override;
  Rect child_clip_rect(const Rect& local, WidgetId, const LayoutContext& ctx) const override {
    return content_rect(local, ctx);
  }
  bool is_layout_container() const override { return true; }
  ViewportChange relayout_on_viewport_change() const override { return ViewportChange::all(); }
  bool is_animating() const override { return next_deadline().has_value(); }
  bool animation_affects_layout() const override { return m_duration.has_value(); }
  std::optional<Instant> next_deadline() const override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<std::vector<std::optional<float>>> child_widths(float width, const std::vector<ChildLayout>& children,
                                                                const LayoutContext& ctx) override;
  std::optional<float> height_from_children(const std::vector<ChildLayout>& children, const LayoutContext& ctx) override;
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  /// The strip is one Tab stop while a tab can be chosen; a ring then marks
  /// the selected tab, and Left/Right/Home/End choose the neighbouring, first
  /// or last enabled tab, the selection following the focus.
  bool is_focusable() const override;
  bool set_focused(bool focused) override;
  bool key_action(KeyAction action) override;
  /// The next or previous enabled tab, round from the last to the first.
  bool step_page(bool back) override;
  bool focused() const { return m_focused; }
  /// A tab list whose tabs are the strip's labels, the selected one selected.
  AccessibleNode accessible() const override;
  std::vector<AccessibleCell> accessible_cells() override;
  bool activate_accessible_cell(std::size_t index) override;

 private:
  /// Eased progress of the running switch; none when no switch runs or it is over.
  std::optional<float> progress(Instant now) const;
  std::optional<std::size_t> tab_at(float x, float y, const Rect& local, const LayoutContext& ctx) const;
  std::optional<std::size_t> tab_of(WidgetId child) const;
  /// Switches to enabled tab `k`, sliding and telling on_change; true when it changed.
  bool switch_to(std::size_t k);

  std::size_t m_selected = 0, m_source = 0, m_target = 0;
  Instant m_start{};
  std::optional<std::chrono::nanoseconds> m_duration;
  bool m_redraw = false, m_focused = false;
  std::optional<std::pair<Rect, LayoutContext>> m_painted;  // the last paint's rectangle and context
};

}  // namespace qim::vantrel_widgets::vantrel_tab_view
