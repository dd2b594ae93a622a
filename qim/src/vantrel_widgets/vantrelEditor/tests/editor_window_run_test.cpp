// Editors in a real window under the test display: an HTML document with a
// bold heading, list markers, a link and a bordered rounded box, and plain
// text with the line-number gutter and a selection, in both focus states and
// both caret phases. Each look is kept as a PNG beside the test for the eye.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelEditor/content_geometry.h"
#include "vantrel_widgets/vantrelEditor/html_layout_view.h"
#include "vantrel_widgets/vantrelEditor/tests/editor_window_host.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;
using vantrel_app::testing::window_pixel;
using Pixel = std::optional<std::array<int, 3>>;

constexpr int kWidth = 640, kHeight = 480;
const Rect kHtmlRect{-0.5f, 0.0f, 0.96f, 1.9f};
const Rect kPlainRect{0.5f, 0.0f, 0.96f, 1.9f};

// The box has a 3 px border and 12 px of padding, which leaves a band of plain background where
// frame() can sample the fill without meeting border or letters.
constexpr const char* kDocument =
    "<style>.box { background: #ffe08a; border: 3px solid #c04000; border-radius: 10px; padding: 12px; margin: 8px }"
    "</style><body><h1>Terms of use</h1><ul><li>first point</li><li>second point</li></ul>"
    "<ol><li>numbered</li></ol><p>Read <a href='https://example.org'>the licence</a>.</p>"
    "<div class=box>A boxed note</div></body>";

// Sum of the channels, 0 to 765. A pixel that could not be read gives -1, darker than any real
// one, so the waits for a light background below go on waiting.
int brightness(const Pixel& p) { return p ? (*p)[0] + (*p)[1] + (*p)[2] : -1; }

// The darkest of four pixels right of `at`: a caret two pixels wide lands on one or two of them.
template <typename Shot>
Pixel darkest_near(const Shot& shot, const char* name, std::pair<int, int> at) {
  // Unreadable pixels are passed over; the result is empty only when all four are.
  Pixel best = shot(name, at);
  for (int dx = 1; dx < 4; ++dx) {
    const Pixel p = shot(name, std::pair{at.first + dx, at.second});
    if (p && (!best || brightness(p) < brightness(best))) best = p;
  }
  return best;
}

enum class Phase { Start, Unfocused, Focused, CaretShown, CaretHidden, Done };

// Filled by the host through a reference and checked by the test after the run, when the host and
// its editors may be gone.
struct Seen {
  std::string title = "tavik editor run " + std::to_string(::getpid());
  Pixel background, gutter, box, selection_unfocused, selection_focused, caret_on, caret_off;
  // The darkest pixel of the underline band below a letter of the link, and below a letter of plain text.
  Pixel under_link, under_plain;
  Phase phase = Phase::Start;
};

// Window coordinates run from -1 to 1 with y upwards, pixels from the top left: (0, 0.5) gives
// (320, 120).
std::pair<int, int> to_px(float x, float y) {
  return {static_cast<int>((x + 1) / 2 * kWidth), static_cast<int>((1 - y) / 2 * kHeight)};
}

class EditorHost : public EditorWindowHost {
 public:
  explicit EditorHost(Seen& seen) : EditorWindowHost(seen.title, kWidth, kHeight), m_seen(seen) {}
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
    auto html = std::make_unique<VantrelEditor>();
    html->set_html(kDocument);
    html->soft_wrap = 1;
    html->show_gutter = 0;
    m_html = vc::controller_insert_widget(c, std::nullopt, kHtmlRect, {}, std::move(html));
    auto plain = std::make_unique<VantrelEditor>();
    plain->rope = TextRope("first line\nsel:            :end\nthird\nfourth");
    // The first line and its newline take 11 bytes and "sel:" four more, so 15 to 25 covers
    // nothing but spaces and a pixel sampled there shows the selection's fill, not a letter.
    plain->selection_active = 1;
    plain->selection_anchor = 15;
    plain->cursor = 25;
    // The caret's phase follows a clock the run sets, so each look sees the phase it asked for.
    plain->clock = [this] { return m_time; };
    // Starts the caret's blink at the present reading of the run's clock; frame() does the same
    // again when it needs the caret shown.
    plain->caret_epoch = m_time;
    m_plain = vc::controller_insert_widget(c, std::nullopt, kPlainRect, {}, std::move(plain));
  }

  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle*, const app::HostFrameInput&) override {
    auto* plain = vc::controller_widget_as<VantrelEditor>(c, m_plain);
    auto* html = vc::controller_widget_as<VantrelEditor>(c, m_html);
    // Each change gets a few looks' time to reach the screen under the software renderer.
    if (!time_to_look(m_seen.phase == Phase::Start ? 1 : 3) || !plain || !html) return {};
    const LayoutContext ctx{static_cast<float>(kWidth), static_cast<float>(kHeight), 1};
    const ContentGeometry plain_geo = content_geometry(*plain, kPlainRect, ctx);
    // A point in the selected spaces of line 2, and where the caret stands on line 1 once the selection goes.
    const float row = 40.0f / kHeight;
    // 80 px into the text and 30 px down, the middle of the second row.
    const auto in_selection = to_px(plain_geo.text.min_x() + 0.25f, plain_geo.text.max_y() - row * 1.5f);
    // Half a pixel right of the text's left edge, in the middle of the first row; darkest_near
    // looks on from there.
    const auto at_caret = to_px(plain_geo.text.min_x() + 1.0f / kWidth, plain_geo.text.max_y() - row * 0.5f);
    auto shot = [&](const char* name, std::optional<std::pair<int, int>> at) {
      return window_pixel(m_window, at, std::string(TAVIK_BINARY_DIR) + "/editor-" + name + ".png");
    };
    // Each phase samples what the former one set up, then changes the editor for the next. A
    // sample taken in the same look as the change would still show the old picture.
    switch (m_seen.phase) {
      case Phase::Start: {
        // About 6 px from the right edge and 12 px above the bottom, far from the four short
        // lines, so only the background is there.
        m_seen.background = shot("start", to_px(plain_geo.text.max_x() - 0.02f, plain_geo.text.min_y() + 0.05f));
        // Leaving the switch here keeps the phase at Start, so the whole step is tried again on
        // the next look; an unreadable pixel counts as -1 and waits as well.
        if (brightness(m_seen.background) < 600) break;  // the first frame is on its way
        // The middle of the gutter near its bottom, below the labels of the four lines.
        m_seen.gutter = window_pixel(m_window, to_px(plain_geo.gutter.x, plain_geo.gutter.min_y() + 0.05f));
        // Taken once, so the box and the underline are sought in the same layout. If there is none
        // yet the phase still moves on, and the test's asserts on the empty samples fail.
        const auto snapshot = *html->html_layout.read();
        const ContentGeometry html_geo = content_geometry(*html, kHtmlRect, ctx);
        if (snapshot) {
          for (const PlacedBox& b : snapshot->boxes) {
            // Only the boxed note is given a background by the document's style; boxes without one
            // have no fill to sample.
            if (!b.style.background) continue;
            // 6 px in from the box's left and top is past the 3 px border and still inside the 12
            // px padding. The 10 px corner does not cut it off either: its centre is at (10, 10),
            // under 6 px away. Layout positions count from the document's top, so scroll_y is
            // taken off.
            m_seen.box = window_pixel(
                m_window, to_px(html_geo.text.min_x() + (b.left + 6) * 2 / kWidth,
                                html_geo.text.max_y() - (b.top + 6 - html->scroll_y) * 2 / kHeight));
          }
        }
        if (snapshot) look_under_link(*html, *snapshot, html_geo);
        m_seen.selection_unfocused = shot("html-and-unfocused-selection", in_selection);
        // Must follow the unfocused shot above. The editor is changed directly, so the controller
        // is told to repaint it.
        plain->set_focused(true);
        vc::controller_invalidate(c, m_plain);
        m_seen.phase = Phase::Focused;
        break;
      }
      case Phase::Focused:
        m_seen.selection_focused = shot("focused-selection", in_selection);
        // The caret does not blink while a selection is active, so the selection goes first.
        // Cursor 0 puts the caret at the start of the first row, where at_caret points, and the
        // new epoch starts it in its shown phase.
        plain->selection_active = 0;
        plain->cursor = 0;
        plain->caret_epoch = m_time;
        vc::controller_invalidate(c, m_plain);
        m_seen.phase = Phase::CaretShown;
        break;
      case Phase::CaretShown:
        m_seen.caret_on = darkest_near(shot, "caret-shown", at_caret);
        // The caret changes phase every 530 ms, so 700 ms after the epoch falls in the hidden
        // phase, which lasts until 1060. The epoch stays as it was; only the clock moves.
        m_time += std::chrono::milliseconds(700);
        vc::controller_invalidate(c, m_plain);
        m_seen.phase = Phase::CaretHidden;
        break;
      case Phase::CaretHidden:
        m_seen.caret_off = darkest_near(shot, "caret-hidden", at_caret);
        m_seen.phase = Phase::Done;
        close_window();
        break;
      default: break;
    }
    return {};
  }

 private:
  // Samples the rows an underline covers (the last three of the text row) below the second
  // letter of "licence" in the link and below the "e" of "Read" in the same paragraph.
  void look_under_link(VantrelEditor& html, const HtmlLayoutSnapshot& snapshot, const ContentGeometry& geo) {
    // Both words must be in one paragraph, so that the two samples differ by the link and not by
    // the style of the text around them.
    for (const PlacedParagraph& p : snapshot.paragraphs) {
      const std::string& text = p.paragraph->text;
      const std::size_t link = text.find("licence"), plain = text.find("Read");
      if (link == std::string::npos || plain == std::string::npos) continue;
      // Laid out again with the editor's engine to get glyph positions; these are relative to the
      // paragraph, so p.x and p.y are added below.
      const vantrel_glyph::TextLayout layout = paragraph_layout(html.engine(), p);
      auto darkest_below = [&](std::size_t byte) -> Pixel {
        for (const vantrel_glyph::TextLine& line : layout.lines) {
          for (std::uint64_t g = line.glyph_start; g < line.glyph_end; ++g) {
            const vantrel_glyph::GlyphPlacement& glyph = layout.glyphs[g];
            // Glyphs are found by the byte their text starts at, not by their index, as the two
            // need not agree.
            if (glyph.text_start != byte) continue;
            // The middle of the glyph's advance.
            const float x = p.x + line.x_offset + glyph.x + glyph.advance * 0.5f;
            Pixel best;
            // Centres of the last three pixel rows: for a row ending at 20 these are 17.5, 18.5
            // and 19.5. The darkest counts, so the underline may lie on any of them.
            for (float dy : {3.0f, 2.0f, 1.0f}) {
              const float y = p.y + line.top + line.height - dy + 0.5f;
              const Pixel at = window_pixel(m_window, to_px(geo.text.min_x() + x * 2 / kWidth,
                                                            geo.text.max_y() - (y - html.scroll_y) * 2 / kHeight));
              if (at && (!best || brightness(at) < brightness(best))) best = at;
            }
            return best;
          }
        }
        // No glyph starts at that byte; the empty sample fails the test's assert.
        return std::nullopt;
      };
      // The letters sampled are "i" and "e". Neither reaches below the baseline, so a dark pixel
      // under them is the underline and not part of a letter.
      m_seen.under_link = darkest_below(link + 1);
      m_seen.under_plain = darkest_below(plain + 1);
    }
  }

  Seen& m_seen;
  WidgetId m_html = 0, m_plain = 0;
  Instant m_time{std::chrono::hours(1)};
};

TEST(EditorWindowRun, PaintsDocumentsGutterSelectionAndCaret) {
  Seen seen;
  const auto run = run_editor_window([&] { return std::make_unique<EditorHost>(seen); });
  // No status means the run did not take place, for which the test is skipped with the reason
  // given.
  if (!run.status) GTEST_SKIP() << run.skipped;
  EXPECT_EQ(*run.status, 0);
  ASSERT_EQ(seen.phase, Phase::Done);
  EXPECT_LT(brightness(seen.gutter), brightness(seen.background) - 20) << "the gutter is darker than the text area";
  ASSERT_TRUE(seen.box);
  // The fill #ffe08a has red 255 and blue 138, a difference of 117, well over the 60 asked for; a
  // grey or white pixel has none.
  EXPECT_GT((*seen.box)[0], (*seen.box)[2] + 60) << "the boxed note shows its warm background";
  ASSERT_TRUE(seen.under_link && seen.under_plain);
  EXPECT_LT(brightness(seen.under_link), brightness(seen.under_plain) - 150) << "the link is underlined, plain text not";
  // The lambda below dereferences both samples without asking.
  ASSERT_TRUE(seen.selection_focused && seen.selection_unfocused);
  const auto blue = [](const Pixel& p) { return (*p)[2] - (*p)[0]; };
  EXPECT_GT(blue(seen.selection_focused), blue(seen.selection_unfocused) + 10)
      << "the focused selection takes the accent colour";
  EXPECT_LT(brightness(seen.caret_on), brightness(seen.caret_off) - 60) << "the caret blinks";
}

// Strongly red pixels in a box of the window [left, right) x [top, bottom), from one xwd dump.
int red_pixels(const std::string& window, int left, int top, int right, int bottom) {
  const std::string path = "/tmp/tavik-editor-styled-" + std::to_string(::getpid()) + ".xwd";
  if (std::system(("xwd -silent -id " + window + " > " + path).c_str()) != 0) return -1;
  std::ifstream in(path, std::ios::binary);
  const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  if (d.size() < 100) return -1;
  // The header's numbers are big-endian. Each byte goes through uint8 first, since a signed char
  // of 0x80 or more would otherwise spread ones over the higher bits.
  auto be32 = [&](std::size_t o) {
    return (std::uint32_t(std::uint8_t(d[o])) << 24) | (std::uint32_t(std::uint8_t(d[o + 1])) << 16) |
           (std::uint32_t(std::uint8_t(d[o + 2])) << 8) | std::uint32_t(std::uint8_t(d[o + 3]));
  };
  // In the xwd format the header's own size stands at byte 0, the length of a pixel row at 48 and
  // the number of colour entries at 76; the entries, 12 bytes each, lie between header and pixels.
  // A header of 108 bytes with 256 entries puts the first pixel at 3180.
  const std::size_t pixels = std::size_t(be32(0)) + std::size_t(be32(76)) * 12, line = be32(48);
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::size_t at = pixels + std::size_t(y) * line + std::size_t(x) * 4;
      if (at + 4 > d.size()) return -1;
      // Reads four bytes a pixel, stored blue, green, red.
      const int r = std::uint8_t(d[at + 2]), g = std::uint8_t(d[at + 1]), b = std::uint8_t(d[at]);
      // The highlighter's 230, 0, 0 counts, while grey text cannot, as its three channels are
      // equal. Edge pixels blended half with white have green near 127 and are left out.
      if (r > 150 && g < 90 && b < 90) ++count;
    }
  }
  return count;
}

const Rect kStyledRect{0.0f, 0.0f, 1.9f, 1.9f};

// The counts start at -1, so a run that never measured differs from one that found no red.
struct StyledSeen {
  std::string title = "tavik editor styled run " + std::to_string(::getpid());
  int red_in_styled_row = -1, red_in_plain_row = -1;
  bool done = false;
};

// A plain editor whose highlighter paints its first line's words red and bold; the second line stays plain.
class StyledHost : public EditorWindowHost {
 public:
  explicit StyledHost(StyledSeen& seen) : EditorWindowHost(seen.title, kWidth, kHeight), m_seen(seen) {}
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
    auto editor = std::make_unique<VantrelEditor>();
    editor->rope = TextRope("styled words here\nplain words here");
    editor->show_gutter = 0;
    editor->soft_wrap = 1;
    // With rows of 40 px, frame() can take the first line as the 40 px below the text's top and
    // the second as the next 40.
    editor->font_size = 30;
    editor->line_height = 40;
    editor->set_highlighter(std::make_shared<const Highlighter>([](std::string_view line) {
      std::vector<vantrel_glyph::TextSpan> spans;
      if (line.starts_with("styled")) {
        vantrel_glyph::TextSpan span;
        span.end = line.size();
        span.weight = vantrel_glyph::FontWeight::Bold;
        span.color = vantrel_glyph::Rgba8{230, 0, 0, 255};
        spans.push_back(span);
      }
      return spans;
    }));
    m_editor = vc::controller_insert_widget(c, std::nullopt, kStyledRect, {}, std::move(editor));
  }

  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle*, const app::HostFrameInput&) override {
    auto* editor = vc::controller_widget_as<VantrelEditor>(c, m_editor);
    // done is asked first, so frames that still come while the window closes neither ask for more
    // frames nor measure again.
    if (m_seen.done || !time_to_look(2) || !editor) return {};
    const LayoutContext ctx{static_cast<float>(kWidth), static_cast<float>(kHeight), 1};
    const ContentGeometry geo = content_geometry(*editor, kStyledRect, ctx);
    const auto [left, top] = to_px(geo.text.min_x(), geo.text.max_y());
    // 200 px down is below both rows, which end at 80, so a light pixel here means the editor has
    // been painted.
    const Pixel below = window_pixel(m_window, std::pair{left + 300, top + 200},
                                     std::string(TAVIK_BINARY_DIR) + "/editor-styled-line.png");
    if (brightness(below) < 600) return {};  // the first frame is on its way
    m_seen.red_in_styled_row = red_pixels(m_window, left, top, left + 400, top + 40);
    m_seen.red_in_plain_row = red_pixels(m_window, left, top + 40, left + 400, top + 80);
    m_seen.done = true;
    close_window();
    return {};
  }

 private:
  StyledSeen& m_seen;
  WidgetId m_editor = 0;
};

TEST(EditorWindowRun, HighlightedWordsShowInTheirColour) {
  StyledSeen seen;
  const auto run = run_editor_window([&] { return std::make_unique<StyledHost>(seen); });
  if (!run.status) GTEST_SKIP() << run.skipped;
  EXPECT_EQ(*run.status, 0);
  ASSERT_TRUE(seen.done);
  EXPECT_GT(seen.red_in_styled_row, 40) << "the styled line is drawn in its red";
  // Exact on purpose: red spilling over from the styled line, or the -1 of a failed dump, fails
  // here.
  EXPECT_EQ(seen.red_in_plain_row, 0) << "the plain line keeps the text colour";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_editor
