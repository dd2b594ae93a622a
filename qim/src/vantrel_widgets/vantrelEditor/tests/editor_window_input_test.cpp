// Editors in a real window under the test display, driven from outside with
// xdotool: the pointer shape over an address, text and a document, a drag across a line and Ctrl+C put it on the clipboard, a click on
// an address reaches the link opener, typed keys reach the text, and Ctrl+A,
// Ctrl+C in a read-only document copy its whole text.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_window_host.h"
#include "vantrel_widgets/vantrelEditor/tests/shown_cursor.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "vantrel_widgets/vantrelTextInput/text_clipboard.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;

constexpr int kWidth = 640, kHeight = 480;
// A Rect holds its centre and size in window coordinates from -1 to 1, so this editor spans x from
// -0.98 to -0.02 and the document 0.02 to 0.98. They do not overlap, so a pointer aimed at one is
// never over the other.
const Rect kPlainRect{-0.5f, 0.0f, 0.96f, 1.9f};
const Rect kHtmlRect{0.5f, 0.0f, 0.96f, 1.9f};
constexpr const char* kPlainText = "first line\nsee https://example.org/x here\nthird";

// Records each target in order and launches nothing, so the test can demand exactly one opening of
// one address.
struct Opened final : LinkOpener {
  std::vector<std::string> targets;
  bool open(const std::string& target) override {
    targets.push_back(target);
    return true;
  }
};

// Apart from Start and Done, a phase names what was sent last: frame() reads the outcome of that
// step on a later look, then sends the next.
enum class Phase { Start, OverLink, OverText, OverDocument, Dragged, Copied, Clicked, Typed, Document, Done };


// Owned by the test and written by the host through a reference, so the results outlast the
// window. The process id in the title keeps the search by title from finding another run's window.
struct Seen {
  std::string title = "tavik editor input " + std::to_string(::getpid());
  std::shared_ptr<Opened> opened = std::make_shared<Opened>();
  std::optional<std::string> dragged_copy, document_copy;
  std::string typed_text, document_text;
  std::optional<CursorLook> link_cursor, text_cursor, document_cursor;
  Phase phase = Phase::Start;
};

// Turns window coordinates into the "x y" pixels xdotool takes, with y flipped because pixels
// count downwards: (0.5, 0) gives "480 240".
std::string px_of(float x, float y) {
  return std::to_string(static_cast<int>((x + 1) / 2 * kWidth)) + " " +
         std::to_string(static_cast<int>((1 - y) / 2 * kHeight));
}

class InputHost : public EditorWindowHost {
 public:
  explicit InputHost(Seen& seen) : EditorWindowHost(seen.title, kWidth, kHeight), m_seen(seen) {}
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
    auto plain = std::make_unique<VantrelEditor>();
    plain->rope = TextRope(kPlainText);
    plain->link_opener = m_seen.opened;
    m_plain = vc::controller_insert_widget(c, std::nullopt, kPlainRect, {}, std::move(plain));
    auto html = std::make_unique<VantrelEditor>();
    html->set_html("<h1>Terms</h1><p>Read <a href='https://example.org'>the licence</a> first.</p>");
    m_html = vc::controller_insert_widget(c, std::nullopt, kHtmlRect, {}, std::move(html));
  }

  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle*, const app::HostFrameInput&) override {
    auto* plain = vc::controller_widget_as<VantrelEditor>(c, m_plain);
    auto* html = vc::controller_widget_as<VantrelEditor>(c, m_html);
    // time_to_look comes first because it also asks for the next frame and finds the window. With
    // 3, at least 750 ms pass between two steps, time for the editor to act on the input and
    // repaint.
    if (!time_to_look(3) || !plain || !html) return {};
    const LayoutContext ctx{static_cast<float>(kWidth), static_cast<float>(kHeight), 1};
    const ContentGeometry geo = content_geometry(*plain, kPlainRect, ctx);
    // The window point `x` px into row `row` of the plain editor.
    auto row_at = [&](float x, int row) {
      // Rows are 20 px high and the point is the middle of one: row 1 lies 30 px below the top of
      // the text, which is 0.125 in window coordinates.
      return px_of(geo.text.min_x() + x * 2.0f / kWidth, geo.text.max_y() - (20.0f * row + 10.0f) * 2.0f / kHeight);
    };
    const std::string w = " --window " + m_window + " ";
    // Blocks this frame until xdotool ends, its sleeps included. With --window, mousemove counts
    // from the window's own corner, as px_of does.
    auto xdotool = [&](const std::string& args) { std::system(("xdotool " + args).c_str()); };
    // Far right of the short lines' ends, so a drag to here takes the whole row and a click here
    // puts the caret after its last character.
    const float right = rect_width_px(geo.text, ctx) - 4.0f;
    const float link_x = plain->engine().line_width("see https://", 15, 20, plain->monospace != 0);
    switch (m_seen.phase) {
      case Phase::Start:
        xdotool("mousemove" + w + row_at(link_x, 1));
        m_seen.phase = Phase::OverLink;
        break;
      case Phase::OverLink:
        m_seen.link_cursor = shown_cursor();
        xdotool("mousemove" + w + row_at(4, 0));
        m_seen.phase = Phase::OverText;
        break;
      case Phase::OverText:
        m_seen.text_cursor = shown_cursor();
        xdotool("mousemove" + w + px_of(kHtmlRect.x, kHtmlRect.y));
        m_seen.phase = Phase::OverDocument;
        break;
      case Phase::OverDocument:
        m_seen.document_cursor = shown_cursor();
        // Pressed at the first character, moved in two steps and let go past the end; the pauses
        // let the editor see a drag and not one jump.
        xdotool("mousemove" + w + row_at(1, 0) + " mousedown 1 sleep 0.1 mousemove" + w + row_at(right / 2, 0) +
                " sleep 0.1 mousemove" + w + row_at(right, 0) + " sleep 0.1 mouseup 1");
        m_seen.phase = Phase::Dragged;
        break;
      case Phase::Dragged:
        xdotool("key" + w + "ctrl+c");
        m_seen.phase = Phase::Copied;
        break;
      case Phase::Copied: {
        m_seen.dragged_copy = vantrel_text_input::clipboard_get_text();
        xdotool("mousemove" + w + row_at(link_x, 1) + " click --delay 0 1");
        m_seen.phase = Phase::Clicked;
        break;
      }
      case Phase::Clicked:
        // The click puts the caret at the end of "third", and the pause lets it land before the
        // keys arrive, hence "thirdXY".
        xdotool("mousemove" + w + row_at(right, 2) + " click --delay 0 1 sleep 0.2 type" + w + "XY");
        m_seen.phase = Phase::Typed;
        break;
      case Phase::Typed:
        m_seen.typed_text = plain->plain_text();
        // The click moves the focus to the document first; otherwise Ctrl+A and Ctrl+C would act
        // on the plain editor.
        xdotool("mousemove" + w + px_of(kHtmlRect.x, kHtmlRect.y) + " click --delay 0 1 sleep 0.2 key" + w +
                "ctrl+a sleep 0.1 key" + w + "ctrl+c");
        m_seen.phase = Phase::Document;
        break;
      case Phase::Document:
        m_seen.document_copy = vantrel_text_input::clipboard_get_text();
        m_seen.document_text = html->plain_text();
        m_seen.phase = Phase::Done;
        close_window();
        break;
      default: break;
    }
    return {};
  }

 private:
  Seen& m_seen;
  WidgetId m_plain = 0, m_html = 0;
};

TEST(EditorWindowRunInput, PointerShapesDragCopyLinkTypingAndDocumentCopy) {
  Seen seen;
  const auto run = run_editor_window([&] { return std::make_unique<InputHost>(seen); });
  if (!run.status) GTEST_SKIP() << run.skipped;
  EXPECT_EQ(*run.status, 0);
  // Stops here if the window closed early, before the optionals below are dereferenced.
  ASSERT_EQ(seen.phase, Phase::Done);
  ASSERT_TRUE(seen.link_cursor && seen.text_cursor && seen.document_cursor);
  EXPECT_NE(*seen.link_cursor, *seen.text_cursor) << "a hand over the address, a text beam beside it";
  EXPECT_NE(*seen.link_cursor, *seen.document_cursor);
  EXPECT_NE(*seen.text_cursor, *seen.document_cursor) << "an arrow over a read-only document";
  EXPECT_EQ(seen.dragged_copy, "first line");
  // Comparing the whole list also shows that hovering, dragging and the other clicks opened
  // nothing.
  EXPECT_EQ(seen.opened->targets, std::vector<std::string>{"https://example.org/x"});
  EXPECT_EQ(seen.typed_text, "first line\nsee https://example.org/x here\nthirdXY");
  // Without this an empty document and an empty copy would agree and pass.
  EXPECT_FALSE(seen.document_text.empty());
  EXPECT_EQ(seen.document_copy, seen.document_text);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
