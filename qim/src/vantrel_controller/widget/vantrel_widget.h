#pragma once
// The one interface through which a window's controller drives every widget:
// drawing, measuring, placing children, scrolling, animating, and pointer,
// keyboard, focus and IME input. Nearly every operation has a default, so a
// widget overrides only what it needs. A widget never calls its controller from
// inside an operation; it raises requests that the controller takes afterwards
// (the take_* operations).
//
// Coordinates: window units; "point" is local to the widget's centre, "rect"
// is in window coordinates, "local" is the widget's rect centred on (0, 0).
// The operations keep their fixed order; the groups below follow it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/accessible.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets {

/// Widget classes for the controller's scene statistics.
enum class WidgetClass : std::uint8_t { Leaf = 0, Container = 1, Heavy = 2, Calendar = 3, Barrier = 4 };

class VantrelWidget {
 public:
  virtual ~VantrelWidget() = default;

  // ---- identity and drawing ----
  virtual WidgetTypeId type_id() const = 0;
  virtual WidgetClass widget_class() const = 0;
  /// Draws into an empty list in local coordinates; called only while the scene is dirty.
  virtual void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) = 0;
  /// Physical-pixel radii that round the clip of the content.
  virtual std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const;
  /// Clip region of the content and children (local).
  virtual Rect content_rect(const Rect& local, const LayoutContext& ctx) const;
  virtual bool clips_children() const { return false; }
  virtual Rect child_clip_rect(const Rect& local, WidgetId child, const LayoutContext& ctx) const;
  virtual void on_mounted(WidgetId id) { (void)id; }
  /// Asked right after the widget is mounted: the widgets it is made of that
  /// the keyboard and assistive technology reach as controls of their own (a
  /// field's reveal toggle). The controller mounts them as its children and
  /// unmounts them when another widget object takes over the entry.
  virtual std::vector<std::unique_ptr<VantrelWidget>> own_parts() { return {}; }
  /// After each layout, and after a move without relayout when tracks_position is true.
  virtual void on_arranged(const Rect& rect, const LayoutContext& ctx) { (void)rect, (void)ctx; }
  /// Asked once at mount.
  virtual bool tracks_position() const { return false; }
  /// Full type path, for diagnostics only.
  virtual std::string_view type_name() const = 0;
  virtual bool passes_scene_input() const { return true; }
  virtual bool is_layout_container() const { return false; }
  virtual ViewportChange relayout_on_viewport_change() const { return {}; }
  virtual ViewportChange repaint_on_viewport_change() const { return ViewportChange::all(); }
  virtual std::uint8_t reserved_tristate() const { return 2; }
  virtual std::optional<std::uint64_t> reserved_option() const { return std::nullopt; }

  // ---- scrolling ----
  virtual bool wants_direct_wheel() const { return false; }
  virtual bool scroll_result_hint() const { return false; }
  virtual std::optional<ScrollMetrics> scroll_metrics() const { return std::nullopt; }
  virtual bool scroll_needs_layout() const { return false; }
  virtual void scroll_gesture_begin() {}
  /// True when the content keeps moving by itself (a fling).
  virtual bool scroll_gesture_end(bool cancelled, Instant now) { (void)cancelled, (void)now; return false; }
  virtual bool accepts_drag_scroll() const { return false; }
  virtual bool scroll_by_wheel(float delta, const LayoutContext& ctx) { (void)delta, (void)ctx; return false; }

  // ---- animation and requests ----
  virtual bool is_animating() const { return false; }
  virtual void advance_animation(Instant now, const LayoutContext& ctx) { (void)now, (void)ctx; }
  virtual bool take_relayout_request() { return false; }
  virtual std::optional<OwnShift> take_own_shift() { return std::nullopt; }
  virtual std::optional<ContentShift> take_children_shift() { return std::nullopt; }
  virtual bool translates_children() const { return false; }
  virtual std::optional<WidgetId> pinned_child() const { return std::nullopt; }
  virtual bool absorbs_wheel() const { return false; }

  // ---- layout ----
  /// One placement per child, or none to keep every child at its requested rect.
  virtual std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local,
                                                                      const std::vector<ChildLayout>& children,
                                                                      const LayoutContext& ctx);
  virtual bool animation_affects_layout() const { return false; }
  virtual std::optional<Rect> caret_rect(const Rect& local, const LayoutContext& ctx) const;
  /// The bottom inset (logical px); true when the widget changed.
  virtual bool set_inset(float inset) { (void)inset; return false; }
  /// Scrolls so that `target` is visible; true when it scrolled.
  virtual bool reveal_rect(const Rect& target, const Rect& own, const LayoutContext& ctx);
  virtual std::optional<Instant> next_deadline() const { return std::nullopt; }
  /// Content height (logical px) at a width (logical px).
  virtual std::optional<float> height_for_width(float width, const LayoutContext& ctx);
  virtual std::optional<float> intrinsic_width(const LayoutContext& ctx);
  /// One optional width per child, at which the controller measures each child.
  virtual std::optional<std::vector<std::optional<float>>> child_widths(float width,
                                                                        const std::vector<ChildLayout>& children,
                                                                        const LayoutContext& ctx);
  virtual std::optional<float> preferred_height() const { return std::nullopt; }
  /// Content height in window units from the completed child records.
  virtual std::optional<float> height_from_children(const std::vector<ChildLayout>& children,
                                                    const LayoutContext& ctx);
  virtual bool take_animation_request() { return false; }
  virtual bool take_redraw_request() { return false; }
  virtual std::optional<LayoutCallback> take_layout_callback() { return std::nullopt; }

  // ---- pointer ----
  virtual bool scroll_by_drag(float delta, const LayoutContext& ctx) { (void)delta, (void)ctx; return false; }
  virtual void wheel_pointer(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool tap(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool secondary_tap(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual TextSelectionSupport text_selection_support() const { return {}; }
  virtual std::optional<SelectionInfo> selection_info(const Rect& local, const LayoutContext& ctx) const;
  virtual bool long_press(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool text_command(TextCommand command) { (void)command; return false; }
  virtual bool move_selection_handle(std::uint8_t handle, float x, float y) { (void)handle, (void)x, (void)y; return false; }
  virtual std::optional<DragTarget> take_drag_target() { return std::nullopt; }
  virtual bool press_hint() const { return false; }
  virtual bool cancel_press_on_drag() const { return false; }
  /// Movement since the press in logical px; true lets a scroll gesture take the press over.
  virtual bool allows_press_cancel(float dx, float dy) const { (void)dx, (void)dy; return false; }
  virtual bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool pointer_cancel(const Rect& local, const LayoutContext& ctx) { (void)local, (void)ctx; return false; }
  /// The cursor for the point.
  virtual CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button);
  virtual bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx);
  virtual bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local,
                              const LayoutContext& ctx, PointerButton button);
  virtual bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button);
  virtual bool pointer_leave() { return false; }

  // ---- focus and keyboard ----
  virtual bool set_focused(bool focused) { (void)focused; return false; }
  virtual bool window_focus_changed(bool focused) { (void)focused; return false; }
  virtual bool is_focusable() const { return false; }
  virtual bool focus_on_tap() const { return false; }
  virtual bool focus_on_press() const { return false; }
  virtual bool wants_navigation_keys() const { return false; }
  /// A root that, while shown and taking presses, keeps the keys and the
  /// focus from the roots beneath it (a drawer's scrim): input_floor.h.
  virtual bool holds_keys() const { return false; }
  virtual std::optional<EditableState> text_edit_state() const { return std::nullopt; }
  virtual bool apply_text_edit_state(EditableState state) { (void)state; return false; }
  virtual bool key_action(KeyAction action) { (void)action; return false; }
  virtual bool key_event(KeyAction key, bool pressed, KeyModifiers modifiers);
  virtual bool text_input(std::string_view text) { (void)text; return false; }
  virtual bool ime_preedit(std::string_view text, std::optional<std::pair<std::size_t, std::size_t>> cursor);
  /// Ctrl+Tab or Ctrl+PageDown (forward), Ctrl+Shift+Tab or Ctrl+PageUp
  /// (back), from the widget or anywhere inside it: a widget that shows one
  /// of several pages shows the next or previous one; true when it did.
  virtual bool step_page(bool back) { (void)back; return false; }
  /// Tab (forward) or Shift+Tab (back) on a focused widget with stops of its
  /// own (a month grid's event chips): true when the widget moved its own
  /// focus to another of them, false when it has none further that way and
  /// the focus goes on to the next widget.
  virtual bool focus_step_within(bool back) { (void)back; return false; }

  // ---- hover hint ----
  /// The short text shown beside the widget once the pointer rests on it;
  /// empty for none. A control that shows only an icon names its action here.
  virtual std::string_view hover_hint() const { return {}; }

  // ---- accessibility ----
  /// Asked only while assistive technology reads the window; the default has
  /// no role, which leaves the widget out of the accessible tree.
  virtual AccessibleNode accessible() const { return {}; }
  /// The cells the widget draws itself (a month's days), in reading order;
  /// asked only while assistive technology reads them.
  virtual std::vector<AccessibleCell> accessible_cells() { return {}; }
  /// Does to cell `index` of accessible_cells() what a tap on it does; false
  /// when there is no such cell.
  virtual bool activate_accessible_cell(std::size_t index) { (void)index; return false; }
  /// Moves a slider or stepper to `value`, as dragging it there would; false
  /// when the widget has no value or it did not change.
  virtual bool set_accessible_value(double value) { (void)value; return false; }
};

}  // namespace qim::vantrel_widgets
