/*
 * Paints a selected range's outline and checks what lands in the display lists: round dots or
 * sprites along the loop, then the handles and buttons. The fixture's tests follow one path: an
 * artwork goes into the view's palette, a day is selected, the clock is advanced, and the second
 * paint's last two layers are measured in pixels. The other tests leave the view out and call the
 * artwork cache, the outline painter or the theme conversion directly. Expected motion is worked
 * out from the time since the reveal ended, so the fake clock makes each angle and size exact to a
 * small tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/icon_source.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/range_decoration.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_artwork.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_outline.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/test_icons.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using testing::MonthFixture;
using Tint = std::array<float, 4>;
using testing::broken_icon;
using testing::square_icon;

// The default 6 px square is under the 7 px cap on sprites, so its size reaches the outline
// unchanged.
ArtworkIcon sprite(Tint tint, float w = 6, float h = 6) { return {&square_icon(), w, h, tint}; }

/// The turn (radians) and the size (px) of a turned image, from its corner points.
struct Turn {
  // The angle comes from atan2 and so lies within half a turn either way; compare it through
  // angle_gap, not by subtraction.
  float angle, width;
};
// Measures the edge from the first corner to the second. The corners are converted to pixels
// first, because a unit need not be the same length across and down, which would skew the angle.
// The image must carry a clip, as it is dereferenced unchecked.
Turn turn_of(const ImagePrimitive& p, const LayoutContext& v) {
  const auto& o = p.clip->outer;
  const float dx = v.units_to_px_x(o[2] - o[0]), dy = v.units_to_px_y(o[3] - o[1]);
  return {std::atan2(dy, dx), std::hypot(dx, dy)};
}

// The remainder drops whole turns, so an expected 4.35 rad and a measured -1.933 rad, which point
// the same way, give a gap near 0.
float angle_gap(float a, float b) { return std::fabs(std::remainder(a - b, 2 * std::numbers::pi_v<float>)); }

// The order matters to tests built on this: use() first if an artwork is wanted, then
// paint_selection(), and only then dot_count() or a snapshot, since painting is what fills the
// outline cache.
struct ArtworkOutline : ::testing::Test {
  MonthFixture f;
  Day day0;

  // The first paint comes before the anchor week is read. Eight days on from it is one row down
  // and one column in, so the selected cell is not in the first row.
  void SetUp() override {
    f.paint();
    day0 = f.view->state.anchor_week + std::chrono::days{8};
  }
  // Replaces the whole palette, which stays in place for the later paints of the same test.
  void use(std::shared_ptr<const RangeArtwork> artwork) {
    MonthColourSet light = month_colours_from_theme(vantrel_theme::Theme{});
    light.range_artwork = std::move(artwork);
    f.view->palette = std::make_shared<const MonthPalette>(MonthPalette{light, std::nullopt});
  }
  /// Selects one day and paints `after` past the end of the reveal; the
  /// outline's two lists (dots, then handles and buttons).
  std::pair<DisplayList, DisplayList> paint_selection(std::chrono::milliseconds after) {
    {
      // The inner scope gives the lock back before the paint. Clearing the shown time makes the
      // reveal start over, so a second call in one test counts its time from zero again.
      auto s = f.view->state.view_handle.lock();
      s->range_start = s->range_end = day0;
      s->selection_shown_at.reset();
    }
    // This paint starts the reveal at the current clock; the next one, 180 ms plus `after` later,
    // sees exactly `after` of motion.
    f.paint();
    f.clock->advance(180ms + after);
    DisplayList out = f.paint();
    // Taken from the end because the grid's layer comes before them; at least two layers must have
    // been painted.
    const std::size_t n = out.layers.size();
    return {std::move(out.layers[n - 2].list), std::move(out.layers[n - 1].list)};
  }
  // Gives 0 unless the outline is exactly one loop, as it is for a single selected day.
  std::uint64_t dot_count() {
    const auto loops = f.view->state.view_handle.snapshot().outline_cache.loops;
    return loops.size() == 1 ? loops[0].dot_count : 0;
  }
};

TEST_F(ArtworkOutline, SpritesReplaceTheDotsOnlyWithAnArtwork) {
  const Tint a{0.9f, 0.1f, 0.1f, 1.0f}, b{0.1f, 0.1f, 0.9f, 0.5f};
  // The plain pass has to run first, since the artwork set in the second pass stays in the
  // fixture's palette.
  for (const bool with_artwork : {false, true}) {
    SCOPED_TRACE(with_artwork);
    if (with_artwork) {
      auto art = std::make_shared<RangeArtwork>();
      art->sprites = {sprite(a), sprite(b, 5, 6)};  // two distinct images
      use(art);
    }
    const auto [dots, controls] = paint_selection(0ms);
    const std::uint64_t n = dot_count();
    ASSERT_GT(n, 4u);
    ASSERT_EQ(n % 4, 0u);  // the quarter and half points of the loop are dots
    if (!with_artwork) {
      EXPECT_EQ(dots.boxes.size(), n);
      EXPECT_TRUE(dots.images.empty());
      EXPECT_EQ(controls.boxes.size(), 4u);  // two round handles, two buttons
      continue;
    }
    EXPECT_TRUE(dots.boxes.empty());
    ASSERT_EQ(dots.images.size(), n);
    const auto sprites = f.view->state.view_handle.snapshot().outline_cache.artwork.sprites;
    ASSERT_EQ(sprites.size(), 2u);
    ASSERT_NE(sprites[0].image, sprites[1].image);
    // Sprites are dealt out in turn along the loop: even dots show the first image, odd dots the
    // second.
    for (std::size_t g = 0; g < n; ++g) EXPECT_EQ(dots.images[g].image, sprites[g % 2].image) << g;
    // Around the loop the tint runs from the first sprite's to the second's and back.
    const Tint mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, (a[3] + b[3]) / 2};
    // With these tints the quarter points should be 0.5, 0.1, 0.5 at alpha 0.75. The tint depends
    // on the place along the loop, not on which of the two images is drawn there.
    for (const auto& [g, expected] : {std::pair{std::size_t{0}, a}, {n / 4, mid}, {n / 2, b}, {3 * n / 4, mid}})
      for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(dots.images[g].tint[k], expected[k], 1e-4f) << g << " " << k;
    EXPECT_NEAR(turn_of(dots.images[0], f.viewport).width, 6.0f, 1e-4f);
  }
}

TEST_F(ArtworkOutline, PulsingSpritesWarmTurnAndSwellWithTime) {
  const Tint tint{0.2f, 0.4f, 0.6f, 1.0f};
  auto art = std::make_shared<RangeArtwork>();
  art->sprites = {sprite(tint), sprite(tint)};
  // With two sprites dealt out in turn, index 1 makes the odd dots pulse and leaves the even ones
  // at rest.
  art->pulse_indices = {1};
  use(art);
  const float s = 1.25f;
  const auto [dots, controls] = paint_selection(1250ms);
  ASSERT_GE(dots.images.size(), 4u);
  for (std::size_t g = 0; g < 4; ++g) {
    SCOPED_TRACE(g);
    const Turn turn = turn_of(dots.images[g], f.viewport);
    if (g % 2 == 0) {
      EXPECT_LT(angle_gap(turn.angle, 0), 1e-4f);
      EXPECT_NEAR(turn.width, 6.0f, 1e-4f);
      // Both sprites have the same tint, so the blend around the loop changes nothing and the
      // values can be compared exactly.
      EXPECT_EQ(dots.images[g].tint, tint);
      continue;
    }
    // The pulse strength runs from 0 to 0.45, and each dot is shifted in phase by its index. For
    // dot 1 at 1.25 s the phase is 0.382 + 0.391 = 0.773 of a cycle, which gives about 0.193: a
    // width near 6.14 px and a turn of 0.7 + 2.25 = 2.95 rad.
    const float p = (1 - std::cos((float(g) * 0.381966f + s / 3.2f) * 2 * std::numbers::pi_v<float>)) * 0.225f;
    // A strength near 0 would let an unpulsed sprite pass the size and tint checks below.
    ASSERT_GT(p, 0.01f);
    EXPECT_LT(angle_gap(turn.angle, float(g) * 0.7f + 1.8f * s), 1e-3f);
    EXPECT_NEAR(turn.width, 6.0f * (1 + 0.12f * p), 1e-3f);
    // Moves each channel towards a warm colour by the pulse strength. Dot 1 goes from 0.2, 0.4,
    // 0.6 to about 0.355, 0.462, 0.488, and alpha stays at 1.
    const Tint warmed{tint[0] + (1.0f - tint[0]) * p, tint[1] + (0.72f - tint[1]) * p,
                      tint[2] + (0.02f - tint[2]) * p, 1.0f};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(dots.images[g].tint[k], warmed[k], 1e-4f);
  }
}

TEST_F(ArtworkOutline, TheHandleImageSpinsWithTime) {
  auto art = std::make_shared<RangeArtwork>();
  art->handle = {&square_icon(), 40, 20, {1, 1, 1, 0.5f}};
  art->spin_rate = 0.9f;
  use(art);
  for (const auto after : {0ms, 2000ms}) {
    SCOPED_TRACE(after.count());
    const auto [dots, controls] = paint_selection(after);
    EXPECT_EQ(dots.boxes.size(), dot_count());  // no sprites: round dots
    EXPECT_EQ(controls.boxes.size(), 2u);       // only the buttons
    ASSERT_EQ(controls.images.size(), 2u);      // start and end handles
    const auto handle = f.view->state.view_handle.snapshot().outline_cache.artwork.handle;
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->image->width, 112u);  // the 28 px cap at four times
    // The cap applies to each side by itself: the width of 40 is cut to 28, while the height of 20
    // stays and becomes 80 at four times.
    EXPECT_EQ(handle->image->height, 80u);
    for (const auto& img : controls.images) {
      const Turn turn = turn_of(img, f.viewport);
      // At 0 ms the image stands upright; at 2000 ms it has turned 0.9 * 2 = 1.8 rad.
      EXPECT_LT(angle_gap(turn.angle, 0.9f * std::chrono::duration<float>(after).count()), 1e-4f);
      EXPECT_NEAR(turn.width, 28.0f, 1e-3f);
      EXPECT_FLOAT_EQ(img.tint[3], 0.5f);
    }
  }
}

TEST(RangeArtworkCache, SpritesOfUnusableSizeOrFailingIconsAreLeftOut) {
  struct Case {
    ArtworkIcon icon;
    bool kept;
  };
  const Tint t{1, 1, 1, 1};
  const std::vector<Case> cases{
      {sprite(t), true},
      {sprite(t, NAN, 6), false},
      {sprite(t, 6, 0), false},
      {sprite(t, 1e-40f, 6), false},  // subnormal
      {sprite(t, -3, 6), false},
      {{&broken_icon(), 6, 6, t}, false},
      {{nullptr, 6, 6, t}, false},
      {sprite(t, 20, 3), true},  // capped at 7 px
  };
  auto art = std::make_shared<RangeArtwork>();
  for (const auto& c : cases) art->sprites.push_back(c.icon);
  art->pulse_indices = {1, 7};
  art->handle = {&broken_icon(), 10, 10, t};
  RangeArtworkCache cache;
  update_range_artwork_cache(cache, art);
  EXPECT_FALSE(cache.handle);
  // Of the eight sprites only the first and the last remain, so the capped one is at index 1 here.
  ASSERT_EQ(cache.sprites.size(), 2u);
  EXPECT_FALSE(cache.sprites[0].pulse);
  EXPECT_TRUE(cache.sprites[1].pulse);
  EXPECT_EQ(cache.sprites[1].size, (std::array<float, 2>{7, 3}));
  EXPECT_EQ(cache.sprites[1].image->width, 28u);
  EXPECT_EQ(cache.sprites[1].image->height, 12u);

  // A null artwork empties the cache, so nothing of the previous one can still be drawn.
  update_range_artwork_cache(cache, nullptr);
  EXPECT_FALSE(cache.artwork);
  EXPECT_TRUE(cache.sprites.empty());
}

TEST(RangeArtworkCache, AnEqualArtworkKeepsTheImagesAndANanNeverEquals) {
  RangeArtwork base;
  base.handle = {&square_icon(), 12, 12, {1, 1, 1, 1}};
  base.spin_rate = 0.7f;
  base.sprites = {sprite({1, 0, 0, 1}), sprite({0, 1, 0, 1})};
  base.pulse_indices = {1};
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(RangeArtwork&);
    bool equal;
  };
  const Case cases[] = {
      {"copy", [](RangeArtwork&) {}, true},
      {"spin", [](RangeArtwork& a) { a.spin_rate = 0.8f; }, false},
      {"nan spin", [](RangeArtwork& a) { a.spin_rate = NAN; }, false},
      {"nan tint", [](RangeArtwork& a) { a.sprites[0].tint[2] = NAN; }, false},
      {"pulses", [](RangeArtwork& a) { a.pulse_indices = {0}; }, false},
      {"sprite size", [](RangeArtwork& a) { a.sprites[1].width = 5; }, false},
      {"handle icon", [](RangeArtwork& a) { a.handle.icon = &broken_icon(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RangeArtwork changed = base;
    c.change(changed);
    EXPECT_EQ(changed == base, c.equal);
    // A NaN makes an artwork differ even from itself; the other changed artworks still equal
    // themselves.
    EXPECT_EQ(changed == changed, c.equal || std::string_view(c.name).substr(0, 3) != "nan");

    RangeArtworkCache cache;
    update_range_artwork_cache(cache, std::make_shared<const RangeArtwork>(base));
    const auto kept = cache.artwork;
    update_range_artwork_cache(cache, std::make_shared<const RangeArtwork>(changed));
    // Compares pointers, not contents: after an equal artwork the cache still holds the first
    // object, although it was handed a new one.
    EXPECT_EQ(cache.artwork == kept, c.equal);  // prepared again only for a different artwork
  }
}


TEST(AgendaRangeHandles, RoundHandlesCarryArrowIconsInTheLabelColour) {
  // The arrows come from the builtin catalog, so it has to be registered before the Agenda variant
  // is painted.
  ASSERT_TRUE(vantrel_icon::icon_catalog_register(vantrel_icon::builtin_icon_catalog()).has_value());
  const LayoutContext v{700, 626, 1};
  const Rect grid{0, -0.05f, 2, 1.9f};
  CalendarViewHandle handle;
  const Day first{std::chrono::year{2026} / 3 / 3};
  {
    auto s = handle.lock();
    s->range_start = first;
    s->range_end = first + std::chrono::days{1};
  }
  // The two x positions differ by exactly one cell width, so the cells touch and form one range.
  const std::vector<DayCellRect> cells{{first, -0.5f, 0, 0.25f, 0.3f}, {first + std::chrono::days{1}, -0.25f, 0, 0.25f, 0.3f}};
  MonthColourSet colours = month_colours_from_theme(vantrel_theme::Theme{});
  for (const RangeVariant variant : {RangeVariant::Month, RangeVariant::Agenda}) {
    DisplayList out;
    month_range_outline_paint(handle, out, cells, grid, v, colours, variant, "New", "Cancel");
    ASSERT_EQ(out.layers.size(), 2u);
    const DisplayList& controls = out.layers[1].list;
    EXPECT_EQ(controls.boxes.size(), 4u);  // two round handles, two buttons
    if (variant == RangeVariant::Month) {
      EXPECT_TRUE(controls.images.empty());
      continue;
    }
    ASSERT_EQ(controls.images.size(), 2u);
    const auto targets = handle.snapshot().selection_targets;
    for (std::size_t k = 0; k < 2; ++k) {
      // The handles' targets are entries 2 and 3, in the same order as their icons.
      const ImagePrimitive& icon = controls.images[k];
      // Centred on its handle, 24 px, in the buttons' label colour.
      const SelectionTarget& target = targets[2 + k];
      EXPECT_NEAR(icon.rect.x, target.cx - grid.x, 1e-5f);
      // Targets are in window units but the layer's rectangles are relative to the grid's origin.
      // With the grid at y = -0.05, a target at 0.1 needs an icon at 0.15.
      EXPECT_NEAR(icon.rect.y, target.cy - grid.y, 1e-5f);
      EXPECT_NEAR(v.units_to_px_x(icon.rect.width), 24.0f, 1e-3f);
      ASSERT_FALSE(controls.texts.empty());
      // The lowest byte of the packed text colour is its red channel; only red is compared.
      EXPECT_EQ(icon.tint[0], controls.texts[0].colour % 256 / 255.0f);
    }
    EXPECT_NE(controls.images[0].image, controls.images[1].image);  // up and down arrows
  }
}


TEST(ThemeArtwork, OnlyAThemeWithARangeDecorationHasAnArtwork) {
  EXPECT_FALSE(month_colours_from_theme(vantrel_theme::Theme{}).range_artwork);

  // Static because the theme holds just its address, and the artwork made from it is kept and
  // handed out again.
  static const vantrel_theme::RangeDecoration decoration = [] {
    vantrel_theme::RangeDecoration d;
    d.counts = {1, 3, 5};
    for (std::size_t i = 0; i < d.particles.size(); ++i) {
      auto& p = d.particles[i];
      p.icon = &square_icon();
      p.width = p.height = 6;
      p.value = vantrel_icon::colour_pack_srgb8({0.1f * float(i), 0.5f, 0.25f, 1});
      // The third value ends up as the sprite's alpha, 0.75 here, although the colour itself is
      // packed with alpha 1.
      p.placement = {0.5f, 0.5f, 0.75f, 0};
    }
    d.main.icon = &square_icon();
    d.main.width = d.main.height = 24;
    d.main.value = vantrel_icon::colour_pack_srgb8({1, 1, 1, 1});
    d.main.placement = {0.5f, 0.5f, 1, 0};
    d.factor = 0.7f;
    return d;
  }();
  vantrel_theme::Theme theme;
  theme.calendar_decoration = &decoration;
  const auto art = month_colours_from_theme(theme).range_artwork;
  ASSERT_TRUE(art);
  EXPECT_EQ(art->handle.icon, &square_icon());
  EXPECT_EQ(art->handle.width, 24.0f);
  EXPECT_EQ(art->handle.tint, (Tint{1, 1, 1, 1}));
  EXPECT_EQ(art->spin_rate, 0.7f);
  EXPECT_EQ(art->pulse_indices, (std::vector<std::uint32_t>{1, 3, 5}));
  ASSERT_EQ(art->sprites.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    // One byte step is 1/255, about 0.004, so the tolerance leaves room for rounding.
    EXPECT_NEAR(art->sprites[i].tint[0], 0.1f * float(i), 0.01f) << i;  // packed as sRGB bytes
    EXPECT_EQ(art->sprites[i].tint[3], 0.75f);
  }
  EXPECT_EQ(month_colours_from_theme(theme).range_artwork, art);  // one record per decoration
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
