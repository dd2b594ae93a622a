/*
 * Runs prepare_theme_graphics on small inline drawings to check the pixel size it rasterises at
 * and which sources it drops. The size cases exercise the doubling, the 384 cap and the drawing's
 * own proportions. The drop case captures the log through a sink to show that these sources
 * disappear without a warning.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/log.h"
#include "vantrel_icon/icon_source.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_theme/graphics/theme_graphics.h"

namespace qim::vantrel_theme {
namespace {

constexpr const char* kWide = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'><rect width='40' height='20' fill='#f00'/></svg>";

// The drawing is 40 by 20. Shown at 30 by 10 it wants a longer side of 60 and gives 60 by 30; at
// 320 by 210 it wants 640, is capped at 384 and gives 384 by 192.
TEST(ThemeGraphics, RasterisedAtTwiceTheShownSizeUpTo384) {
  vantrel_icon::IconSource wide("wide-flourish", kWide, true);
  struct Case {
    float w, h;
    std::uint32_t px_w, px_h;
  } cases[] = {{30, 10, 60, 30}, {320, 210, 384, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    ThemeGraphicSource s;
    s.icon = &wide;
    s.width = c.w;
    s.height = c.h;
    s.value = 7;
    const auto out = prepare_theme_graphics(std::span(&s, 1));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].image->width, c.px_w);
    EXPECT_EQ(out[0].image->height, c.px_h);
    EXPECT_EQ(out[0].value, 7u);
  }
}

TEST(ThemeGraphics, UnusableSourcesAreLeftOutQuietly) {
  vantrel_icon::IconSource wide("wide-flourish", kWide, true);
  vantrel_icon::IconSource sizeless("sizeless", "<svg xmlns='http://www.w3.org/2000/svg'/>", false);
  std::vector<std::string> lines;
  log::set_sink([&](const log::Record& r) { lines.push_back(std::string(r.target) + " " + std::string(r.message)); });
  auto source = [](const vantrel_icon::IconSource* icon, float w, float h) {
    ThemeGraphicSource s;
    s.icon = icon;
    s.width = w;
    s.height = h;
    return s;
  };
  std::vector<ThemeGraphicSource> sources{source(&wide, 0, 10), source(&wide, NAN, 10), source(&sizeless, 10, 10),
                                          source(&wide, 10, 10), source(nullptr, 10, 10)};
  // This source has a good icon and size, so only its kind can drop it.
  sources[3].kind = 2;  // no graphic
  EXPECT_TRUE(prepare_theme_graphics(sources).empty());
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(prepare_theme_graphics({}).empty());

  // The sink holds `lines` by reference, so it has to go before the vector does.
  log::set_sink(nullptr);
}

}  // namespace
}  // namespace qim::vantrel_theme
