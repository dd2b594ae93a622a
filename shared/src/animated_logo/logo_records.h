#pragma once
// The records the animated logo computes every tick and draws: glyph
// particles, brand-icon tiles and spark glyphs, in logo units (one unit is the
// logo radius, y down, depth larger nearer the viewer), and the tables of its
// glyph atlas.

#include <array>
#include <cstdint>
#include <vector>

namespace qim_app_shared::animated_logo {

using Vec2 = std::array<float, 2>;

struct LogoParticle {
  std::uint64_t id = 0;     // 0..215 sphere, 216..323 orbits, 324..328 brand letters
  std::uint64_t glyph = 0;  // atlas glyph number
  Vec2 pos{};
  float depth = 0, alpha = 0, size = 0;
  bool highlight = false;
};

struct LogoTile {
  std::uint64_t cell = 0;  // 0..80, row-major in the icon's 9 × 9 grid
  Vec2 pos{};
  float rot_sin = 0, rot_cos = 1, depth = 0, alpha = 0, size = 0, flip = 1;
};

struct LogoSpark {
  std::uint64_t glyph = 0;
  Vec2 pos{};
  float rot_sin = 0, rot_cos = 1, size = 0, alpha = 0, shade = 0;
};

struct AtlasGlyph {
  std::array<float, 4> uv{};  // left, top, right, bottom in 0..1
  Vec2 size_em{};             // cell size over the font size it was laid out at
};

struct CaptionGlyph {
  std::uint64_t particle = 0;  // 17 + 13 k for the k-th letter
  std::uint64_t glyph = 0;     // 56..107
  float x_em = 0;              // letter centre from the caption centre
};

struct LogoCaption {
  std::vector<CaptionGlyph> letters;
  float width_em = 0;
};

struct LogoGlyphAtlas {
  std::vector<AtlasGlyph> glyphs;  // 115, by glyph number
  std::array<LogoCaption, 2> captions;
};

/// The figure at one instant of the logo's clock.
struct LogoFigure {
  std::vector<LogoParticle> particles;  // depth-sorted, farthest first (ties: lower id first)
  std::vector<LogoTile> tiles;
  std::vector<LogoSpark> sparks;
  /// The particles of the frame being computed, by id, before they take the
  /// last frame's order (scratch of the update).
  std::vector<LogoParticle> by_id;
};

inline constexpr std::size_t kLogoParticles = 329;
inline constexpr std::size_t kLogoTiles = 81;
inline constexpr std::size_t kLogoSparks = 24;

}  // namespace qim_app_shared::animated_logo
