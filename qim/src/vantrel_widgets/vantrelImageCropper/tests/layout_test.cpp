// Where the cropper's parts go and what its screens draw.

#include <cmath>

#include "vantrel_widgets/vantrelImageCropper/mod/cropper_image_list.h"
#include "vantrel_widgets/vantrelImageCropper/state/cropper_layout.h"
#include "vantrel_widgets/vantrelImageCropper/tests/cropper_fixture.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {
namespace {

// Copies the strings, so the list may be a temporary such as a fresh frame. Texts in nested layers
// follow those of their parent.
void collect_texts(const DisplayList& list, std::vector<std::string>& out) {
  for (const auto& t : list.texts) out.push_back(t.text);
  for (const auto& layer : list.layers) collect_texts(layer.list, out);
}

// Gathers pointers into the list, which therefore has to outlive them.
void collect_runs(const DisplayList& list, std::vector<const TextPrimitive*>& out) {
  for (const auto& t : list.texts) out.push_back(&t);
  for (const auto& layer : list.layers) collect_runs(layer.list, out);
}

// Searches nested layers too. The width is in the list's own units, so a pixel width must be
// converted before the call.
bool has_box_width(const DisplayList& list, float width_units) {
  for (const auto& b : list.boxes)
    if (std::fabs(b.rect.width - width_units) < 1e-4f) return true;
  for (const auto& layer : list.layers)
    if (has_box_width(layer.list, width_units)) return true;
  return false;
}

TEST(CropperLayout, NarrowWidgetsKeepTheirMinimumsAndTheFooterMovesTheRows) {
  ImageCropperConfig config;
  // At 80 wide the stage keeps 100 and the ruler 180, so both may reach past the widget's edge.
  const CropperLayout narrow = compute_cropper_layout(config, 80, 640, true);
  EXPECT_EQ(narrow.stage.width, 100);
  EXPECT_EQ(narrow.rotation_ruler.width, 180);
  EXPECT_EQ(narrow.zoom_slider.width, 40);

  const struct {
    bool footer, strip;
    float strip_bottom, zoom_bottom;
  } cases[] = {{true, true, 588, 488}, {false, true, 640, 540}, {false, false, 0, 640}, {true, false, 0, 588}};
  // The footer takes 52 from the bottom (640 to 588) and the strip another 100 (588 to 488). A
  // disabled strip has its bottom at 0. The stage gets what is left above the zoom row less 96, so
  // 488 gives 392.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.footer) + std::to_string(c.strip));
    config.show_cancel = config.show_ok = c.footer;
    config.filter_strip_enabled = c.strip;
    const CropperLayout l = compute_cropper_layout(config, 720, 640, true);
    EXPECT_EQ(l.filter_strip.bottom(), c.strip_bottom);
    EXPECT_EQ(l.zoom_in_button.bottom(), c.zoom_bottom);
    EXPECT_EQ(l.stage.height, std::max(c.zoom_bottom - 96, 96.0f));
  }
  // The last case left the footer on and the strip off: 150 - 52 - 96 leaves 2, and the minimum
  // takes over.
  EXPECT_EQ(compute_cropper_layout(config, 720, 150, true).stage.height, 96) << "a short widget keeps a 96-high stage";
}

TEST_F(CropperTest, ANarrowStripScrollsWithAProportionalBar) {
  // Set before the cropper is made, so that the first layout already uses the narrow width.
  width = 400;
  make();
  load(png_of(200, 100));
  auto s = handle->borrow();
  EXPECT_EQ(s->strip_scroll.minimum, 0);
  // The chips take 696 in all, of which 400 are visible, leaving 296 to scroll.
  EXPECT_FLOAT_EQ(s->strip_scroll.maximum, 296);
  EXPECT_FLOAT_EQ(s->strip_scroll.viewport, 400);
}

TEST(CropperPreviewCard, SitsTwelvePixelsInsideTheTopRightCorner) {
  const LayoutContext ctx{600, 400, 1};
  // The right edge is 300 - 12 = 288, and the default square is 118 on a side, hence a left edge
  // of 170.
  const CropBox card = cropper_preview_box(300);
  EXPECT_EQ(card.x, 170);
  EXPECT_EQ(card.right(), 288);
  EXPECT_EQ(card.y, 12);
  EXPECT_EQ(card.bottom(), 130);
  CropperImageRequest request;
  request.image = std::make_shared<vantrel_image::RgbaImage>();
  request.quad = {CropPoint{0, 100}, {200, 100}, {200, 0}, {0, 0}};
  request.crop = {50, 20, 0, 40};  // no width: the framed box alone
  const DisplayList empty = cropper_preview_paint(request, 300, ctx);
  // The picture is drawn in a layer and the frame as boxes, so an empty crop can drop the one and
  // keep the other.
  EXPECT_TRUE(empty.layers.empty());
  EXPECT_FALSE(empty.boxes.empty());
  request.crop = {50, 20, 59, 59};
  const DisplayList drawn = cropper_preview_paint(request, 300, ctx);
  ASSERT_EQ(drawn.layers.size(), 1u);
  const ImagePrimitive& image = drawn.layers[0].list.images.at(0);
  // The selection's 59 px become the card's 118: the 200-px picture is 400 wide.
  EXPECT_NEAR(ctx.units_to_px_x(image.rect.width), 400, 1e-3);
}

// A banner cropped at 3:1 previews at 3:1, not squeezed into a square.
TEST(CropperPreviewCard, TakesTheShapeOfTheSelection) {
  struct Case {
    float aspect, width, height;
  };
  // The shorter side is 118 unless that would take the longer one past 236. At 1.5 the width is
  // 1.5 * 118 = 177; at 3 it would be 354, so it stops at 236 and the height drops to 236 / 3. The
  // right edge stays at 600 - 12.
  for (const Case c : {Case{3, 236, 236.0f / 3}, Case{1.5f, 177, 118}, Case{0.5f, 118, 236}, Case{1, 118, 118}}) {
    SCOPED_TRACE(c.aspect);
    const CropBox card = cropper_preview_box(600, c.aspect);
    EXPECT_NEAR(card.width, c.width, 1e-3);
    EXPECT_NEAR(card.height, c.height, 1e-3);
    EXPECT_NEAR(card.right(), 588, 1e-3);
    EXPECT_EQ(card.y, 12);
  }
  const LayoutContext ctx{600, 400, 1};
  CropperImageRequest request;
  request.image = std::make_shared<vantrel_image::RgbaImage>();
  request.quad = {CropPoint{0, 100}, {300, 100}, {300, 0}, {0, 0}};
  request.crop = {0, 0, 150, 50};
  // No ratio is passed in here: the painter has to take 3:1 from the 150 x 50 crop.
  const DisplayList drawn = cropper_preview_paint(request, 600, ctx);
  ASSERT_EQ(drawn.layers.size(), 1u);
  // The selection's 150 × 50 fill the 236-wide card: the picture is 472 × 472/3.
  const ImagePrimitive& image = drawn.layers[0].list.images.at(0);
  EXPECT_NEAR(ctx.units_to_px_x(image.rect.width), 472, 1e-2);
  EXPECT_NEAR(ctx.units_to_px_y(image.rect.height), 472.0f / 3, 1e-2);
}

TEST_F(CropperTest, ScreensFollowTheState) {
  make();
  std::vector<std::string> texts;
  collect_texts(frame(), texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Choose an image to begin cropping"), texts.end());
  image_cropper_load(*handle);
  // Cleared between screens, or a text of an earlier one could satisfy the next check.
  texts.clear();
  collect_texts(frame(), texts);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Loading Image..."), texts.end());
  load(png_of(200, 100));
  texts.clear();
  collect_texts(frame(), texts);
  for (const char* expected : {"0.0\u00b0", "0\u00b0", "+90\u00b0", "-90\u00b0", "Sepia", "High Contrast"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  // The strip's scroll bar: 400 wide, 296 to scroll.
  width = 400;
  // The new width takes effect with this frame, without loading the picture again.
  const DisplayList narrow = frame();
  // The bar's share of the 400 visible pixels is 400 / 696, the visible part of the chips, or
  // about 230 pixels.
  EXPECT_TRUE(has_box_width(narrow, ctx.px_to_units_x(400.0f * 400.0f / 696.0f)));
}

// The chip names, the ruler's degrees and the readouts sit in fixed boxes:
// each must fit its box on one line, whatever its length.
TEST_F(CropperTest, EveryTextFitsItsBoxOnOneLine) {
  make();
  load(png_of(200, 100));
  // The narrow width has the chips scroll; the wide one has room for all 696 of them.
  for (float w : {400.0f, 900.0f}) {
    width = w;
    std::vector<const TextPrimitive*> runs;
    // Kept in a variable because the runs point into it.
    const DisplayList list = frame();
    collect_runs(list, runs);
    // Without any text the loop below would pass having checked nothing.
    ASSERT_FALSE(runs.empty());
    for (const TextPrimitive* run : runs) {
      SCOPED_TRACE(run->text);
      // Measured in pixels, while the box is in list units and is converted first; half a pixel is
      // allowed for rounding.
      const float wide = text_line_width(run->text, run->font_size, run->line_height, run->style_bytes);
      EXPECT_LE(wide, ctx.units_to_px_x(run->box_width) + 0.5f) << "at width " << w;
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
