/*
 * Drives VantrelEditor through its fields and methods and checks text, caret, selection and change
 * reports. EditorFixture connects the editor to an in-memory clipboard and stores each reported
 * text before it runs an optional hook, so a test can edit the editor from within its own report.
 * Caret and selection positions are bytes of the UTF-8 text, while char_index gives characters.
 * The last test checks the input filter on its own.
 */
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "vantrel_widgets/vantrelEditor/input_text_sanitizer.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

class MemoryClipboard final : public EditorClipboard {
 public:
  bool set_text(std::string_view text) override {
    held = std::string(text);
    return true;
  }
  // Returns a copy and keeps the text, so it can be pasted again; an empty optional stands for a
  // clipboard without text.
  std::optional<std::string> get_text() override { return held; }
  std::optional<std::string> held;
};

struct EditorFixture {
  explicit EditorFixture(std::string_view text) {
    editor.rope = TextRope(text);
    editor.clipboard = clipboard;
    // The lambda captures this, so a fixture must stay where it was built. Storing the text before
    // the hook runs puts reports of nested edits after the one that caused them.
    editor.on_change = [this](std::string t) {
      changes.push_back(t);
      if (during_change) during_change();
    };
  }
  // The anchor may lie after the caret, which makes a backward selection.
  void select(std::uint64_t anchor, std::uint64_t caret) {
    editor.selection_active = 1;
    editor.selection_anchor = anchor;
    editor.cursor = caret;
  }
  std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
  VantrelEditor editor;
  std::vector<std::string> changes;
  std::function<void()> during_change;
};

TEST(VantrelEditor, NewEditorKeepsTheThemeOfItsConstruction) {
  const vantrel_theme::Theme original = vantrel_theme::theme();
  const VantrelEditor first;
  vantrel_theme::Theme other = original;
  other.accent = {1.0f, 0.0f, 0.0f, 1.0f};
  vantrel_theme::set_theme(other, false);
  const VantrelEditor second;
  // Restored before the checks so that later tests start from the original theme; both editors
  // must hold their own colours by now.
  vantrel_theme::set_theme(original, false);

  EXPECT_FALSE(first.document);
  EXPECT_EQ(first.rope.byte_len(), 0u);
  EXPECT_EQ(first.rope.line_break_count(), 0u);
  EXPECT_EQ(first.cursor, 0u);
  EXPECT_EQ(first.selection_active, 0u);
  EXPECT_EQ(first.selection_colour, (Rgba{original.accent[0], original.accent[1], original.accent[2], 0.28f}));
  EXPECT_EQ(second.selection_colour, (Rgba{1.0f, 0.0f, 0.0f, 0.28f}));
  EXPECT_EQ(second.focus_border_style.top.colour, (Rgba{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(first.focus_border_style.top.colour, original.accent);
}

TEST(VantrelEditor, HtmlModeAndPlainTextMode) {
  VantrelEditor e;
  e.scroll_y = 40;
  e.set_html("");
  EXPECT_TRUE(e.document);
  EXPECT_EQ(e.rope.byte_len(), 0u);
  EXPECT_TRUE(e.read_only);
  EXPECT_EQ(e.cursor, 0u);
  EXPECT_EQ(e.scroll_y, 0.0f);

  // The byte 0xFF is not valid UTF-8 and shows up as U+FFFD both in the rendered text and in the
  // source seen after leaving HTML mode.
  const std::string source = "<p>one</p><p>t\xFFo</p>";
  e.set_html(source);
  EXPECT_EQ(e.plain_text(), "one\nt\uFFFDo");
  e.scroll_y = 30;
  e = std::move(e).set_html_mode(true);  // already HTML: nothing changes
  EXPECT_EQ(e.scroll_y, 30.0f);

  e.scroll_x = -5;
  e.follow_end = 1;
  e.select_all();
  e = std::move(e).set_html_mode(false);
  EXPECT_FALSE(e.document);
  EXPECT_EQ(e.plain_text(), "<p>one</p><p>t\uFFFDo</p>");
  EXPECT_EQ(e.cursor, 0u);
  EXPECT_EQ(e.selection_active, 0u);
  EXPECT_EQ(e.scroll_y, 0.0f);
  EXPECT_EQ(e.scroll_x, 0.0f);
  EXPECT_EQ(e.follow_end, 0u);

  e.scroll_y = 12;
  e = std::move(e).set_html_mode(false);  // already plain: nothing changes
  EXPECT_EQ(e.scroll_y, 12.0f);
  e = std::move(e).set_html_mode(true);
  EXPECT_EQ(e.plain_text(), "one\nt\uFFFDo");
  EXPECT_TRUE(e.read_only);
}

TEST(VantrelEditor, CachedTextIsBuiltOncePerRevision) {
  EditorFixture f("abc");
  const std::uint64_t before = f.editor.text_revision;
  const char* first = nullptr;
  {
    const auto text = f.editor.cached_text();
    first = (*text)->text.data();
    EXPECT_EQ((*text)->text, "abc");
    EXPECT_EQ(f.editor.plain_text_cache.borrows(), 1);
  }
  // An equal data address shows that the string was reused, which comparing the text could not.
  EXPECT_EQ((*f.editor.cached_text())->text.data(), first);
  f.editor.cursor = 3;
  ASSERT_TRUE(f.editor.insert_text("d"));
  EXPECT_GT(f.editor.text_revision, before);
  EXPECT_EQ((*f.editor.cached_text())->text, "abcd");
  EXPECT_EQ((*f.editor.cached_text())->revision, f.editor.text_revision);
}

TEST(VantrelEditor, InsertAndReplaceReportEachChange) {
  struct Case {
    const char* name;
    std::uint64_t anchor, caret;
    bool selected;
    std::function<void(VantrelEditor&)> during_change;
    std::string want_text;
    std::uint64_t want_caret;
    std::vector<std::string> want_changes;
  };
  // Selecting 1 to 4 in "abcdef" removes "bcd" and puts the x at byte 1, so a replacement reports
  // "aef", then "axef", and leaves the caret at 2. In the last case the hook sets the caret to 0
  // during each report, yet the x still lands at byte 1: the insert position does not follow the
  // hook's caret.
  const Case cases[] = {
      {"insert at the caret", 0, 3, false, nullptr, "abcxdef", 4, {"abcxdef"}},
      {"replace a selection", 1, 4, true, nullptr, "axef", 2, {"aef", "axef"}},
      {"backward selection", 4, 1, true, nullptr, "axef", 2, {"aef", "axef"}},
      {"callback moves the caret", 1, 4, true, [](VantrelEditor& e) { e.cursor = 0; }, "axef", 0, {"aef", "axef"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f("abcdef");
    if (c.selected) {
      f.select(c.anchor, c.caret);
    } else {
      f.editor.cursor = c.caret;
    }
    if (c.during_change) f.during_change = [&] { c.during_change(f.editor); };
    EXPECT_TRUE(f.editor.insert_text("x"));
    EXPECT_EQ(f.editor.plain_text(), c.want_text);
    EXPECT_EQ(f.editor.cursor, c.want_caret);
    EXPECT_EQ(f.editor.selection_active, 0u);
    EXPECT_EQ(f.changes, c.want_changes);
  }
}

TEST(VantrelEditor, CallbackMayEditTheEditor) {
  EditorFixture f("abcdef");
  f.select(1, 4);
  bool nested = false;
  f.during_change = [&] {
    // Without this flag the report of the nested insert would insert again without end.
    if (nested) return;
    nested = true;
    // Both halves of the replacement are in the rope by the time "aef" is reported, so the end is
    // byte 4 of "axef" and the "!" goes behind the f.
    f.editor.cursor = f.editor.rope.byte_len();
    EXPECT_TRUE(f.editor.insert_text("!"));
  };
  EXPECT_TRUE(f.editor.insert_text("x"));
  // The nested edit meets the finished insert; the last report is the final text.
  EXPECT_EQ(f.changes, (std::vector<std::string>{"aef", "axef!", "axef!"}));
  EXPECT_EQ(f.editor.plain_text(), "axef!");
  EXPECT_LE(f.editor.cursor, f.editor.rope.byte_len());
}

TEST(VantrelEditor, DeleteCopyPasteAndRefusals) {
  EditorFixture f("h\u00E9llo");
  EXPECT_FALSE(f.editor.copy_selection());
  EXPECT_FALSE(f.clipboard->held);
  EXPECT_FALSE(f.editor.delete_selection());
  f.select(1, 3);
  EXPECT_TRUE(f.editor.copy_selection());
  EXPECT_EQ(f.clipboard->held, "\u00E9");
  EXPECT_TRUE(f.editor.delete_selection());
  EXPECT_EQ(f.editor.plain_text(), "hllo");
  EXPECT_EQ(f.editor.cursor, 1u);

  // The ten bytes include the NUL and the t behind it. The paste keeps "ab\nc" and nothing from
  // the NUL on, so the caret moves from 1 to 5.
  f.clipboard->held = std::string("a\tb\r\nc\u0085\0tail", 10);
  EXPECT_TRUE(f.editor.paste());
  EXPECT_EQ(f.editor.plain_text(), "hab\ncllo");
  EXPECT_EQ(f.editor.cursor, 5u);

  // Filtering leaves nothing of this text, so the paste is refused and, as the last check shows,
  // not reported.
  f.clipboard->held = "\t\x01";
  EXPECT_FALSE(f.editor.paste());
  f.clipboard->held.reset();
  EXPECT_FALSE(f.editor.paste());
  f.clipboard->held = "z";
  f.editor.read_only = 1;
  EXPECT_FALSE(f.editor.paste());
  EXPECT_FALSE(f.editor.insert_text("z"));
  EXPECT_EQ(f.changes, (std::vector<std::string>{"hllo", "hab\ncllo"}));
}

TEST(VantrelEditor, SelectAllAndCharIndex) {
  EditorFixture f("a\u00E9\U0001F600");
  EXPECT_TRUE(f.editor.select_all());
  EXPECT_FALSE(f.editor.select_all());
  // Selecting all again counts as a change here because the caret moves from 0 to byte 7.
  f.select(f.editor.rope.byte_len(), 0);  // whole text, caret at the start
  EXPECT_TRUE(f.editor.select_all());
  EXPECT_EQ(f.editor.cursor, 7u);

  // Bytes 1 and 2 hold the é, bytes 3 to 6 the emoji. A byte inside a character gives that
  // character's index, and 99 is cut to the end.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {7, 3}, {99, 3}};
  for (const auto& [byte, want] : cases) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(f.editor.char_index(byte), want);
  }
  EditorFixture empty("");
  EXPECT_FALSE(empty.editor.select_all());
}

TEST(VantrelEditor, InvalidationWithdrawsReadProgressAndResetsTheAnchor) {
  VantrelEditor e;
  e.invalidate_editor_caches();  // read progress off: nothing to tell
  int told_false = 0;
  e.read_progress = std::make_unique<ReadProgress>();
  *e.read_progress->callback.write() = [&](bool reached) { told_false += reached ? 0 : 1; };
  e.invalidate_editor_caches();
  EXPECT_EQ(told_false, 0);  // no completion recorded
  e.read_progress->completed_at = std::chrono::steady_clock::now();
  e.anchor_valid = 1;
  e.anchor_line = 4;
  e.layout_pass.state = LayoutPass::kRunning;
  e.layout_pass.next_line = 9;
  const std::uint64_t before = e.text_revision;
  // The first call withdraws the recorded completion and reports false; the second finds none, so
  // told_false stays at 1 while the revision rises by 2.
  e.invalidate_editor_caches();
  e.invalidate_editor_caches();
  EXPECT_EQ(told_false, 1);
  EXPECT_EQ(e.text_revision, before + 2);
  EXPECT_EQ(e.anchor_valid, 0u);
  EXPECT_EQ(e.anchor_line, 0u);
  EXPECT_EQ(e.layout_pass.state, LayoutPass::kIdle);
  EXPECT_EQ(e.layout_pass.next_line, 0u);
}

TEST(SanitizeInputText, DropsControlsAndTabsAndJoinsLineBreaks) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\tb\r\nc\u0085", "ab\nc"}, {"a\r\rb", "a\n\nb"}, {"a\r\t\nb", "a\nb"}, {"\x7F\u009F\u00A0", "\u00A0"},
      {"x\xFFy", "xy"},            {"\n\n", "\n\n"},
  };
  // CR LF gives one line break, two CRs give two, and a tab dropped between CR and LF does not
  // part them. The invalid 0xFF is dropped here, not replaced as in HTML mode.
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(sanitize_input_text(in), want);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
