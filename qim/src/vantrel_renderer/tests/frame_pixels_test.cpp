// A whole frame on the OpenGL backend: a fixture scene read back from the
// surface's frame texture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include <fstream>
#include <optional>
#include <string>

#include "gpu/gpu.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"
#include "vantrel_renderer/soft/soft_instance.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"

namespace qim::vantrel_renderer {
namespace {

constexpr std::uint32_t kW = 64, kH = 48;
using Pixel = std::array<int, 4>;
using testing::pixel_rgb;

struct GlFrame : testing::GlSceneFrame {
  GlFrame() : GlSceneFrame(kW, kH) {}
};

Pixel at(const std::vector<std::uint8_t>& px, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * kW + x) * 4;
  return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

void expect_near(Pixel got, Pixel want, int tolerance = 3) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

std::shared_ptr<const PreparedItems> fixture_scene() {
  const testing::Surface s{kW, kH};
  auto items = std::make_shared<PreparedItems>();
  auto mesh = std::make_shared<SceneMesh>();
  const Vec4 blue{0, 0, 1, 1};
  mesh->vertices = {{{-1, -1}, blue, {}, {}}, {{-0.5f, -1}, blue, {}, {}}, {{-1, -0.5f}, blue, {}, {}}};
  mesh->indices = {0, 1, 2};
  items->push_back(testing::item(1, {}, {}, mesh));

  // The shadow's quad reaches past the card by the blur; the casting box is
  // the card, given in pixels from the surface centre.
  ShapeDraw shadow = testing::shape(s, {12, 0, 48, 32}, {0, 0, 0, 0});
  shadow.pixel_rect = {20.0f - kW / 2, 8.0f - kH / 2, 40.0f - kW / 2, 24.0f - kH / 2};
  shadow.radius = {4, 4, 4, 4};
  shadow.shadow_color = {0, 0, 0, 0.6f};
  shadow.shadow_sigma_spread = {2, 0};
  ShapeDraw card = testing::shape(s, {20, 8, 40, 24}, {1, 0, 0, 1});
  card.radius = {4, 4, 4, 4};
  card.border = {0, 0, 1, 1};
  card.border_width = 2;
  items->push_back(testing::item(2, {shadow, card}));

  items->push_back(testing::item(3, {}, {testing::image_draw(s, {44, 30, 56, 42}, testing::solid_image(77, 4, 4, {0, 255, 0, 255}))}));
  return items;
}

/// The fixture with a line of text added under the card.
std::shared_ptr<const PreparedItems> fixture_scene_with_text() {
  const testing::Surface s{kW, kH};
  auto items = std::make_shared<PreparedItems>(*fixture_scene());
  TextDraw t;
  t.text = std::make_shared<const std::string>("Ag");
  t.position = s.centre(22, 26, 22, 26);
  t.size = s.size(0, 0, 20, 16);
  t.font_size = 12;
  t.line_height = 14;
  t.colour = 0xff000000u;
  RenderItem text = testing::item(4);
  text.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
  items->push_back(text);
  return items;
}

std::string golden_path() { return std::string(TAVIK_SOURCE_DIR) + "/qim/src/vantrel_renderer/tests/golden/fixture_scene.rgba"; }

/// Raw RGBA rows behind a one-line header "qim-rgba <width> <height>".
std::optional<std::vector<std::uint8_t>> read_golden() {
  std::ifstream in(golden_path(), std::ios::binary);
  std::string magic;
  std::uint32_t w = 0, h = 0;
  if (!(in >> magic >> w >> h) || magic != "qim-rgba" || w != kW || h != kH) return std::nullopt;
  in.get();
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4);
  if (!in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()))) return std::nullopt;
  return px;
}

TEST(FramePixels, FixtureSceneDrawsMeshCardShadowAndImageWhereTheyBelong) {
  GlFrame f;
  ASSERT_TRUE(f.context) << f.context.error().message;
  auto report = renderer_render_frame(*f.context->renderer, testing::request(fixture_scene(), kW, kH));
  ASSERT_EQ(std::get<RenderFrameReport>(report).outcome, FrameOutcome::Presented);
  ASSERT_FALSE(f.health->lost_reason()) << f.health->lost_reason()->message;
  auto px = f.pixels();
  expect_near(at(px, 60, 2), {255, 255, 255, 255});  // clear colour
  expect_near(at(px, 2, 45), {0, 0, 255, 255});      // mesh
  expect_near(at(px, 30, 16), {255, 0, 0, 255});     // card fill
  expect_near(at(px, 21, 16), {0, 0, 255, 255});
  expect_near(at(px, 50, 36), {0, 255, 0, 255});     // image
  const Pixel below = at(px, 30, 25);                // shadow just under the card
  EXPECT_LT(below[0], 245);
  EXPECT_GT(below[0], 80);
  EXPECT_EQ(below[0], below[1]);
  EXPECT_EQ(below[1], below[2]);
  const Pixel corner = at(px, 20, 8);  // rounded corner: outside the card, only shadow over white
  EXPECT_EQ(corner[0], corner[2]);
}

TEST(FramePixels, FixtureSceneWithTextMatchesItsGoldenImage) {
  GlFrame f;
  ASSERT_TRUE(f.context);
  renderer_render_frame(*f.context->renderer, testing::request(fixture_scene_with_text(), kW, kH));
  auto px = f.pixels();
  if (std::getenv("QIM_UPDATE_GOLDEN")) {
    std::ofstream out(golden_path(), std::ios::binary);
    out << "qim-rgba " << kW << " " << kH << "\n";
    out.write(reinterpret_cast<const char*>(px.data()), static_cast<std::streamsize>(px.size()));
  }
  auto golden = read_golden();
  ASSERT_TRUE(golden) << "missing golden image; run with QIM_UPDATE_GOLDEN=1 to write it";
  // Small differences from rasteriser rounding are allowed; a moved or
  // missing shape changes far more pixels than this.
  int differing = 0;
  for (std::size_t i = 0; i < px.size(); ++i)
    if (std::abs(static_cast<int>(px[i]) - static_cast<int>((*golden)[i])) > 6) ++differing;
  EXPECT_LE(differing, 12) << "of " << px.size() << " channel values";
}

TEST(FramePixels, TheCpuDeviceDrawsTheFixtureAsTheGpuDoes) {
  // Mesh, shadow, rounded card with a border, image and text: the CPU
  // device that draws a start's first frame shows what the GPU shows, to
  // within the rounding of 8-bit blending.
  GlFrame gpu;
  ASSERT_TRUE(gpu.context);
  testing::GlSceneFrame cpu(kW, kH, soft::create_soft_instance());
  ASSERT_TRUE(cpu.context) << cpu.context.error().message;
  renderer_render_frame(*gpu.context->renderer, testing::request(fixture_scene_with_text(), kW, kH));
  renderer_render_frame(*cpu.context->renderer, testing::request(fixture_scene_with_text(), kW, kH));
  const auto want = gpu.pixels(), got = cpu.pixels();
  ASSERT_EQ(want.size(), got.size());
  int largest = 0, apart = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const int d = std::abs(static_cast<int>(want[i]) - static_cast<int>(got[i]));
    largest = std::max(largest, d);
    apart += d > 1;
  }
  EXPECT_LE(largest, 3);
  EXPECT_LE(apart, 8) << "of " << want.size() << " channel values";
}

TEST(FramePixels, UnchangedSecondFrameDrawsTheSamePixels) {
  GlFrame f;
  ASSERT_TRUE(f.context);
  auto items = fixture_scene();
  renderer_render_frame(*f.context->renderer, testing::request(items, kW, kH));
  auto first = f.pixels();
  renderer_render_frame(*f.context->renderer, testing::request(items, kW, kH));
  EXPECT_EQ(f.pixels(), first);
}

TEST(FramePixels, AFrameDrawnWithinBoxesChangesTheirPixelsAloneAndTheNextIsWhole) {
  // The text is added under the card; the boxes cut through it, so some of
  // its pixels lie outside them. Within the boxes the frame is the whole
  // frame's; outside, the last frame's. The same scene again is drawn
  // whole, though nothing in it changed.
  const std::vector<PixelBox> boxes{{18, 20, 30, 36}, {34, 30, 50, 46}};
  const auto inside = [&](std::uint32_t x, std::uint32_t y) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) {
      return int(x) >= b.x0 && int(x) < b.x1 && int(y) >= b.y0 && int(y) < b.y1;
    });
  };
  for (const bool cpu : {false, true}) {
    SCOPED_TRACE(cpu ? "CPU device" : "OpenGL");
    auto f = cpu ? std::make_unique<testing::GlSceneFrame>(kW, kH, soft::create_soft_instance())
                 : std::make_unique<testing::GlSceneFrame>(kW, kH);
    ASSERT_TRUE(f->context);
    const auto frame = [&](std::shared_ptr<const PreparedItems> items, std::vector<PixelBox> within) {
      RenderFrameRequest r = testing::request(std::move(items), kW, kH);
      r.only_within = std::move(within);
      renderer_render_frame(*f->context->renderer, r);
      return f->pixels();
    };
    const auto want = frame(fixture_scene_with_text(), {});
    const auto before = frame(fixture_scene(), {});
    const auto got = frame(fixture_scene_with_text(), boxes);
    int kept_outside = 0, wrong = 0;
    for (std::uint32_t y = 0; y < kH; ++y)
      for (std::uint32_t x = 0; x < kW; ++x) {
        const std::size_t i = (std::size_t{y} * kW + x) * 4;
        const bool in = inside(x, y);
        kept_outside += !in && !std::equal(&want[i], &want[i] + 4, &before[i]);
        wrong += !std::equal(&got[i], &got[i] + 4, in ? &want[i] : &before[i]);
      }
    EXPECT_GT(kept_outside, 0) << "the text should reach outside the boxes";
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(frame(fixture_scene_with_text(), {}) == want) << "the frame after should be drawn whole";
  }
}

TEST(FramePixels, MeshesAndBoxesOfOneGroupDrawInPaintOrder) {
  // A page's box, a spinner-like mesh painted over it, then a box over the
  // mesh's right half: each visible where paint order puts it on top.
  const testing::Surface s{kW, kH};
  auto items = std::make_shared<PreparedItems>();
  items->push_back(testing::item(1, {testing::shape(s, {0, 0, kW, kH}, {1, 0, 0, 1})}));
  auto mesh = std::make_shared<SceneMesh>();
  const Vec4 blue{0, 0, 1, 1};
  mesh->vertices = {{{-0.5f, -0.5f}, blue, {}, {}}, {{0.5f, -0.5f}, blue, {}, {}},
                    {{0.5f, 0.5f}, blue, {}, {}}, {{-0.5f, 0.5f}, blue, {}, {}}};
  mesh->indices = {0, 1, 2, 2, 3, 0};
  items->push_back(testing::item(2, {}, {}, mesh));
  items->push_back(testing::item(3, {testing::shape(s, {40, 0, kW, kH}, {0, 1, 0, 1})}));

  GlFrame f;
  ASSERT_TRUE(f.context);
  auto report = renderer_render_frame(*f.context->renderer, testing::request(items, kW, kH));
  ASSERT_EQ(std::get<RenderFrameReport>(report).outcome, FrameOutcome::Presented);
  const auto px = f.pixels();
  expect_near(at(px, 4, 4), {255, 0, 0, 255});     // the page
  expect_near(at(px, 26, 24), {0, 0, 255, 255});   // the mesh over the page
  expect_near(at(px, 44, 24), {0, 255, 0, 255});   // the later box over the mesh
}

TEST(FramePixels, AtlasPagesThatGrowKeepWhatTheyHeldBeforeToThePixel) {
  // A line of text and a four-colour image, drawn alone; then again beside
  // enough large glyphs and images that both atlases' first pages grow past
  // the rows they started with. The text's glyphs are placed before the
  // growth in both frames' plans, so the second frame draws them from the
  // grown page's copy of the rows, at v coordinates moved to its new height.
  constexpr std::uint32_t W = 640, H = 400;
  const testing::Surface s{W, H};
  auto text_item = [&](std::uint64_t key, std::string text, float left, float top, float font_size) {
    TextDraw t;
    t.text = std::make_shared<const std::string>(std::move(text));
    t.position = {left / W * 2 - 1, 1 - top / H * 2};
    t.size = s.size(0, 0, W - left, font_size * 1.5f);
    t.font_size = font_size;
    t.line_height = font_size * 1.25f;
    t.colour = 0xff202080u;
    RenderItem it = testing::item(key);
    it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
    return it;
  };
  auto quadrants = std::make_shared<std::vector<std::uint8_t>>();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool right = x >= 2, low = y >= 2;
      const std::array<std::uint8_t, 4> rgba{static_cast<std::uint8_t>(right ? 255 : 0), static_cast<std::uint8_t>(low ? 255 : 0),
                                             static_cast<std::uint8_t>(right == low ? 255 : 40), 255};
      quadrants->insert(quadrants->end(), rgba.begin(), rgba.end());
    }
  auto image = std::make_shared<const SceneImage>(SceneImage{{501, quadrants, 0, 4, 4}, false});

  auto before = std::make_shared<PreparedItems>();
  before->push_back(text_item(1, "Quick wafting zephyrs", 4, 4, 14));
  before->push_back(testing::item(2, {}, {testing::image_draw(s, {200, 4, 232, 36}, image)}));
  auto after = std::make_shared<PreparedItems>(*before);
  const char* lines[] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz", "0123456789&@%"};
  // Each size is a shelf of its own of about 2,000 pixels, 52 and 40 rows high.
  for (std::uint64_t i = 0; i < 10; ++i)
    after->push_back(text_item(10 + i, lines[i % 5], 4, 48 + 32 * static_cast<float>(i), i < 5 ? 52 : 40));
  std::vector<ImageDraw> hidden;
  for (std::uint64_t id = 600; id < 640; ++id) {
    hidden.push_back(testing::image_draw(s, {0, 0, 60, 60}, testing::solid_image(id, 60, 60, {9, 9, 9, 255})));
    hidden.back().hidden = 1;  // uploaded all the same
  }
  after->push_back(testing::item(30, {}, hidden));

  testing::GlSceneFrame f(W, H);
  ASSERT_TRUE(f.context) << f.context.error().message;
  Renderer& r = *f.context->renderer;
  renderer_render_frame(r, testing::request(before, W, H, 1));
  const auto alone = f.pixels();
  const std::uint32_t glyph_rows = r.glyphs->alpha_pages().front().rows;
  ASSERT_EQ(r.images->pages().size(), 1u);
  const std::uint32_t image_rows = r.images->pages().front().rows;

  renderer_render_frame(r, testing::request(after, W, H, 2));
  ASSERT_FALSE(f.health->lost_reason());
  ASSERT_GT(r.glyphs->alpha_pages().front().rows, glyph_rows) << "the glyph page did not grow";
  ASSERT_EQ(r.images->pages().size(), 1u);
  ASSERT_GT(r.images->pages().front().rows, image_rows) << "the image page did not grow";
  const auto beside = f.pixels();
  int differing = 0;
  for (std::uint32_t y = 0; y < 40; ++y)
    for (std::uint32_t x = 0; x < W; ++x)
      if (pixel_rgb(alone, W, static_cast<int>(x), static_cast<int>(y)) !=
          pixel_rgb(beside, W, static_cast<int>(x), static_cast<int>(y)))
        ++differing;
  EXPECT_EQ(differing, 0) << "of the first line's pixels changed once the pages grew";
  // Something was drawn there at all: the text's ink and the image's quadrants.
  EXPECT_NE(pixel_rgb(alone, W, 205, 9), pixel_rgb(alone, W, 227, 31));
}

}  // namespace
}  // namespace qim::vantrel_renderer
