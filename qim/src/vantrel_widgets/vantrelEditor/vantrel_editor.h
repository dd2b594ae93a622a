#pragma once
// The rich-text editor's state: a rope of UTF-8 text, in HTML mode with the
// parsed document it came from, the caret and selection as byte offsets, and
// the caches derived from the text, each tagged with the text revision it was
// built for. Callers set the configuration fields directly after construction.
// Sections: record; document operations; editing operations.

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelEditor/editor_clipboard.h"
#include "vantrel_widgets/vantrelEditor/editor_text_engine.h"
#include "vantrel_widgets/vantrelEditor/editorhtml/parsed_document.h"
#include "vantrel_widgets/vantrelEditor/guarded_cell.h"
#include "vantrel_widgets/vantrelEditor/html_layout.h"
#include "vantrel_widgets/vantrelEditor/line_runs.h"
#include "vantrel_widgets/vantrelEditor/link_opener.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_view.h"
#include "vantrel_widgets/vantrelEditor/text_rope/text_rope.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_icon {
class IconSource;  // lives for the whole run
}

namespace qim::vantrel_widgets::vantrel_editor {

using Instant = std::chrono::steady_clock::time_point;
using TextCallback = std::function<void(std::string text)>;

struct ScrollRequest {
  std::uint64_t kind = 0;
  float a = 0, b = 0;
};

struct ScrollReport {
  float top = 0, bottom = 0;
  std::uint64_t height_revision = 0;
};

/// Progressive soft-wrap measurement; idle means no pass is running.
struct LayoutPass {
  static constexpr std::uint8_t kRunning = 0;
  static constexpr std::uint8_t kIdle = 2;
  float width = 0, font_size = 0, line_height = 0;
  std::uint8_t monospace = 0, wrap_words = 0;
  std::uint8_t state = kIdle;
  std::uint64_t next_line = 0;
  std::uint64_t measured = 0;
};

/// The read-progress indicator; absent when the feature is off.
struct ReadProgress {
  std::optional<Instant> completed_at;
  /// Told whether the end of the document has been reached.
  GuardedCell<std::function<void(bool)>> callback;
  Instant started_at;
  /// Drawn inside the badge while the end is still ahead, and once it has been reached; none draws no icon.
  const vantrel_icon::IconSource* pending_icon = nullptr;
  const vantrel_icon::IconSource* done_icon = nullptr;
};

/// What a secondary click hands the owner to build a context menu from.
struct EditorContextRequest {
  std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
  std::optional<std::string> link_target;
  std::pair<float, float> point;  // clamped into the text area, window units local to the editor
  bool read_only = false;
};

/// Styles one line of plain text (control characters shown as spaces, no line break): spans of byte
/// ranges of that text with their colour, weight, slant and underline. It is asked while the editor's
/// layout caches are borrowed, so it works on the text it is given and never calls into the editor.
using Highlighter = std::function<std::vector<vantrel_glyph::TextSpan>(std::string_view line)>;

struct CachedText {
  std::string text;
  std::uint64_t revision = 0;
};

class VantrelEditor : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_editor::VantrelEditor";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// Reads the current theme once; later theme changes do not alter this editor.
  VantrelEditor();

  // ---- record ----
  std::optional<ScrollRequest> scroll_request;
  std::uint64_t selection_active = 0;
  std::uint64_t selection_anchor = 0;
  std::optional<std::uint64_t> press_anchor;
  std::optional<std::uint64_t> goal_column;
  std::optional<std::uint64_t> hover_gutter_line;
  std::optional<editorhtml::ParsedDocument> document;
  std::optional<float> goal_x;
  std::unique_ptr<ReadProgress> read_progress;
  TextRope rope;
  std::uint64_t text_revision = 0;
  float padding_left = 14, padding_right = 14, padding_top = 12, padding_bottom = 12;
  ScrollReport scroll_report;
  std::optional<Instant> width_changed_at;
  std::optional<Instant> layout_deadline;
  LayoutPass layout_pass;
  std::uint64_t anchor_line = 0;
  std::uint64_t anchor_row = 0;
  std::uint64_t cursor = 0;
  Instant caret_epoch;
  /// Styles plain text line by line; shared with the caller that sets it (`set_highlighter`), never set here.
  std::shared_ptr<const Highlighter> highlighter;
  TextCallback on_change;
  TextCallback on_submit;
  std::function<void(std::string target)> on_link;
  std::function<void(EditorContextRequest)> on_context_menu;
  GuardedCell<std::optional<CachedText>> plain_text_cache;
  std::optional<std::pair<float, float>> press_point;
  WidgetDecoration border_style;
  WidgetDecoration focus_border_style;
  Rgba background;
  Rgba gutter_background{0.82f, 0.84f, 0.87f, 1.0f};
  Rgba selection_colour;
  Rgba inactive_selection_colour;
  vantrel_theme::PackedColour text_colour;
  Rgba caret_colour;
  Rgba inactive_caret_colour;
  float font_size = 15.0f;
  float line_height = 20.0f;
  float scroll_metrics_scale = 1.0f;
  float scroll_x = 0, scroll_y = 0, scroll_carry = 0, tracked_y = 0;
  float max_scroll_x = 0, max_scroll_y = 0;
  float layout_width = 0, viewport_height = 0, font_size_px = 0, line_height_px = 0;
  float last_width = 0;
  float anchor_offset = 0;
  std::uint8_t monospace = 1;
  std::uint8_t soft_wrap = 0;
  std::uint8_t wrap_words = 0;
  std::uint8_t show_gutter = 1;
  std::uint8_t scrollable = 1;
  std::uint8_t smooth_anchor = 0;
  std::uint8_t selectable = 1;
  std::uint8_t focus_border = 1;
  std::uint8_t follow_end = 0;
  std::uint8_t read_only = 0;
  std::uint8_t focused = 0;
  std::uint8_t window_focused = 1;
  std::uint8_t anchor_valid = 0;
  std::uint8_t reveal_caret = 0;
  /// Where copy and paste go; the system clipboard unless a caller hands in another.
  std::shared_ptr<EditorClipboard> clipboard;
  /// Measures every text of the view; the glyph engine unless a caller hands in another.
  std::shared_ptr<EditorTextEngine> text_engine;
  /// The time source of blinking, deadlines and measuring slices; the steady clock when empty.
  std::function<Instant()> clock;
  GuardedCell<std::optional<SoftWrapCache>> soft_wrap_cache;
  GuardedCell<std::optional<SoftWrapViewCache>> soft_wrap_view_cache;
  /// The highlighter's runs of unwrapped lines (wrapped blocks keep theirs with their display).
  GuardedCell<std::optional<LineRuns>> line_runs;
  GuardedCell<std::shared_ptr<const HtmlLayoutSnapshot>> html_layout;
  /// First block of the last soft-wrap view, where a restarted measuring pass begins.
  std::optional<std::uint64_t> first_visible_block;
  /// Widest exactly measured unwrapped line (px), NaN until one is measured; bounds horizontal scrolling.
  float widest_line_px = std::nanf("");
  /// Window scale seen by the last paint.
  float paint_scale = 1.0f;
  /// Opens links that have no `on_link`; the desktop's handler unless a caller hands in another.
  std::shared_ptr<LinkOpener> link_opener;
  /// Rectangle and viewport of the last paint; selection handle moves arrive without them.
  Rect painted_local;
  LayoutContext painted_ctx;
  /// The previous press, to recognise a double press.
  std::optional<Instant> last_press_time;
  std::optional<std::array<float, 2>> last_press_point;
  /// What a screen reader calls the text (a document's title), in the user's language.
  std::string accessible_name;

  Instant now() const { return clock ? clock() : std::chrono::steady_clock::now(); }
  EditorTextEngine& engine() { return *text_engine; }

  // ---- document operations ----
  /// Loads the parse of `html` (HTML mode, read-only, caret and scroll at the start).
  void set_html(std::string html);
  /// Switches between HTML mode and showing the source as plain text; no change when already in that mode.
  VantrelEditor set_html_mode(bool html) &&;
  void set_html_mode_in_place(bool html);
  std::string plain_text() const;
  /// Shared read access to the whole text, rebuilt at most once per revision; valid while held.
  GuardedCell<std::optional<CachedText>>::Reader cached_text();
  void reset_view_state();
  /// Styles plain text with `styler` from the next frame on (none: unstyled); runs made by the
  /// previous one are dropped, and wrapped lines are measured again since weights change widths.
  void set_highlighter(std::shared_ptr<const Highlighter> styler);
  /// The highlighter's spans for one line's shown text, clipped to whole characters of it; none without one.
  std::vector<vantrel_glyph::TextSpan> styled_spans(std::string_view text) const;
  /// Drops every value derived from the text and bumps `text_revision`.
  void invalidate_editor_caches();
  /// The same after a plain-text edit of lines [first, first + removed] that left `added` + 1 lines:
  /// soft-wrap heights of untouched lines and the scroll anchor (shifted by lines added above it) stay.
  void invalidate_after_edit(std::size_t first_line, std::size_t removed_breaks, std::size_t added_breaks);

  // ---- editing operations ----
  /// Characters before `byte`, after clamping it and moving it to the start of its character.
  std::size_t char_index(std::size_t byte) const;
  bool insert_text(std::string_view text);
  bool delete_selection();
  bool copy_selection();
  bool paste();
  bool select_all();
  void notify_change();
  bool has_selection() const { return selection_active && selection_anchor != cursor; }

  // ---- focus and wake-ups ----
  bool set_focused(bool focused_now) override;
  bool window_focus_changed(bool focused_now) override;
  /// When the editor next needs a frame without input: caret blink, badge frames, resize settle, measuring.
  std::optional<Instant> next_deadline() const override;
  /// The caret for the input method's candidate window; none unless the editor and its window have focus.
  std::optional<Rect> caret_rect(const Rect& local, const LayoutContext& ctx) const override;

  // ---- widget traits and scrolling ----
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Heavy; }
  std::string_view type_name() const override { return kTypeName; }
  bool wants_direct_wheel() const override { return !(scrollable && smooth_anchor); }
  std::optional<ScrollMetrics> scroll_metrics() const override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  /// Scrolls by `delta` viewport units (the viewport's height is 2); whether anything changed.
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  std::optional<OwnShift> take_own_shift() override;
  TextSelectionSupport text_selection_support() const override { return {true, !read_only, true}; }
  bool is_focusable() const override { return true; }
  /// A text of many lines as shown (a document's words, not its markup),
  /// read-only or editable as the editor is, with its caret and selection.
  AccessibleNode accessible() const override;
  bool focus_on_press() const override { return true; }
  // A press on selectable text stays with the editor for selecting; otherwise a drag may scroll what holds it.
  bool press_hint() const override { return !selectable; }
  bool cancel_press_on_drag() const override { return !selectable; }
  bool allows_press_cancel(float, float) const override { return !selectable; }
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;

  // ---- pointer (editor_pointer.cpp) ----
  bool button_down(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool button_dragged(float window_x, float window_y, float x, float y, const Rect& local, const LayoutContext& ctx,
                      PointerButton button) override;
  bool button_up(float x, float y, const Rect& local, const LayoutContext& ctx, PointerButton button) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool secondary_tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool long_press(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  /// Handle 0 is drawn at the anchor, 1 at the caret; each moves the selection end it is drawn on.
  bool move_selection_handle(std::uint8_t handle, float x, float y) override;
  /// Places the caret; a press without a button's travel ends as a click in `release`.
  bool press(float x, float y, const Rect& local, const LayoutContext& ctx);
  bool drag(float x, float y, const Rect& local, const LayoutContext& ctx);
  bool release(float x, float y, const Rect& local, const LayoutContext& ctx);
  /// Selects the word (or the one other character) under the point; a second time collapses it.
  bool double_tap(float x, float y, const Rect& local, const LayoutContext& ctx);
  std::optional<SelectionInfo> selection_info(const Rect& local, const LayoutContext& ctx) const override;

  // ---- keys and text input (editor_keys.cpp, editor_text_commands.cpp) ----
  /// Keys reach every focused editor; text input and the input method only an editable one.
  bool wants_navigation_keys() const override { return !read_only; }
  bool key_action(KeyAction action) override;
  bool text_input(std::string_view text) override;
  std::optional<EditableState> text_edit_state() const override;
  bool apply_text_edit_state(EditableState state) override;
  bool text_command(TextCommand command) override;

  // ---- painting ----
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  /// Whether the blinking caret is in its visible phase at `at`.
  bool caret_phase_visible(Instant at) const;

 private:
  bool remove_selection_quietly();
  std::string text_copy();
  void emit_change(std::string text);
  void offer_translation(float old_y, float viewport_height_px);
  void render_html(DisplayList& out, const Rect& local, const LayoutContext& ctx, const WidgetDecoration& deco);
};

}  // namespace qim::vantrel_widgets::vantrel_editor
