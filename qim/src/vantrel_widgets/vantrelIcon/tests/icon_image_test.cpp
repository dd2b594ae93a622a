/*
 * Checks the pixel size, rectangle and tint of a prepared icon, and that an icon which cannot be
 * rendered gives one log line and an empty list.
 */
#include <gtest/gtest.h>

#include "base/log.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim::vantrel_widgets {
namespace {

// A window unit is 500 physical pixels here, so 0.048 units make 24 px.
const LayoutContext kCtx{1000.0f, 1000.0f, 2.0f};

// Null when the catalogue has no such icon, which the test asserts before using it.
const vantrel_icon::IconSource* tick() {
  for (const auto* icon : vantrel_icon::builtin_icon_catalog())
    if (icon->name() == "smalltick") return icon;
  return nullptr;
}

TEST(IconImage, RenderedAtTheExactPhysicalSize) {
  ASSERT_TRUE(tick());
  struct Case {
    std::optional<float> fixed;
    Rect rect;
    std::uint32_t px;
  } cases[] = {
      {std::nullopt, Rect{0, 0, 0.048f, 0.048f}, 24},
      {10.0f, Rect{0, 0, 0.1f, 0.1f}, 20},  // 10 logical px at scale 2
      {40.0f, Rect{0, 0, 0.03f, 0.03f}, 15},  // limited to the rect
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    // The tint has red in its lowest byte: 0x80ff0000 is red 0, green 0, blue 255 and alpha 128.
    // The colour check below also relies on this icon not being multicolour, since such an icon
    // would come out white.
    const DisplayList list = prepare_icon_image({tick(), c.fixed, 0x80ff0000u}, c.rect, kCtx);
    ASSERT_EQ(list.images.size(), 1u);
    const ImagePrimitive& image = list.images[0];
    ASSERT_TRUE(image.image);
    EXPECT_EQ(image.image->width, c.px);
    EXPECT_EQ(image.image->height, c.px);
    EXPECT_NEAR(image.rect.width * 500.0f, static_cast<float>(c.px), 1e-3);
    EXPECT_EQ(image.tint, (std::array<float, 4>{0, 0, 1, 128.0f / 255}));
  }
}

TEST(IconImage, FailureLogsAndDrawsNothing) {
  vantrel_icon::IconSource broken("broken-drawing", "<svg this is not", false);
  std::vector<std::string> lines;
  // The sink captures a local vector by reference, so it is removed before the checks and before
  // that vector goes away.
  log::set_sink([&](const log::Record& r) { lines.push_back(std::string(r.target) + " " + std::string(r.message)); });
  const DisplayList list = prepare_icon_image({&broken, std::nullopt, 0xffffffffu}, Rect{0, 0, 0.1f, 0.1f}, kCtx);
  log::set_sink(nullptr);
  EXPECT_TRUE(list.draws_nothing());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "qim::vantrel_widgets::vantrel_icon failed to prepare icon image for 'broken-drawing'");
}

}  // namespace
}  // namespace qim::vantrel_widgets
