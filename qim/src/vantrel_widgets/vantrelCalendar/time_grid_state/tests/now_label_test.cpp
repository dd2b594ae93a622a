// The current-time label is text: it keeps the theme's current-time colour
// where that reads on the grid, and takes the grid's text colour where it
// would be too faint, on a light grid as on a dark one.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_now.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_paint.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

void label_colours(const DisplayList& list, std::vector<std::uint32_t>& out) {
  for (const TextPrimitive& run : list.texts) {
    if (run.text == "08:52") out.push_back(run.colour);
  }
  for (const LayerPrimitive& layer : list.layers) label_colours(layer.list, out);
}

// Puts the theme it found back, whatever the case did.
struct KeptTheme {
  vantrel_theme::Theme record = vantrel_theme::theme();
  bool dark = vantrel_theme::theme_is_dark();
  ~KeptTheme() { vantrel_theme::set_theme(record, dark); }
};

TEST(NowLabel, KeepsTheCurrentTimeColourOnlyWhereItReadsOnTheGrid) {
  const KeptTheme kept;
  const std::uint32_t grid_text = vantrel_theme::pack_rgba(0x22, 0x2a, 0x36, 0xff);
  struct Case {
    const char* what;
    Rgba current_time;
    Rgb grid;
    bool own_colour;
  };
  const Case cases[] = {
      {"a light blue on a light grid (3.6:1)", {0.36f, 0.52f, 0.78f, 1.0f}, {0.988f, 0.988f, 0.992f}, false},
      {"a dark blue on a light grid (8:1)", {0.11f, 0.30f, 0.60f, 1.0f}, {0.988f, 0.988f, 0.992f}, true},
      {"a dark blue on a dark grid (2.4:1)", {0.16f, 0.33f, 0.79f, 1.0f}, {0.11f, 0.14f, 0.18f}, false},
      {"a pale blue on a dark grid (9:1)", {0.60f, 0.80f, 1.0f, 1.0f}, {0.11f, 0.14f, 0.18f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vantrel_theme::Theme t = kept.record;
    t.accent_secondary = c.current_time;
    vantrel_theme::set_theme(t, false);
    NowMarker m;
    m.y = 0.0f;
    m.thickness = 0.01f;
    m.line_left = -0.8f;
    m.line_right = 0.9f;
    m.label_rect = rect_from_edges(-0.8f, 0.9f, 0.08f, 0.01f);
    m.label = "08:52";
    m.label_size = {11.0f, 14.0f};
    DisplayList layer;
    paint_now_marker(layer, m, nullptr, c.grid, grid_text, LayoutContext{800, 800, 1.0f});
    std::vector<std::uint32_t> colours;
    label_colours(layer, colours);
    ASSERT_EQ(colours.size(), 1u);
    const auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    const std::uint32_t own =
        vantrel_theme::pack_rgba(byte(c.current_time[0]), byte(c.current_time[1]), byte(c.current_time[2]), 0xff);
    EXPECT_EQ(colours[0], c.own_colour ? own : grid_text);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
