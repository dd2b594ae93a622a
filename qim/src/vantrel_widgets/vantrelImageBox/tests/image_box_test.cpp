/*
 * Covers the two halves of the image box: when replacing the image counts as a change and moves
 * the time stamps, and how the fill, image and border are laid out for both selection states.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelImageBox/vantrel_image_box.h"

namespace qim::vantrel_widgets::vantrel_image_box {
namespace {

using Image = std::shared_ptr<const vantrel_image::RgbaImage>;

// Builds the image field by field with every byte equal to the given value. Two calls with the
// same arguments yield separate buffers with equal contents, which is what the copy case needs.
Image make_image(std::uint32_t w, std::uint32_t h, std::uint8_t value, bool mask = false) {
  auto img = std::make_shared<vantrel_image::RgbaImage>();
  img->width = w;
  img->height = h;
  img->alpha_mask = mask;
  img->pixels = std::make_shared<const std::vector<std::uint8_t>>(std::size_t{w} * h * 4, value);
  return img;
}

TEST(ImageBox, SetImageKeepsEqualPixelsAndStampsChanges) {
  const Image shown = make_image(2, 2, 7);
  const Instant t0{}, t1 = t0 + std::chrono::seconds(1);
  struct Case {
    const char* name;
    Image shown, next;
    bool changed;
  } cases[] = {
      {"the same image", shown, shown, false},
      {"a copy of the pixels", shown, make_image(2, 2, 7), false},
      {"other pixel bytes", shown, make_image(2, 2, 8), true},
      {"other size, same bytes", shown, make_image(1, 4, 7), true},
      {"other pixel format", shown, make_image(2, 2, 7, true), true},
      {"a first image", nullptr, shown, true},
      {"removed", shown, nullptr, true},
      {"nothing to nothing", nullptr, nullptr, false},
  };
  // Each case starts from a new box stamped t0. The 2 × 2 and 1 × 4 images both hold 16 equal
  // bytes, so only their dimensions tell them apart.
  for (const Case& k : cases) {
    VantrelImageBox box;
    box.image = k.shown;
    box.image_changed_at = t0;
    EXPECT_EQ(box.set_image(k.next, t1), k.changed) << k.name;
    // This compares pointers: for an equal copy the box must keep the image it already had.
    EXPECT_EQ(box.image, k.changed ? k.next : k.shown) << k.name;
    // No change keeps t0, a new image gives t1, and a removal clears the stamp.
    const std::optional<Instant> stamp = !k.changed ? std::optional(t0) : k.next ? std::optional(t1) : std::nullopt;
    EXPECT_EQ(box.image_changed_at, stamp) << k.name;
    EXPECT_FALSE(box.fade_from) << k.name;  // never set, so it stays unset
  }

  // Once set, the fade start moves with each change and is cleared together with the image.
  VantrelImageBox box;
  box.fade_from = t0;
  box.set_image(shown, t1);
  EXPECT_EQ(box.fade_from, t1);
  box.set_image(nullptr, t1 + std::chrono::seconds(1));
  EXPECT_FALSE(box.fade_from);
}

TEST(ImageBox, FramedImageSitsInsideItsBorder) {
  const LayoutContext ctx{200.0f, 200.0f, 2.0f};  // one unit is 50 logical px
  const Rect rect{0.1f, -0.2f, 1.0f, 1.0f};
  for (const bool selected : {false, true}) {
    VantrelImageBox box;
    box.image = make_image(4, 4, 1);
    box.fill = {0.2f, 0.3f, 0.4f, 1.0f};
    box.border_colour = {0.9f, 0.1f, 0.1f, 1.0f};
    box.filter.bias = {0.1f, 0.0f, 0.0f, 0.0f};
    box.filter.matrix[0] = 0.5f;
    box.selected = selected;
    const DisplayList list = paint_framed_image(box, rect, ctx);
    const float border = selected ? 2.0f : 1.0f;
    ASSERT_EQ(list.images.size(), 1u) << selected;
    const ImagePrimitive& img = list.images[0];
    // With 50 logical px to a unit, the inner side is 1 - 2 × 1.5 / 50 = 0.94, or 0.9 when
    // selected.
    const float inner = 1.0f - 2.0f * (border + 0.5f) / 50.0f;
    EXPECT_FLOAT_EQ(img.rect.width, inner);
    EXPECT_FLOAT_EQ(img.rect.height, inner);
    EXPECT_FLOAT_EQ(img.rect.x, rect.x);
    EXPECT_FLOAT_EQ(img.corner_radii[0], (8.0f - border - 0.5f) * 2.0f);
    EXPECT_EQ(img.colour_matrix, box.filter.matrix);
    EXPECT_EQ(img.colour_bias, box.filter.bias);
    ASSERT_TRUE(img.frame);
    EXPECT_EQ(*img.frame, img.rect);
    // The fill must come first and the border last; boxes in between are not checked.
    ASSERT_GE(list.boxes.size(), 2u);
    EXPECT_EQ(list.boxes.front().fill, box.fill);
    EXPECT_EQ(list.boxes.front().border_width, 0.0f);
    EXPECT_EQ(list.boxes.back().border, box.border_colour);
    EXPECT_FLOAT_EQ(list.boxes.back().border_width, border * ctx.scale);
  }

  // A frame too small for anything inside its border shows no image.
  VantrelImageBox box;
  box.image = make_image(4, 4, 1);
  // 0.05 units are 2.5 logical px, less than the 3 px that the two insets take, so the inner size
  // is clamped to zero.
  EXPECT_TRUE(paint_framed_image(box, Rect{0, 0, 0.05f, 0.05f}, ctx).images.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_box
