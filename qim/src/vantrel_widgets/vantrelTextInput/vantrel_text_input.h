#pragma once
// The framework's editable text field: single- or multi-line plain UTF-8 text
// with a caret, a selection, IME composition, clipboard commands, an optional
// character filter, an optional obscured (password) mode and an optional icon
// at the trailing edge; an obscured input's icon is, for the keyboard and
// assistive technology, a control of its own, the reveal toggle mounted with
// it (reveal_toggle.h). Pages set the public fields after construction,
// before mounting, and learn about edits only through on_change and on_submit.
//
// Every position is a byte offset on a character boundary; editing keeps the
// caret and the anchor on grapheme-cluster boundaries.
//
// Sections: construction and builders; state; widget operations; editing
// (vantrel_text_input_impl_editing.cpp); composition and platform text
// services (vantrel_text_input_composition.cpp); the reveal toggle's place
// and action (vantrel_text_input_reveal.cpp).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelTextInput/caret_stops.h"
#include "vantrel_widgets/vantrelTextInput/char_filter.h"
#include "vantrel_widgets/vantrelTextInput/reveal_toggle.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;  // lives in the icon catalogue for the whole run
}

namespace qim::vantrel_widgets::vantrel_text_input {

using ByteRange = std::pair<std::uint64_t, std::uint64_t>;

using vantrel_widgets::TextCommand;

enum class IconAction : std::uint8_t { Tap = 0, HoldToReveal = 1, ToggleReveal = 2 };

class VantrelTextInput final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_text_input::VantrelTextInput";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// An empty input in the current theme: no filter, icon or callbacks.
  VantrelTextInput();

  /// Accepts the ten digits plus the characters of `extra` only.
  VantrelTextInput with_numeric_filter(std::string_view extra) &&;
  /// Switches the line mode; the padding follows the theme for that mode.
  VantrelTextInput with_multi_line(bool multi) &&;
  /// Shows a new value without calling on_change; the caret goes to its end.
  void set_text(std::string value);

  // ---- state ----
  std::optional<OwnShift> pending_shift;  // the text group's move after a wheel or drag scroll
  std::optional<ByteRange> composition_range;
  std::optional<std::uint64_t> selection_anchor;
  std::optional<ByteRange> unit_anchor;
  std::optional<EditableState> pre_edit_base;
  std::string text;
  std::string placeholder;
  std::optional<float> font_size, line_height;  // logical px
  std::optional<float> preferred_x;
  WidgetDecoration border, focused_border;
  Rgba background{}, selection_colour{}, inactive_selection_colour{}, caret_colour{};
  std::uint32_t text_colour = 0, placeholder_colour = 0;
  std::optional<Instant> last_press_time;
  std::array<float, 4> padding{};  // logical px: left, right, top, bottom
  std::optional<CharFilter> char_filter;
  const vantrel_icon::IconSource* icon = nullptr;
  std::function<void()> on_icon_tap;
  /// What a screen reader calls the reveal toggle, in the user's language.
  std::string reveal_name;
  std::uint64_t caret = 0;
  Instant blink_epoch;
  std::function<void(const std::string&)> on_change;
  std::function<void(const std::string&)> on_submit;
  std::optional<std::array<float, 2>> last_press_point;
  float vertical_offset = 0.0f, horizontal_offset = 0.0f, wheel_remainder = 0.0f;  // physical px
  float max_vertical_offset = 0.0f;
  float layout_width = 0.0f, layout_height = 0.0f, layout_font_px = 0.0f, layout_line_px = 0.0f;
  float icon_size = 18.0f;  // logical px
  bool multi_line = false, obscured = false, read_only = false;
  std::optional<std::uint32_t> icon_tint;
  bool icon_interactive = true, revealed = false, icon_pressed = false, keep_selection_on_blur = false;
  bool focused = false, window_focused = true;
  std::uint8_t caret_affinity = 1, anchor_affinity = 1;
  IconAction icon_action = IconAction::Tap;
  std::uint8_t unit = 0;  // running press drag: 0 cluster, 1 word, 2 line
  bool reveal_caret = false;
  std::uint8_t press_count = 0;
  /// The monotonic clock for the caret blink and multi-press timing; tests install their own.
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  /// True when anchor and caret differ.
  bool has_selection() const;
  /// The selection ordered, or the empty range at the caret.
  ByteRange selection_range() const;

  /// Replaces the selection (or inserts at the caret); false only when read-only.
  bool insert_text(std::string_view t);
  /// Removes a non-empty selection; false when there was none.
  bool delete_selection();
  /// Ends a running composition, widening the selection to whole clusters.
  void end_composition();

  /// The content box: the widget less padding and the trailing icon area (local window units).
  Rect text_content_rect(const Rect& local, const LayoutContext& ctx) const;
  /// The text as laid out: one "*" per cluster while obscured and not revealed.
  std::string display_text() const;
  std::uint64_t to_display_offset(std::uint64_t text_offset) const;
  std::uint64_t to_text_offset(std::uint64_t display_offset) const;
  bool text_is_rtl() const;
  /// Obscured with an interactive icon: the icon is a control of its own, the
  /// reveal toggle, which the keyboard and assistive technology reach.
  bool offers_reveal_toggle() const { return obscured && icon && icon_interactive; }
  /// Does what a click on the icon does (the reveal toggle's keys and taps).
  void click_icon();
  /// Where the reveal toggle lies: a square around the icon (local window units).
  Rect reveal_toggle_rect(const Rect& local, const LayoutContext& ctx) const;

  /// One layout of the display text and what drawing and editing read from it.
  struct TextGeometry {
    std::shared_ptr<const vantrel_glyph::TextLayout> layout;  // never null
    std::optional<CaretGeometry> caret;  // layout px
    std::vector<Rect> selection;         // local window units
    float origin_x = 0.0f, origin_y = 0.0f;  // top-left of the text, local window units
    Rect clip;
  };
  /// Lays out at the content size, records the sizes and scrolls to keep the caret inside.
  TextGeometry text_geometry(const Rect& local, const LayoutContext& ctx, bool with_selection);

  // ---- widget operations ----
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  /// The reveal toggle, for an obscured input with an icon.
  std::vector<std::unique_ptr<VantrelWidget>> own_parts() override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override;
  /// Keeps the rectangle and viewport that selection handle moves are measured in.
  void on_arranged(const Rect& rect, const LayoutContext& ctx) override {
    m_last_local = rect.local();
    m_last_ctx = ctx;
  }
  bool wants_direct_wheel() const override { return multi_line; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll_by_wheel(delta, ctx); }
  std::optional<OwnShift> take_own_shift() override { return std::exchange(pending_shift, std::nullopt); }
  std::optional<Rect> caret_rect(const Rect& local, const LayoutContext& ctx) const override;
  std::optional<Instant> next_deadline() const override;
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  TextSelectionSupport text_selection_support() const override { return {true, !read_only, multi_line}; }
  bool text_command(TextCommand command) override;
  bool set_focused(bool value) override;
  bool window_focus_changed(bool value) override;
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  bool focus_on_press() const override { return true; }
  bool wants_navigation_keys() const override { return !read_only; }
  std::optional<EditableState> text_edit_state() const override;
  /// Named after its placeholder, which labels the field.
  AccessibleNode accessible() const override;
  bool apply_text_edit_state(EditableState state) override;
  bool key_action(KeyAction action) override;
  bool text_input(std::string_view committed) override;
  // pointer and selection (vantrel_text_input_impl_selection.cpp)
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  std::optional<SelectionInfo> selection_info(const Rect& local, const LayoutContext& ctx) const override;
  bool long_press(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool move_selection_handle(std::uint8_t handle, float x, float y) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool button_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton button) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool pointer_leave() override;

  /// The word (1) or line (2) around `pos`, or the empty range at it (0); none for an empty text.
  std::optional<ByteRange> unit_range(std::uint64_t pos, std::uint8_t unit_kind) const;
  /// The text position and caret side under a local point.
  LayoutHit index_at_point(float x, float y, const Rect& local, const LayoutContext& ctx) const;
  bool ime_preedit(std::string_view preedit, std::optional<std::pair<std::size_t, std::size_t>> cursor) override;

 private:
  LineMode line_mode() const { return multi_line ? LineMode::Multi : LineMode::Single; }
  const CharFilter* filter() const { return char_filter ? &*char_filter : nullptr; }
  /// The anchor, or the caret when no selection is active.
  std::uint64_t anchor_or_caret() const;
  void touch();  // reveal the caret and restart the blink
  void changed();
  void clear_selection();
  bool select_all();
  bool copy_selection() const;
  bool cut_selection();
  bool paste();
  bool delete_cluster(bool forward);
  void icon_clicked();
  bool line_edge(bool end, bool extend);
  bool move_horizontally(bool right, bool extend);
  bool collapse_selection(bool to_right);
  bool apply_state(EditableState state);
  bool move_vertically(bool down, bool extend);
  void move_caret_to(std::uint64_t target, std::uint8_t affinity, bool extend);
  float font_logical() const;
  float line_logical() const;
  /// The display text laid out at the recorded sizes, for caret moves between layouts.
  std::shared_ptr<const vantrel_glyph::TextLayout> recorded_layout() const;
  /// The display text laid out, one line or wrapped at `wrap_px`, through m_laid_out.
  std::shared_ptr<const vantrel_glyph::TextLayout> layout_shown(const std::string& shown, float wrap_px, float font_px,
                                                                float line_px) const;
  bool caret_visible(Instant now) const;
  void paint_icon(DisplayList& out, const Rect& local, const LayoutContext& ctx) const;
  /// The icon's centre, snapped to whole physical pixels (local window units).
  std::array<float, 2> icon_centre(const Rect& local, const LayoutContext& ctx) const;
  void select_range(std::uint64_t start, std::uint64_t end);
  std::optional<Rect> icon_rect(const Rect& local, const LayoutContext& ctx) const;
  bool on_icon(float x, float y, const Rect& local, const LayoutContext& ctx) const;
  bool drag_to(float x, float y, const Rect& local, const LayoutContext& ctx);
  bool auto_scroll(float y, const Rect& local, const LayoutContext& ctx);
  // The last rectangle and viewport the input was placed in; selection handle moves arrive without them.
  Rect m_last_local;
  LayoutContext m_last_ctx;
  struct ScrollState {
    float vertical = 0.0f, horizontal = 0.0f, max_vertical = 0.0f;
    float width = 0.0f, height = 0.0f, font_px = 0.0f, line_px = 0.0f;
    bool reveal = false;
  };
  TextGeometry measure_geometry(const Rect& local, const LayoutContext& ctx, bool with_selection,
                                ScrollState& scroll) const;
  static constexpr std::uint64_t kTextPart = 1;
  EditableState current_state() const;

  bool m_redraw = false;
  // The display text as last laid out. Drawing, the caret for the input
  // method and caret moves between two edits read this one layout, and an
  // edit lays the text out again into its storage: a long text costs no
  // copy of its glyphs and no new memory at every key.
  struct LaidOutText {
    std::string text;
    bool multi_line = false;
    float wrap_px = 0.0f, font_px = 0.0f, line_px = 0.0f;
    std::shared_ptr<vantrel_glyph::TextLayout> layout;
  };
  mutable LaidOutText m_laid_out;
  RevealLinkHolder m_reveal_link;
};

}  // namespace qim::vantrel_widgets::vantrel_text_input
