// A Japanese sentence with 、 and 。 in a real window under a display of the
// run's own: every glyph's ink lies where the same text shaped with the
// Japanese face puts that glyph, so no punctuation mark is drawn as the
// missing-glyph box of the sans face the text is set in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/glyph_raster.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_theme/theme.h"
#include "vantrel_app/overlay_window/tests/window_run.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_text {
namespace {
// The test programs are built from merged sources: these names stay apart.
namespace punctuation_run {

namespace vc = vantrel_controller;
namespace vg = vantrel_glyph;
namespace app = vantrel_app::runtime;
using vantrel_app::testing::WindowImage;

// "kyou wa, hare desu." with U+3001 and U+3002.
const std::string kSentence =
    "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\xE3\x81\xAF\xE3\x80\x81"
    "\xE3\x81\xAF\xE3\x82\x8C\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82";
constexpr float kFontSize = 40.0f;

struct Seen {
  std::string title = "tavik punctuation run " + std::to_string(::getpid());
  std::optional<WindowImage> image;
  float scale = 0.0f;
  int frames_shown = 0;
  vantrel_app::testing::StepDeadline step;
};

class SentenceHost : public vantrel_overlay::window::testing::ScriptedHost {
 public:
  explicit SentenceHost(Seen& seen) : ScriptedHost(seen.title), m_seen(seen) {}
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{1, 1, 1}));
    auto text = std::make_unique<VantrelText>(kSentence);
    text->font_size = kFontSize;
    text->line_height = 56.0f;
    text->colour = vantrel_theme::pack_rgba(0, 0, 0);
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 1.8f, 0.5f}, {}, std::move(text));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle*, const app::HostFrameInput&) override {
    vantrel_app::runtime_request_frame();
    const std::string& window = find_window();
    if (window.empty()) {
      if (m_seen.step.passed()) close_window();
      return {};
    }
    // What a frame drew reaches the screen a few frames later.
    if (++m_seen.frames_shown < 10) return {};
    m_seen.scale = vc::controller_viewport(c).scale;
    m_seen.image = vantrel_app::testing::window_image(window, std::string(TAVIK_BINARY_DIR) + "/punctuation_run.png");
    // Drawn once the white page shows with dark text on it: a window whose
    // renderer is still starting (its programs compiling on a slow machine)
    // is black all over.
    const auto has = [&](auto pixel_test) {
      return m_seen.image && std::any_of(m_seen.image->pixels.begin(), m_seen.image->pixels.end(), pixel_test);
    };
    const bool inked = has([](const auto& p) { return p[0] < 64; }) && has([](const auto& p) { return p[0] > 240; });
    if (inked || m_seen.step.passed()) close_window();
    return {};
  }

 private:
  Seen& m_seen;
};

// A pixel at least a fifth of the way from the white ground to the black text.
bool ink(const WindowImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  const auto& p = image.at(x, y);
  return p[0] + p[1] + p[2] < 3 * 204;
}

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half open
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The smallest box holding every inked pixel of `within`.
Box ink_bounds(const WindowImage& image, const Box& within) {
  Box b{within.x1, within.y1, within.x0, within.y0};
  for (int y = within.y0; y < within.y1; ++y) {
    for (int x = within.x0; x < within.x1; ++x) {
      if (!ink(image, x, y)) continue;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    }
  }
  return b;
}

// The same for a glyph's coverage, from the pen at (`pen_x`, `baseline`).
Box coverage_bounds(const vg::GlyphRaster& g, int pen_x, int baseline) {
  Box b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (std::uint32_t y = 0; g.mask && y < g.height; ++y) {
    for (std::uint32_t x = 0; x < g.width; ++x) {
      if ((*g.mask)[y * g.width + x] < 51) continue;
      const int px = pen_x + g.left + int(x), py = baseline + g.top + int(y);
      b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px + 1), std::max(b.y1, py + 1)};
    }
  }
  return b;
}

TEST(PunctuationWindowRun, AJapaneseSentenceDrawsItsPunctuationWithTheKanaFace) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
  Seen seen;
  const auto status = vantrel_overlay::window::testing::run_window([&] { return std::make_unique<SentenceHost>(seen); });
  if (!status) GTEST_SKIP() << "Xvfb could not start a display of its own";
  EXPECT_EQ(*status, 0);
  ASSERT_TRUE(seen.image) << "the window was never captured";
  const WindowImage& image = *seen.image;

  // The same sentence, shaped and drawn with the Japanese face alone.
  static auto engine = vg::font_registry_load_builtin();
  const float font_px = text_px(kFontSize, seen.scale);
  const auto expected = vg::shape_run_single_face(*engine, vg::BuiltinFont::Japanese, vg::FontWeight::Normal, font_px,
                                                  kSentence, 0);
  ASSERT_EQ(expected.size(), 10u);
  const auto raster = [&](vg::BuiltinFont font, std::uint32_t glyph) {
    vg::VantrelGlyphRasterKey key;
    key.glyph_id = glyph;
    key.size_quarter_px = std::uint16_t(font_px * 4.0f);
    key.font = font;
    return vg::glyph_rasterize(*engine, key);
  };
  std::vector<std::shared_ptr<const vg::GlyphRaster>> glyphs;
  for (const auto& g : expected) glyphs.push_back(raster(vg::BuiltinFont::Japanese, g.glyph_id));

  // The run's origin: its first ink column and top ink row, less the first
  // glyph's offset and the tallest glyph's rise above the baseline.
  // Only the text's own box is searched: the window's edge is drawn too.
  const Box text_box{int(image.width * 0.05f) + 2, int(image.height * 0.375f) + 2, int(image.width * 0.95f) - 2,
                     int(image.height * 0.625f) - 2};
  const Box all = ink_bounds(image, text_box);
  ASSERT_FALSE(all.empty()) << "no text reached the window";
  const Box first = coverage_bounds(*glyphs[0], 0, 0);
  int rise = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) rise = std::max(rise, -coverage_bounds(*glyphs[i], 0, 0).y0);
  const float origin_x = float(all.x0 - first.x0);
  const int baseline = all.y0 + rise;

  // The sentence as the Japanese face draws it, each glyph at its pen.
  std::vector<char> want(std::size_t(image.width) * std::size_t(image.height), 0);  // 1 some ink, 2 solid
  const auto at = [&](int x, int y) -> char& { return want[std::size_t(y) * std::size_t(image.width) + std::size_t(x)]; };
  std::vector<Box> boxes;
  float pen = origin_x;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& g = *glyphs[i];
    const int pen_x = int(std::lround(pen + expected[i].offset_x));
    boxes.push_back(coverage_bounds(g, pen_x, baseline));
    for (std::uint32_t y = 0; g.mask && y < g.height; ++y) {
      for (std::uint32_t x = 0; x < g.width; ++x) {
        const std::uint8_t a = (*g.mask)[y * g.width + x];
        const int px = pen_x + g.left + int(x), py = baseline + g.top + int(y);
        if (a < 51 || px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        at(px, py) = std::max(at(px, py), char(a >= 160 ? 2 : 1));
      }
    }
    pen += expected[i].advance;
  }
  // Placement and smoothing may move an edge by a pixel or two, no more.
  const auto near = [&](int x, int y, const std::function<bool(int, int)>& hit) {
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        if (hit(x + dx, y + dy)) return true;
      }
    }
    return false;
  };
  const auto glyph_at = [&](int x) {
    std::size_t i = 0;
    while (i + 1 < boxes.size() && x >= boxes[i + 1].x0) ++i;
    return i;
  };
  std::vector<int> stray(expected.size(), 0), lost(expected.size(), 0);
  for (int y = text_box.y0; y < text_box.y1; ++y) {
    for (int x = text_box.x0; x < text_box.x1; ++x) {
      const bool drawn = ink(image, x, y);
      const char wanted = at(x, y);
      const auto in_want = [&](int u, int v) {
        return u >= 0 && v >= 0 && u < image.width && v < image.height && at(u, v) != 0;
      };
      if (drawn && !near(x, y, in_want)) ++stray[glyph_at(x)];
      if (wanted == 2 && !near(x, y, [&](int u, int v) { return ink(image, u, v); })) ++lost[glyph_at(x)];
    }
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stray[i], 0) << "ink where the Japanese face draws none, at glyph " << i;
    EXPECT_EQ(lost[i], 0) << "no ink where the Japanese face draws glyph " << i;
  }

  // The check can tell: the sans face's missing glyph is no punctuation mark.
  const Box missing = coverage_bounds(*raster(vg::BuiltinFont::SansRegular, 0), 0, 0);
  for (std::size_t i : {std::size_t(4), std::size_t(9)}) {
    const Box mark = coverage_bounds(*glyphs[i], 0, 0);
    EXPECT_GT(std::abs(missing.y0 - mark.y0) + std::abs(missing.x1 - missing.x0 - (mark.x1 - mark.x0)), 6);
  }
}

}  // namespace punctuation_run
}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_text
