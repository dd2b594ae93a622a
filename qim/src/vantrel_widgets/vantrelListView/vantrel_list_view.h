#pragma once
// The scrolling list container. Its rows are ordinary mounted children laid
// out one after another along the axis (or in columns, in stack mode); it
// scrolls them with an overscroll stretch, publishes the visible item range to
// a shared cell, shows an empty-state message, and, with a virtual list
// attached, keeps only the rows near the visible range mounted.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelListView/header/list_header.h"
#include "vantrel_widgets/vantrelListView/list_cells.h"
#include "vantrel_widgets/vantrelListView/refresh_feedback/refresh_feedback.h"
#include "vantrel_widgets/vantrelListView/scroll_extent.h"
#include "vantrel_widgets/vantrelListView/scroll_feedback/scroll_feedback.h"
#include "vantrel_widgets/vantrelListView/stackmode/stack_layout.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_list_view {

enum class CrossAlignment : std::uint8_t { Start = 0, Centre = 1, End = 2, Stretch = 3 };
enum class ListAxis : std::uint8_t { Vertical, Horizontal };

struct ListPadding {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

struct ListBackground {
  std::optional<Rgba> fill;
  WidgetDecoration decoration;
};

class VantrelListView final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_list_view::VantrelListView";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// Reads the theme once for the empty-state box and text.
  VantrelListView();
  /// A list that keeps only the rows near the visible range of `list` mounted.
  static std::unique_ptr<VantrelListView> with_virtual_list(VirtualListRef list);

  /// True when the background differs from the stored one; the caller then invalidates.
  bool set_background(ListBackground background);
  /// True when the empty state changed.
  bool set_empty(bool empty);
  bool is_empty() const { return m_empty; }
  /// True when the text changed (a relayout is then due).
  bool set_empty_text(std::string text);
  const std::string& empty_text() const { return m_empty_text; }
  void set_range_cells(RangeCells cells) { m_cells = std::move(cells); }
  /// Scrolls there at the next layout that finds scrollable content.
  void set_pending_scroll_target(float offset) { m_scroll_target = offset; }
  const std::optional<StackMode>& stack_mode() const { return m_stack_mode; }
  /// True when the setting changed (widths, gap or full-width items included).
  bool set_stack_mode(std::optional<StackMode> mode);
  const VirtualListRef& virtual_list() const { return m_virtual; }
  const ScrollExtent& extent() const { return m_extent; }
  const std::optional<VisibleRange>& published_range() const { return m_published; }
  float stretch() const { return m_feedback.stretch; }
  /// Pull-to-refresh with its callback; replaces an earlier one with its done flag.
  void enable_refresh(RefreshCallback callback, float threshold, float maximum);
  const std::optional<RefreshFeedback>& refresh() const { return m_refresh; }
  /// The pinned button row; a pending one is mounted at the next synchronisation.
  ListHeader& header() { return m_header; }
  const ListHeader& header() const { return m_header; }

  ListPadding padding;
  float row_spacing = 0.0f;
  ListAxis axis = ListAxis::Vertical;
  CrossAlignment cross_alignment = CrossAlignment::Stretch;

  // ---- widget operations ----
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
  Rect content_rect(const Rect& local, const LayoutContext& ctx) const override;
  bool clips_children() const override { return axis == ListAxis::Vertical && m_header.is_mounted(); }
  Rect child_clip_rect(const Rect& local, WidgetId child, const LayoutContext& ctx) const override;
  std::string_view type_name() const override { return kTypeName; }
  bool passes_scene_input() const override { return true; }
  bool is_layout_container() const override { return true; }
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  ViewportChange repaint_on_viewport_change() const override;
  bool wants_direct_wheel() const override { return m_hit_end; }
  std::optional<ScrollMetrics> scroll_metrics() const override;
  void scroll_gesture_begin() override;
  bool scroll_gesture_end(bool cancelled, Instant now) override;
  bool accepts_drag_scroll() const override { return axis == ListAxis::Vertical && m_refresh.has_value(); }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  bool take_relayout_request() override { return std::exchange(m_relayout_pending, false); }
  std::optional<ContentShift> take_children_shift() override;
  bool translates_children() const override { return true; }
  std::optional<WidgetId> pinned_child() const override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local,
                                                              const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override { return m_next_deadline; }
  bool take_animation_request() override { return std::exchange(m_animation_request, false); }
  bool take_redraw_request() override;
  std::optional<LayoutCallback> take_layout_callback() override;
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll_step(delta, ctx); }
  CursorKind pointer_hover(float, float, const Rect&, const LayoutContext&) override { return CursorKind::Arrow; }

  /// The clock the scroll step reads; tests install their own.
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };
  /// Shared with pages: a set flag asks for a redraw and a synchronisation.
  std::shared_ptr<bool> redraw_flag = std::make_shared<bool>(false);

 private:
  bool scroll_step(float delta, const LayoutContext& ctx);
  void publish(std::optional<VisibleRange> range);
  std::optional<VisibleRange> range_after_scroll() const;
  void linear_layout(const Rect& content, const std::vector<ChildLayout>& children, const LayoutContext& ctx,
                     std::vector<ChildPlacement>& out);
  void stack_layout(const Rect& content, const std::vector<ChildLayout>& children, const LayoutContext& ctx,
                    std::vector<ChildPlacement>& out);
  void reset_extent();
  void update_deadline(Instant now);
  void advance_feedback(Instant now);
  /// How far the content is moved down by the refresh band and the stretch (logical px).
  float visual_offset() const { return (m_refresh ? m_refresh->progress() : 0.0f) - m_feedback.stretch; }
  bool sync_needed() const;
  /// The strip a mounted header takes from `content` in a vertical list.
  std::optional<Rect> pinned_strip(const Rect& content, const LayoutContext& ctx) const;

  ScrollExtent m_extent;
  ScrollFeedback m_feedback;
  std::optional<RefreshFeedback> m_refresh;
  RangeCells m_cells;
  VirtualListRef m_virtual;
  std::optional<VisibleRange> m_published;
  std::optional<StackMode> m_stack_mode;
  std::optional<StackLayout> m_stack_cache;  // without a virtual list
  std::optional<float> m_scroll_target;
  std::optional<LayoutContext> m_context;
  std::optional<Instant> m_next_deadline;
  std::optional<std::array<float, 2>> m_pending_shift;
  ListHeader m_header;
  ListBackground m_background;
  std::array<float, 4> m_clip_radii{};
  std::string m_empty_text = "No Results";
  SurfaceStyle m_empty_style;
  std::uint32_t m_empty_text_colour = 0;
  Rgba m_indicator_colour{};  // pull indicator and overscroll pill, read from the theme when built
  float m_empty_width = 0.0f, m_empty_height = 0.0f, m_empty_margin = 12.0f;
  float m_empty_text_size = 0.0f, m_empty_line_height = 0.0f;
  float m_checked_offset = 0.0f;  // the offset at which the end of a virtual list was last looked for
  bool m_empty = false;
  bool m_animation_request = false;
  bool m_context_changed = false;
  bool m_in_wheel = false;
  bool m_dragging = false;
  bool m_hit_end = false;
  bool m_relayout_pending = false;
};

/// Fixes a mounted row's height to `extent` logical px (at least 0), keeping
/// its other layout properties.
void list_view_set_row_height(vantrel_controller::VantrelController& c, WidgetId row, float extent);
/// Puts an empty vertical list view with that row spacing (at least 0) in
/// place of the mounted widget `id`, with default layout properties.
void replace_with_list_view(vantrel_controller::VantrelController& c, WidgetId id, float row_spacing);

}  // namespace qim::vantrel_widgets::vantrel_list_view
