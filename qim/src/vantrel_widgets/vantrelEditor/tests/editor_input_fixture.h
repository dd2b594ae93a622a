#pragma once
// An editor mounted alone in a real controller over an 800 x 600 px window at
// scale 1, measuring with a fixed 8 px advance, with a recording clipboard and
// link opener and a clock the test moves. Points are given in px from the
// text area's top-left corner, so columns are multiples of 8 and rows of 20.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/tests/fixed_advance_engine.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

struct RecordingClipboard final : EditorClipboard {
  std::optional<std::string> text;
  bool set_text(std::string_view t) override {
    text = std::string(t);
    return true;
  }
  std::optional<std::string> get_text() override { return text; }
};

struct RecordingOpener final : LinkOpener {
  std::vector<std::string> opened;
  bool open(const std::string& target) override {
    opened.push_back(target);
    return true;
  }
};

// Man, ZWJ, woman, ZWJ, girl, ZWJ, boy: one cluster; a flag; e with a combining acute accent.
inline const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6";
inline const std::string kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
inline const std::string kAccented = "e\xCC\x81";

struct MountedEditor {
  static constexpr float kWidth = 800, kHeight = 600;
  ManualClock clock;
  std::unique_ptr<vantrel_controller::VantrelController> c;
  vantrel_controller::WidgetId id = 0;
  VantrelEditor* editor = nullptr;
  std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::vector<std::string> changes;
  const Rect local{0, 0, 2, 2};
  const LayoutContext ctx{kWidth, kHeight, 1};

  explicit MountedEditor(const std::string& text, const std::function<void(VantrelEditor&)>& setup = {}) {
    auto owned = std::make_unique<VantrelEditor>();
    editor = owned.get();
    use_fixed_engine(*editor, clock, 8.0f);
    editor->rope = TextRope(text);
    editor->invalidate_editor_caches();
    editor->clipboard = clipboard;
    editor->link_opener = opener;
    editor->on_change = [this](std::string t) { changes.push_back(std::move(t)); };
    if (setup) setup(*editor);
    c = vantrel_controller::controller_new(ctx);
    c->clock = [this] { return clock.at; };
    id = vantrel_controller::controller_insert_widget(*c, std::nullopt, local, {}, std::move(owned));
    vantrel_controller::controller_ensure_layout(*c);
  }

  ContentGeometry geometry() { return content_geometry(*editor, local, ctx); }
  /// The window point `x` px right of and `y` px below the text area's top-left corner.
  vantrel_controller::Point at(float x, float y) {
    const Rect t = geometry().text;
    return {t.min_x() + x * 2.0f / kWidth, t.max_y() - y * 2.0f / kHeight};
  }
  /// The middle of row `row`, `x` px into it.
  vantrel_controller::Point cell(float x, int row) { return at(x, 20.0f * static_cast<float>(row) + 10.0f); }
  /// The middle of the gutter beside row `row`.
  vantrel_controller::Point gutter(int row) {
    const Rect g = geometry().gutter;
    return {g.x, g.max_y() - (20.0f * static_cast<float>(row) + 10.0f) * 2.0f / kHeight};
  }

  bool down(vantrel_controller::Point p) { return vantrel_controller::controller_pointer_down(*c, p, false); }
  bool drag(vantrel_controller::Point p) { return vantrel_controller::controller_pointer_drag(*c, p); }
  bool up(vantrel_controller::Point p) { return vantrel_controller::controller_pointer_up(*c, p, false); }
  void click(vantrel_controller::Point p) {
    down(p);
    up(p);
  }
  /// A key through the controller, to the editor focused first.
  bool key(KeyAction a) {
    if (c->focused != id) vantrel_controller::controller_focus_widget(*c, id);
    return vantrel_controller::controller_key_action(*c, a);
  }
  /// Committed text through the controller, to the editor focused first.
  bool commit(std::string_view t) {
    if (c->focused != id) vantrel_controller::controller_focus_widget(*c, id);
    return vantrel_controller::controller_text_commit(*c, t);
  }
  std::string text() const { return editor->plain_text(); }
  std::optional<std::pair<std::uint64_t, std::uint64_t>> selection() const {
    if (!editor->has_selection()) return std::nullopt;
    return std::pair{std::min(editor->selection_anchor, editor->cursor), std::max(editor->selection_anchor, editor->cursor)};
  }
};

}  // namespace qim::vantrel_widgets::vantrel_editor
