// A whole frame on the OpenGL backend: a fixture scene read back from the
// surface's frame texture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "gpu/gpu.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "scene_fixture.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"

namespace qim::vantrel_renderer {
namespace {

constexpr std::uint32_t kW = 64, kH = 48;
using Pixel = std::array<int, 4>;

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

TEST(FramePixels, UnchangedSecondFrameDrawsTheSamePixels) {
  GlFrame f;
  ASSERT_TRUE(f.context);
  auto items = fixture_scene();
  renderer_render_frame(*f.context->renderer, testing::request(items, kW, kH));
  auto first = f.pixels();
  renderer_render_frame(*f.context->renderer, testing::request(items, kW, kH));
  EXPECT_EQ(f.pixels(), first);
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

}  // namespace
}  // namespace qim::vantrel_renderer
