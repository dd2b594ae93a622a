#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdint>

#include "app_icons/app_icons.h"
#include "vantrel_icon/icon_source.h"
#include "vantrel_controller/display_list/texture_origin.h"
#include "animated_logo/formation.h"
#include "animated_logo/glyph_atlas.h"
#include "animated_logo/animated_logo.h"

namespace qim_app_shared::animated_logo {
namespace {

using namespace qim::vantrel_widgets;
namespace vantrel_icon = qim::vantrel_icon;

using namespace std::chrono;

const LayoutContext kCtx{1000, 1000, 1};
const Rect kLocal{0, 0, 0.336f, 0.336f};  // 168 × 168 px: R = 50.4
constexpr Instant kStart{seconds(1000)};

Instant at(double t) { return kStart + duration_cast<Instant::duration>(duration<double>(t)); }

struct Started {
  AnimatedLogo logo;
  explicit Started(double t = 0) {
    logo.clock_start(kStart);
    logo.advance_animation(at(t), kCtx);
  }
};

TEST(WowLogoAtlas, BuildsOncePerClampedScale) {
  AnimatedLogo logo;
  logo.clock_start(kStart);
  logo.advance_animation(at(1), LayoutContext{1000, 1000, 0.3f});
  EXPECT_EQ(logo.atlas_scale, 0.5f);
  const auto first = logo.atlas_image;
  logo.advance_animation(at(1.1), LayoutContext{1000, 1000, 0.3f});
  EXPECT_EQ(logo.atlas_image, first);
  logo.advance_animation(at(1.2), LayoutContext{1000, 1000, 1.25f});
  logo.advance_animation(at(1.3), LayoutContext{1000, 1000, 1.25f});
  EXPECT_EQ(logo.atlas_builds, 2u);
  EXPECT_EQ(logo.atlas_scale, 1.25f);
  logo.advance_animation(at(1.4), LayoutContext{1000, 1000, 10});
  EXPECT_EQ(logo.atlas_scale, 8.0f);
}

TEST(WowLogoAtlas, CellsFitTheImageAndCaptionsGetParticles) {
  const BuiltAtlas built = logo_atlas_build(1);
  ASSERT_EQ(built.atlas.glyphs.size(), kAtlasGlyphs);
  EXPECT_GE(built.image->width, 128u);
  for (const AtlasGlyph& g : built.atlas.glyphs) {
    EXPECT_GE(g.uv[0], 2.0f / float(built.image->width));
    EXPECT_LE(g.uv[2], 1.0f);
    EXPECT_LT(g.uv[1], g.uv[3]);
    EXPECT_GT(g.size_em[0], 0.0f);
  }
  const LogoCaption& one = built.atlas.captions[1];
  ASSERT_EQ(one.letters.size(), 15u);  // "Rendered with QIM" without its spaces
  EXPECT_EQ(one.letters.front().particle, 17u);
  EXPECT_EQ(one.letters.back().particle, 199u);
  EXPECT_EQ(one.letters.front().glyph, 56u + ('R' - 'A'));
  EXPECT_EQ(one.letters.back().glyph, 56u + ('M' - 'A'));
  EXPECT_LT(one.letters.front().x_em, 0.0f);
  EXPECT_GT(one.letters.back().x_em, 0.0f);
  EXPECT_EQ(built.atlas.captions[0].letters.size(), 8u);  // "Built in C++"
  EXPECT_LT(built.brand_offsets[0], built.brand_offsets[4]);
}

TEST(WowLogoFigure, TimelineOfParticlesTilesAndSparks) {
  const std::array<LogoCaption, 2> captions{};
  LogoFigure figure;
  struct Case {
    float t;
    std::size_t particles;
    bool tiles, sparks;
  } cases[] = {{2.5f, 0, false, false},  {2.51f, 329, true, false}, {9.0f, 329, true, false},
               {10.2f, 329, false, false}, {16.0f, 329, false, false}, {18.0f, 329, false, true},
               {17.0f + 11.98f, 329, false, false}};
  for (const Case& c : cases) {
    logo_figure_update(figure, c.t, {}, captions);
    EXPECT_EQ(figure.particles.size(), c.particles) << c.t;
    EXPECT_EQ(!figure.tiles.empty(), c.tiles) << c.t;
    EXPECT_EQ(!figure.sparks.empty(), c.sparks) << c.t;
    EXPECT_TRUE(std::is_sorted(figure.particles.begin(), figure.particles.end(),
                               [](const LogoParticle& a, const LogoParticle& b) { return a.depth < b.depth; }))
        << c.t;
  }
  logo_figure_update(figure, 2.51f, {}, captions);
  const auto zero = std::find_if(figure.particles.begin(), figure.particles.end(), [](auto& p) { return p.id == 0; });
  EXPECT_EQ(zero->glyph, 0u);
  EXPECT_NEAR(zero->size, 7.2f + 1.3f * zero->depth + 1.8f, 1e-5f);
  EXPECT_LT(zero->alpha, 0.01f);  // still fading in on its tile
}

TEST(WowLogoFigure, CaptionOneRidesItsParticles) {
  const BuiltAtlas built = logo_atlas_build(1);
  LogoFigure figure;
  // Cycle 1 (35 ≤ t < 55) spells caption 1; at 5 s into it every letter weighs in fully.
  logo_figure_update(figure, 40.0f, built.brand_offsets, built.atlas.captions);
  for (const CaptionGlyph& letter : built.atlas.captions[1].letters) {
    const auto p = std::find_if(figure.particles.begin(), figure.particles.end(),
                                [&](auto& q) { return q.id == letter.particle; });
    EXPECT_EQ(p->glyph, letter.glyph) << letter.particle;
    EXPECT_TRUE(p->highlight) << letter.particle;
  }
}

/// What one frame shows, as a fingerprint: every quad in drawing order, its
/// place, size, colour, texture rectangle, turn and clip to 1e-5 window units
/// (0.005 px here), and which image it samples.
struct Fingerprint {
  std::uint64_t h = 1469598103934665603ull;
  void add(std::int64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ std::uint64_t((v >> (8 * i)) & 0xff)) * 1099511628211ull;
  }
  void add(float v) { add(std::int64_t(std::llround(double(v) * 1e5))); }
  template <std::size_t N>
  void add(const std::array<float, N>& a) {
    for (float v : a) add(v);
  }
};

std::uint64_t frame_fingerprint(AnimatedLogo& logo) {
  DisplayList list;
  logo.draw_quads(list, kLocal, kCtx);
  Fingerprint f;
  f.add(std::int64_t(list.images.size()));
  for (const ImagePrimitive& q : list.images) {
    f.add(std::array<float, 4>{q.rect.x, q.rect.y, q.rect.width, q.rect.height});
    f.add(q.tint);
    f.add(texture_origin(q));
    f.add(q.scale);
    f.add(std::int64_t(q.image == logo.atlas_image ? 1 : q.image && q.image == logo.tile_mask ? 2 : q.image ? 3 : 0));
    f.add(std::int64_t(q.clip.has_value()));
    if (q.clip) f.add(q.clip->outer), f.add(q.clip->inner);
    f.add(std::int64_t(q.frame.has_value()));
    if (q.frame) f.add(std::array<float, 4>{q.frame->x, q.frame->y, q.frame->width, q.frame->height});
    f.add(std::int64_t(q.reserved_byte));
  }
  return f.h;
}

// Pins what the user sees: the logo stepped at 60 frames a second from its
// start through the tiles, the formed figure, both captions, the sparks and
// a press and drag, each checkpoint frame must draw exactly these quads in
// this order. Every frame in between draws its particles in (depth, number)
// order, each particle once. A change to the drawing, the figure or the
// depth order (the frame's cost must not change what it shows) fails here.
// The logo is given the application's brand icon, which it finds in the
// catalog only once a catalog is registered (another test may have done so,
// or not), so its icon and tiles are pinned whatever ran before.
TEST(WowLogoFrames, EveryFrameDrawsThePinnedFigureInDepthOrder) {
  struct Checkpoint {
    int frame;
    std::uint64_t fingerprint;
  };
  const Checkpoint checkpoints[] = {
      {60, 14493466010849351630ull},  // t = 1 s: the brand icon
      {200, 16545163438675628965ull},  // 3.3 s: tiles fly, glyphs fade in
      {300, 7191512970514972413ull},  // 5 s
      {540, 13031369007748047101ull},  // 9 s: the last tiles
      {720, 5343830407860543646ull},  // 12 s: the formed figure
      {1200, 7313866985825148098ull},  // 20 s: bands, caption 0
      {1350, 9988300190841660632ull},  // 22.5 s: sparks
      {1805, 6537797323238498863ull},  // 30.1 s: pressed and dragged
      {1830, 10553827212182708292ull},  // 30.5 s: the ripple after the release
      {2400, 9236160275449479218ull},  // 40 s: caption 1
      {3420, 12073198797168201994ull},  // 57 s
      {3600, 12151781749571066809ull},  // 60 s
  };
  AnimatedLogo logo;
  logo.brand_icon = app_icons::app_icon("tavik");
  ASSERT_NE(logo.brand_icon, nullptr);
  logo.clock_start(kStart);
  std::size_t next = 0;
  for (int frame = 1; frame <= 3600; ++frame) {
    if (frame == 1800) {  // t = 30 s: a press near the centre, then a drag
      ASSERT_TRUE(logo.pointer_down(0.01f, 0.02f, kLocal, kCtx));
      ASSERT_TRUE(logo.pointer_moved(0.05f, -0.03f, kLocal, kCtx));
    }
    if (frame == 1820) logo.pointer_up(0, 0, kLocal, kCtx);
    logo.advance_animation(at(frame / 60.0), kCtx);
    const auto& particles = logo.figure.particles;
    std::bitset<kLogoParticles> seen;
    for (const LogoParticle& p : particles) {
      ASSERT_LT(p.id, kLogoParticles);
      ASSERT_FALSE(seen[p.id]) << "particle " << p.id << " twice in frame " << frame;
      seen.set(p.id);
    }
    ASSERT_TRUE(std::is_sorted(particles.begin(), particles.end(),
                               [](const LogoParticle& a, const LogoParticle& b) {
                                 return a.depth < b.depth || (a.depth == b.depth && a.id < b.id);
                               }))
        << "frame " << frame;
    if (next < std::size(checkpoints) && checkpoints[next].frame == frame) {
      EXPECT_EQ(frame_fingerprint(logo), checkpoints[next].fingerprint) << "frame " << frame;
      ++next;
    }
  }
}

TEST(WowLogo, PressWithinItsReach) {
  struct Case {
    float distance_r;
    bool handled;
  } cases[] = {{0.0f, true}, {1.3f, true}, {1.4f, false}};
  for (const Case& c : cases) {
    AnimatedLogo logo;
    const float R = AnimatedLogo::radius(kLocal, kCtx);
    const float x = kCtx.px_to_units_x(c.distance_r * R * 0.6f), y = kCtx.px_to_units_y(c.distance_r * R * 0.8f);
    EXPECT_EQ(logo.pointer_down(x, y, kLocal, kCtx), c.handled) << c.distance_r;
  }
  AnimatedLogo flat;
  EXPECT_FALSE(flat.pointer_down(0, 0, Rect{0, 0, 0, 0.3f}, kCtx));
}

TEST(WowLogo, DragsAreBoundedAndSurviveLeaving) {
  AnimatedLogo logo;
  ASSERT_TRUE(logo.pointer_down(0, 0, kLocal, kCtx));
  EXPECT_FALSE(logo.hover_moved(0.01f, 0, kLocal, kCtx));
  EXPECT_FALSE(logo.pointer_leave());
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(logo.pointer_moved(i % 2 ? -3.0f : 3.0f, 0.9f, kLocal, kCtx));
    EXPECT_LE(std::fabs(logo.drag_velocity[0]), 2.0f);
    EXPECT_LE(std::fabs(logo.spin_velocity), 4.0f);
    EXPECT_LE(std::fabs(logo.pointer_target[0]), 2.0f);
  }
  EXPECT_NE(logo.spin_velocity, 0.0f);
  EXPECT_TRUE(logo.pointer_up(0, 0, kLocal, kCtx));
  EXPECT_FALSE(logo.pressed || logo.tracking);
}

TEST(WowLogo, PauseContinuesWhereItStopped) {
  Started s(3);
  s.logo.clock_pause(at(3));
  s.logo.advance_animation(at(20), kCtx);
  EXPECT_FLOAT_EQ(s.logo.last_elapsed, 3.0f);
  EXPECT_FALSE(s.logo.running());
  EXPECT_FALSE(s.logo.next_deadline());
  s.logo.clock_resume(at(33));
  s.logo.advance_animation(at(34), kCtx);
  EXPECT_NEAR(s.logo.last_elapsed, 4.0f, 1e-4f);
}

TEST(WowLogo, FramesComeAtMostSixtyASecondAndKeepUpWithASixtyHertzDisplay) {
  // Display ticks at each rate for two seconds; a frame is stepped on the
  // first tick at or after the logo's deadline, as the controller does.
  struct Case {
    const char* what;
    double tick_ms;
    int at_least, at_most;
  };
  const Case cases[] = {
      {"60 Hz", 1000.0 / 60, 118, 121},
      {"59.94 Hz", 1000.0 / 59.94, 117, 121},
      {"75 Hz", 1000.0 / 75, 100, 121},
      {"the 120 Hz guess for an unknown rate", 1000.0 / 120, 118, 121},
      {"144 Hz", 1000.0 / 144, 90, 121},
      {"240 Hz", 1000.0 / 240, 110, 121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Started s;
    int frames = 0;
    for (int tick = 1; tick * c.tick_ms <= 2000; ++tick) {
      const Instant now = at(tick * c.tick_ms / 1000);
      const auto due = s.logo.next_deadline();
      ASSERT_TRUE(due) << "a running logo always has a next frame";
      if (*due > now) continue;
      s.logo.advance_animation(now, kCtx);
      ++frames;
    }
    EXPECT_GE(frames, c.at_least);
    EXPECT_LE(frames, c.at_most);
  }
}

TEST(WowLogoDrawing, IconAndParticleAlpha) {
  AnimatedLogo idle;
  DisplayList before;
  idle.draw_quads(before, kLocal, kCtx);
  EXPECT_EQ(before.images.size(), idle.brand_icon ? 1u : 0u);

  Started early(2.4);
  DisplayList list;
  early.logo.draw_quads(list, kLocal, kCtx);
  EXPECT_EQ(list.images.size(), early.logo.brand_icon ? 1u : 0u);

  Started s(20);
  auto& particles = s.logo.figure.particles;
  particles.resize(2);
  particles[0].alpha = 0.003f;
  particles[1].alpha = 0.004f;
  s.logo.figure.tiles.clear();
  s.logo.figure.sparks.clear();
  DisplayList drawn;
  s.logo.draw_quads(drawn, kLocal, kCtx);
  ASSERT_EQ(drawn.images.size(), 1u);
  EXPECT_FLOAT_EQ(drawn.images[0].tint[3], 1.0f / 255);
}

// While the icon breaks up, tiles and glyphs alternate by depth; drawn as
// coverage masks alike they stay one batch for the renderer instead of a draw
// call per switch. The tiles' mask shares the icon's pixels and is made once.
TEST(WowLogoDrawing, TilesAndGlyphsAreAllCoverageMasksAndTheTileMaskIsKept) {
  // A mono icon of its own: the catalog's brand icon is the application's.
  static const vantrel_icon::IconSource icon(
      "square", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><path d="M1 1h6v6H1z"/></svg>)", false);
  Started s(6);
  s.logo.brand_icon = &icon;
  ASSERT_FALSE(s.logo.figure.tiles.empty());
  DisplayList first;
  s.logo.draw_quads(first, kLocal, kCtx);
  std::size_t tiles = 0, glyphs = 0;
  for (const ImagePrimitive& image : first.images) {
    ASSERT_TRUE(image.image);
    EXPECT_TRUE(image.image->alpha_mask);
    (image.image == s.logo.atlas_image ? glyphs : tiles) += 1;
  }
  EXPECT_GT(glyphs, 0u);
  EXPECT_GT(tiles, 0u);
  ASSERT_TRUE(s.logo.tile_mask);
  const auto* kept = s.logo.tile_mask.get();
  s.logo.advance_animation(at(6.1), kCtx);
  DisplayList second;
  s.logo.draw_quads(second, kLocal, kCtx);
  EXPECT_EQ(s.logo.tile_mask.get(), kept);
}

TEST(WowLogoDrawing, FarParticlesStayInsideAndFarSparksFade) {
  Started s(20);
  s.logo.figure.particles.resize(1);
  LogoParticle& p = s.logo.figure.particles[0];
  p.pos = {3, 0};
  p.alpha = 1;
  s.logo.figure.tiles.clear();
  s.logo.figure.sparks = {LogoSpark{108, {3, 0}, 0, 1, 10, 1, 0}};
  s.logo.interacting = false;
  DisplayList drawn;
  s.logo.draw_quads(drawn, kLocal, kCtx);
  ASSERT_EQ(drawn.images.size(), 1u);
  EXPECT_LE(drawn.images[0].rect.max_x(), kLocal.max_x() + 1e-6f);
}

// The renderer gets one image a frame however many quads the figure has,
// drawn where the figure is, and each frame follows the last in one stream.
TEST(WowLogoDrawing, EachFrameReachesTheRendererAsOneLayer) {
  Started s(20);
  DisplayList quads;
  s.logo.draw_quads(quads, kLocal, kCtx);
  ASSERT_GT(quads.images.size(), 300u);
  DisplayList first;
  s.logo.render(first, kLocal, kCtx);
  ASSERT_FALSE(first.images.empty());
  const ImagePrimitive& layer = first.images[0];
  ASSERT_TRUE(layer.image && layer.image->pixels);
  EXPECT_FALSE(layer.image->alpha_mask);
  EXPECT_EQ(layer.image->width, 168u);
  EXPECT_EQ(layer.image->height, 168u);
  // A few runs of the layer's tiles, all within the widget, where the figure is.
  EXPECT_LT(first.images.size(), 15u);
  float area = 0;
  for (const ImagePrimitive& run : first.images) {
    EXPECT_EQ(run.image, layer.image);
    EXPECT_GE(run.rect.min_x(), kLocal.min_x() - 1e-6f);
    EXPECT_LE(run.rect.max_x(), kLocal.max_x() + 1e-6f);
    EXPECT_GE(run.rect.min_y(), kLocal.min_y() - 1e-6f);
    EXPECT_LE(run.rect.max_y(), kLocal.max_y() + 1e-6f);
    area += run.rect.width * run.rect.height;
  }
  EXPECT_LT(area, kLocal.width * kLocal.height);
  std::size_t lit = 0;
  for (std::size_t i = 3; i < layer.image->pixels->size(); i += 4) lit += (*layer.image->pixels)[i] != 0;
  EXPECT_GT(lit, 2000u);

  s.logo.advance_animation(at(20 + 1.0 / 60), kCtx);
  DisplayList second;
  s.logo.render(second, kLocal, kCtx);
  ASSERT_FALSE(second.images.empty());
  EXPECT_NE(second.images[0].image->id, layer.image->id);
  EXPECT_EQ(second.images[0].image->stream, layer.image->stream);
  EXPECT_NE(layer.image->stream, 0u);
  EXPECT_NE(*second.images[0].image->pixels, *layer.image->pixels) << "the figure moved";

  // At twice the density the layer has twice the pixels each way: a texel
  // stays a pixel of the window.
  const LayoutContext dense{2000, 2000, 2};
  s.logo.advance_animation(at(20 + 2.0 / 60), dense);
  DisplayList sharp;
  s.logo.render(sharp, kLocal, dense);
  ASSERT_FALSE(sharp.images.empty());
  EXPECT_EQ(sharp.images[0].image->width, 336u);
  EXPECT_EQ(sharp.images[0].image->height, 336u);
}

}  // namespace
}  // namespace qim_app_shared::animated_logo
