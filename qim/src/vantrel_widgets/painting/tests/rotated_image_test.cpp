/*
 * Checks the image primitive that a turned and scaled image becomes: its corners travel in the
 * clip's two arrays and its rectangle is their bounding box. Each case goes into a fresh list,
 * then the corners are converted back to pixels, and side lengths, centre and angle are measured
 * from them. The result is thus checked by its geometry, without repeating the rotation formula.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vantrel_image/rgba_image.h"
#include "vantrel_controller/display_list/texture_origin.h"
#include "vantrel_widgets/painting/rotated_image.h"

namespace qim::vantrel_widgets {
namespace {

using Corners = std::array<std::array<float, 2>, 4>;

// Corners 0 and 1 are x, y pairs in the clip's outer array, 2 and 3 in its inner one. The clip
// must be set, which the test asserts before it calls this.
Corners corners_px(const ImagePrimitive& p, const LayoutContext& v) {
  const auto& o = p.clip->outer;
  const auto& i = p.clip->inner;
  const Corners units{{{o[0], o[1]}, {o[2], o[3]}, {i[0], i[1]}, {i[2], i[3]}}};
  Corners px{};
  // The window is not square, so a unit is longer across than down; lengths and angles can be
  // compared only after each axis is converted.
  for (std::size_t k = 0; k < 4; ++k) px[k] = {v.units_to_px_x(units[k][0]), v.units_to_px_y(units[k][1])};
  return px;
}

float length(std::array<float, 2> a, std::array<float, 2> b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

TEST(RotatedImage, TheQuadKeepsItsScaledSizeAndTurnsAboutItsCentre) {
  const LayoutContext v{800, 600, 2};
  auto image = std::make_shared<vantrel_image::RgbaImage>();
  struct Case {
    float rotation, scale;
    std::array<float, 2> size;
  };
  for (const Case c : {Case{0.0f, 1.0f, {20, 10}}, Case{std::numbers::pi_v<float> / 2, 1.5f, {20, 10}},
                       Case{0.6f, 0.5f, {8, 30}}, Case{-2.5f, 1.0f, {12, 12}}}) {
    DisplayList out;
    const std::array<float, 2> centre{0.25f, -0.4f};
    const std::array<float, 4> tint{0.2f, 0.4f, 0.6f, 0.8f};
    push_rotated_image(image, c.size, out, centre, v, tint, c.rotation, c.scale);
    ASSERT_EQ(out.images.size(), 1u);
    const ImagePrimitive& p = out.images[0];
    ASSERT_TRUE(p.clip);
    EXPECT_EQ(p.image, image);
    EXPECT_EQ(p.tint, tint);
    EXPECT_FALSE(p.frame);
    EXPECT_EQ(texture_origin(p), (std::array<float, 2>{0, 0}));
    EXPECT_EQ(p.scale, (std::array<float, 2>{1, 1}));

    const Corners q = corners_px(p, v);
    // Only the case's own scale enters: 20 × 10 at 1.5 gives 30 × 15, whatever the context's scale
    // of 2.
    const float w = c.size[0] * c.scale, h = c.size[1] * c.scale;
    // Bottom-left, bottom-right, top-right, top-left of the unturned quad.
    EXPECT_NEAR(length(q[0], q[1]), w, 1e-3f);
    EXPECT_NEAR(length(q[1], q[2]), h, 1e-3f);
    EXPECT_NEAR(length(q[2], q[3]), w, 1e-3f);
    EXPECT_NEAR(length(q[3], q[0]), h, 1e-3f);
    // Corners 0 and 2 are opposite, so their midpoint is the centre at any rotation.
    const float mid_x = (q[0][0] + q[2][0]) / 2, mid_y = (q[0][1] + q[2][1]) / 2;
    EXPECT_NEAR(mid_x, v.units_to_px_x(centre[0]), 1e-3f);
    EXPECT_NEAR(mid_y, v.units_to_px_y(centre[1]), 1e-3f);
    const float angle = std::atan2(q[1][1] - q[0][1], q[1][0] - q[0][0]);
    // The remainder drops whole turns, so angles that differ by 2π count as equal.
    EXPECT_NEAR(std::remainder(angle - c.rotation, 2 * std::numbers::pi_v<float>), 0.0f, 1e-4f) << c.rotation;

    // The rectangle is the bounding box of the corners.
    float lo_x = q[0][0], hi_x = q[0][0];
    for (const auto& pt : q) lo_x = std::min(lo_x, pt[0]), hi_x = std::max(hi_x, pt[0]);
    EXPECT_NEAR(v.units_to_px_x(p.rect.width), hi_x - lo_x, 1e-3f);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets
