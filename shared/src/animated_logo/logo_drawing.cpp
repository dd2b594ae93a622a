// The logo's drawing: during the first 2.5 s the brand icon as one quad,
// afterwards the icon's tiles and the glyph particles interleaved by depth,
// and the sparks on top. Every quad samples one sub-rectangle of an image:
// the glyph atlas, or a rendering of the brand icon for the icon and tiles.
// The hundreds of quads reach the renderer as one layer composited here.

#include <algorithm>
#include <cmath>

#include "vantrel_icon/icon_source.h"
#include "vantrel_theme/theme.h"
#include "vantrel_controller/display_list/texture_origin.h"
#include "vantrel_widgets/painting/rotated_image.h"
#include "animated_logo/formation.h"
#include "animated_logo/animated_logo.h"

namespace qim_app_shared::animated_logo {
namespace {

using qim::vantrel_widgets::ImagePrimitive;
using qim::vantrel_widgets::TurnedQuadSampling;
using Image = std::shared_ptr<const qim::vantrel_image::RgbaImage>;

struct Greys {
  float glyph, dim, icon;
  bool dark;
};

Greys greys() {
  if (qim::vantrel_theme::theme_is_dark()) return {185.0f / 255, 140.0f / 255, 185.0f / 255, true};
  return {76.0f / 255, 115.0f / 255, 76.0f / 255, false};
}

struct Canvas {
  DisplayList& out;
  const Rect& local;
  const LayoutContext& ctx;

  Vec2 at(Vec2 offset_px) const {
    return {local.x + ctx.px_to_units_x(offset_px[0]), local.y - ctx.px_to_units_y(offset_px[1])};
  }

  void quad(Vec2 offset_px, Vec2 size_px, std::array<float, 4> colour, const std::array<float, 4>& uv,
            const Image& image) const {
    const Vec2 c = at(offset_px);
    ImagePrimitive p;
    p.rect = Rect{c[0], c[1], ctx.px_to_units_x(size_px[0]), ctx.px_to_units_y(size_px[1])};
    p.tint = colour;
    set_texture_rect(p, uv);
    p.image = image;
    out.images.push_back(std::move(p));
  }

  /// A quad of `size` turned by (sin, cos) about its centre, clipped to the widget.
  /// Offsets run y down, so the turn is clockwise on screen.
  void turned(Vec2 offset_px, Vec2 size, float sn, float cs, std::array<float, 4> colour,
              const std::array<float, 4>& uv, const Image& image) const {
    push_turned_image(out, image, at(offset_px), size, -sn, cs, ctx, colour, TurnedQuadSampling{uv, local});
  }
};

Image icon_image(const qim::vantrel_icon::IconSource* icon, float R, float scale) {
  if (!icon) return nullptr;
  const auto side = std::uint32_t(std::max(1.0f, std::round(2 * R * scale)));
  auto made = qim::vantrel_icon::icon_prepare_image(*icon, qim::vantrel_icon::icon_size(side, side));
  return made ? *made : nullptr;
}

}  // namespace

void AnimatedLogo::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  m_quads.images.clear();
  draw_quads(m_quads, local, ctx);
  m_layer.present(m_quads.images, local, ctx, out);
}

void AnimatedLogo::draw_quads(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const float W = local.width * ctx.width / 2 / ctx.scale, H = local.height * ctx.height / 2 / ctx.scale;
  const float R = radius(local, ctx);
  if (!(R > 0)) return;
  const Canvas canvas{out, local, ctx};
  // Room for every quad at once: growing the list by doubling moved each
  // quad about once more a frame.
  out.images.reserve(out.images.size() + 2 + figure.tiles.size() + figure.particles.size() + figure.sparks.size());
  const Greys grey = greys();
  const std::array<float, 4> whole{0, 0, 1, 1};

  if (brand_icon && last_elapsed <= 2.5f) {
    if (const Image icon = icon_image(brand_icon, R, ctx.scale))
      canvas.quad({0, 0}, {2 * R, 2 * R}, {grey.icon, grey.icon, grey.icon, 1}, whole, icon);
  }
  if (!atlas) return;
  const auto& particles = figure.particles;
  // The tiles sample the icon's coverage as a mask, as the glyphs do: both
  // then draw in one batch however the depths interleave them, where a
  // colour image between every pair of glyphs cost a draw call each. A mono
  // icon's colour is its coverage, so the pixels are the same.
  if (figure.tiles.empty()) {
    tile_mask.reset();
  } else if (const Image icon = icon_image(brand_icon, R, ctx.scale); !icon) {
    tile_mask.reset();
  } else if (!tile_mask || tile_mask->id != icon->id) {
    auto mask = std::make_shared<qim::vantrel_image::RgbaImage>(*icon);
    mask->alpha_mask = true;
    tile_mask = std::move(mask);
  }
  const Image& tile_image = tile_mask;
  const float B = std::min(R / 60, 1.2f);

  auto draw_tile = [&](const LogoTile& tile) {
    const Vec2 p = interacting ? warp(tile.pos) : tile.pos;
    const float w = tile.size * R, h = w * tile.flip;
    const float u = float(tile.cell % 9) / 9, v = float(tile.cell / 9) / 9;
    canvas.turned({p[0] * R, p[1] * R}, {w, h}, tile.rot_sin, tile.rot_cos, {grey.glyph, grey.glyph, grey.glyph, tile.alpha},
                  {u, v, u + 1.0f / 9, v + 1.0f / 9}, tile_image);
  };
  std::size_t next_tile = 0;
  for (const LogoParticle& particle : particles) {
    if (tile_image)
      while (next_tile < figure.tiles.size() && figure.tiles[next_tile].depth <= particle.depth)
        draw_tile(figure.tiles[next_tile++]);
    const int a = int(std::clamp(particle.alpha * 255, 0.0f, 255.0f));
    if (a == 0) continue;
    const AtlasGlyph& g = atlas->glyphs[particle.glyph];
    const Vec2 sprite{particle.size * B * g.size_em[0], particle.size * B * g.size_em[1]};
    const Vec2 p = warp(particle.pos);
    const float lim_x = std::max(0.0f, (W - sprite[0]) / 2), lim_y = std::max(0.0f, (H - sprite[1]) / 2);
    const Vec2 offset{std::clamp(p[0] * R, -lim_x, lim_x), std::clamp(p[1] * R, -lim_y, lim_y)};
    const float shade = particle.highlight || particle.depth > 0.1f ? grey.glyph : grey.dim;
    canvas.quad(offset, sprite, {shade, shade, shade, float(a) / 255}, g.uv, atlas_image);
  }
  if (tile_image)
    while (next_tile < figure.tiles.size()) draw_tile(figure.tiles[next_tile++]);

  for (const LogoSpark& spark : figure.sparks) {
    const AtlasGlyph& g = atlas->glyphs[spark.glyph];
    const Vec2 sprite{spark.size * B * g.size_em[0], spark.size * B * g.size_em[1]};
    const float ex = (sprite[0] * std::fabs(spark.rot_cos) + sprite[1] * std::fabs(spark.rot_sin)) / 2;
    const float ey = (sprite[0] * std::fabs(spark.rot_sin) + sprite[1] * std::fabs(spark.rot_cos)) / 2;
    const Vec2 p = warp(spark.pos);
    const Vec2 offset{p[0] * R, p[1] * R};
    const float edge = std::min(W / 2 - std::fabs(offset[0]) - ex, H / 2 - std::fabs(offset[1]) - ey) / 12;
    const float opacity = logo_smooth(edge) * spark.alpha;
    if (opacity <= 0) continue;
    const float shade = (grey.dark ? 210 - 70 * spark.shade : 65 + 85 * spark.shade) / 255;
    canvas.turned(offset, sprite, spark.rot_sin, spark.rot_cos, {shade, shade, shade, opacity}, g.uv, atlas_image);
  }
}

}  // namespace qim_app_shared::animated_logo
