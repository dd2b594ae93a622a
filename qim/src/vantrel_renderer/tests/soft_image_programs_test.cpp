// The image, glyph and mesh programs on the CPU, drawn into a small target:
// where texels land, how they are mixed and tinted, and what stops drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "vantrel_renderer/soft/image_programs.h"
#include "vantrel_renderer/soft/mesh_program.h"

namespace qim::vantrel_renderer::soft {
namespace image_programs_test {
namespace {

constexpr std::int32_t kWidth = 32, kHeight = 24;
const Vec4 kEverywhere{-1e6f, -1e6f, 1e6f, 1e6f};
using Pixel = std::array<int, 4>;  // red, green, blue, alpha

struct Canvas {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(std::size_t{kWidth} * kHeight * 4, 0);
  Target target{bytes.data(), kWidth, kHeight, false, true};

  explicit Canvas(bool bgra = false, bool srgb = true) {
    target.bgra = bgra;
    target.srgb = srgb;
  }

  Pixel at(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return target.bgra ? Pixel{p[2], p[1], p[0], p[3]} : Pixel{p[0], p[1], p[2], p[3]};
  }
};

/// Rgba texels, rows from the top.
struct Texture {
  std::vector<std::uint8_t> texels;
  TexelView view;
  Texture(std::uint32_t width, std::uint32_t height, TexelFormat format, std::vector<Pixel> pixels) {
    for (const Pixel& p : pixels)
      for (int c : p) texels.push_back(static_cast<std::uint8_t>(c));
    view = {texels.data(), width, height, format};
  }
};

DrawContext context_for(Canvas& canvas, const TexelView& texture) {
  DrawContext c;
  c.target = &canvas.target;
  c.bounds = {0, 0, kWidth, kHeight};
  c.transform.viewport_clip_rect = {0, 0, kWidth, kHeight};
  c.transform.viewport_bounds = kEverywhere;
  c.texture = texture;
  return c;
}

Vec2 ndc(float x, float y) { return {2 * x / kWidth - 1, 1 - 2 * y / kHeight}; }

/// What the renderer's plan gives every program: corners from the bottom
/// left, anticlockwise on screen, the texture's first row at the top.
struct Quad {
  std::array<Vec2, 4> positions{};
  Vec2 uv_min{0, 0}, uv_max{1, 1};
  Vec4 tint{1, 1, 1, 1};
  Vec4 rect{}, radius{}, clip_rect = kEverywhere, clip_radius{};
};

Quad upright(float left, float top, float right, float bottom) {
  Quad q;
  q.positions = {ndc(left, bottom), ndc(right, bottom), ndc(right, top), ndc(left, top)};
  q.rect = {left, top, right, bottom};
  return q;
}

enum class Program { Image, FilteredImage, AlphaMask, SquareAlphaMask, GlyphRgba, GlyphAlphaMask };
constexpr Program kPrograms[] = {Program::Image,           Program::FilteredImage, Program::AlphaMask,
                                 Program::SquareAlphaMask, Program::GlyphRgba,     Program::GlyphAlphaMask};

const char* name_of(Program p) {
  switch (p) {
    case Program::Image: return "image";
    case Program::FilteredImage: return "filtered image";
    case Program::AlphaMask: return "alpha mask";
    case Program::SquareAlphaMask: return "square alpha mask";
    case Program::GlyphRgba: return "colour glyph";
    case Program::GlyphAlphaMask: return "alpha glyph";
  }
  return "";
}

/// Draws `q` as `program`'s record; the filter is the identity and the glyph
/// sits on its grid, so that every program shows the same texels.
void draw(const DrawContext& context, Program program, const Quad& q, Vec4 phase_offsets = {},
          Vec4 phase_blend = {}) {
  if (program == Program::FilteredImage) {
    FilteredImageInstance f{q.positions, q.uv_min, q.uv_max, q.tint, q.rect, q.radius, {}, {}, q.clip_rect,
                            q.clip_radius};
    f.color_matrix = {Vec4{1, 0, 0, 0}, Vec4{0, 1, 0, 0}, Vec4{0, 0, 1, 0}, Vec4{0, 0, 0, 1}};
    draw_filtered_images(context, std::span(&f, 1));
  } else if (program == Program::GlyphRgba || program == Program::GlyphAlphaMask) {
    const GlyphInstance g{q.positions, q.uv_min,      q.uv_max,      q.tint,       q.rect,
                          q.radius,    q.clip_rect,   q.clip_radius, phase_offsets, phase_blend};
    draw_glyphs(context, program == Program::GlyphRgba ? GlyphProgram::Rgba : GlyphProgram::AlphaMask,
                std::span(&g, 1));
  } else {
    const ImageInstance i{q.positions, q.uv_min, q.uv_max, q.tint, q.rect, q.radius, q.clip_rect, q.clip_radius};
    const ImageProgram p = program == Program::Image       ? ImageProgram::Rgba
                           : program == Program::AlphaMask ? ImageProgram::AlphaMask
                                                           : ImageProgram::SquareAlphaMask;
    draw_images(context, p, std::span(&i, 1));
  }
}

/// The 4,4 to 16,12 quad of `texture`, as `change` leaves it and the context, drawn by `program`.
void draw_changed(Canvas& canvas, const TexelView& texture, Program program,
                  const std::function<void(Quad&, DrawContext&)>& change) {
  DrawContext context = context_for(canvas, texture);
  Quad q = upright(4, 4, 16, 12);
  change(q, context);
  draw(context, program, q);
}

/// The bytes an sRGB target holds after linear `colour` is drawn over nothing.
Pixel stored(const Vec4& colour) {
  std::array<std::uint8_t, 4> bytes{};
  Target one{bytes.data(), 1, 1, false, true};
  blend(one, 0, 0, colour, Blend::Premultiplied);
  return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

bool near(const Pixel& a, const Pixel& b, int tolerance) {
  for (std::size_t k = 0; k < 4; ++k)
    if (std::abs(a[k] - b[k]) > tolerance) return false;
  return true;
}

std::string text_of(const Pixel& p) {
  return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
         std::to_string(p[3]) + ")";
}

/// Every pixel of the canvas against `expected` (x, y).
void expect_pixels(const Canvas& canvas, const std::function<Pixel(std::int32_t, std::int32_t)>& expected,
                   int tolerance = 0) {
  int wrong = 0;
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const Pixel want = expected(x, y), got = canvas.at(x, y);
      if (!near(got, want, tolerance) && ++wrong <= 4)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << text_of(got) << ", not " << text_of(want);
    }
  EXPECT_EQ(wrong, 0) << "pixels wrong";
}

bool in_box(std::int32_t x, std::int32_t y, const Bounds& b) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// A texture of 3 × 2 distinct opaque texels.
Texture distinct_texels() {
  return Texture(3, 2, TexelFormat::Rgba8Srgb,
                 {{10, 200, 30, 255}, {90, 20, 160, 255}, {250, 130, 0, 255},
                  {60, 60, 220, 255}, {0, 255, 120, 255}, {180, 5, 75, 255}});
}

TEST(SoftImagePrograms, AnUprightQuadOnWholePixelsCopiesEachTexelToItsPixel) {
  const Texture texture = distinct_texels();
  const struct Case {
    const char* what;
    bool bgra, srgb, linear_filter;
  } cases[] = {
      {"sRGB target, bilinear", false, true, true},
      {"sRGB target, nearest", false, true, false},
      // A linear target is written encoded colour, which gives back the texel.
      {"linear BGRA target", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(c.bgra, c.srgb);
    DrawContext context = context_for(canvas, texture.view);
    context.sampler.linear = c.linear_filter;
    draw(context, Program::Image, upright(5, 6, 8, 8));
    expect_pixels(canvas, [&](std::int32_t x, std::int32_t y) {
      if (!in_box(x, y, {5, 6, 8, 8})) return Pixel{};
      const std::uint8_t* t = texture.texels.data() + (static_cast<std::size_t>(y - 6) * 3 + (x - 5)) * 4;
      return Pixel{t[0], t[1], t[2], t[3]};
    });
  }
}

TEST(SoftImagePrograms, AQuadOfHalfTheTextureSizeMixesFourTexelsInLinearLight) {
  // Each pixel's centre falls where four texels meet, so it takes a quarter
  // of each; channels of 0 and 255 decode to 0 and 1.
  const Texture texture(4, 2, TexelFormat::Rgba8Srgb,
                        {{255, 0, 0, 255}, {255, 255, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 255},
                         {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 0}, {0, 255, 0, 255}});
  Canvas canvas;
  draw(context_for(canvas, texture.view), Program::Image, upright(3, 3, 5, 4));
  const Pixel left = stored({0.75f, 0.25f, 0.0f, 1.0f}), right = stored({0.25f, 0.5f, 0.75f, 0.5f});
  expect_pixels(canvas, [&](std::int32_t x, std::int32_t y) {
    if (y != 3 || x < 3 || x > 4) return Pixel{};
    return x == 3 ? left : right;
  });
}

/// A figure's few colours, mostly clear texels between inked ones.
Texture sparse_figure() {
  return Texture(4, 4, TexelFormat::Rgba8Srgb,
                 {{0, 0, 0, 0},       {120, 120, 120, 160}, {0, 0, 0, 0},       {40, 40, 40, 64},
                  {0, 0, 0, 0},       {0, 0, 0, 0},         {200, 90, 10, 255}, {0, 0, 0, 0},
                  {120, 120, 120, 160}, {0, 0, 0, 0},       {0, 0, 0, 0},       {0, 0, 0, 0},
                  {0, 0, 0, 0},       {40, 40, 40, 64},     {0, 0, 0, 0},       {250, 250, 250, 255}});
}

using Backdrop = std::function<Pixel(std::int32_t, std::int32_t)>;

Pixel stripes(std::int32_t x, std::int32_t y) {
  const Pixel p[3] = {{30, 30, 30, 255}, {235, 235, 240, 255}, {90, 160, 60, 200}};
  return p[(x + y) % 3];
}

/// A canvas of the given kind holding `backdrop` at every pixel.
Canvas painted(const Backdrop& backdrop, bool bgra, bool srgb) {
  Canvas canvas(bgra, srgb);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const Pixel p = backdrop(x, y);
      std::uint8_t* b = canvas.bytes.data() + (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
      const Pixel kept = bgra ? Pixel{p[2], p[1], p[0], p[3]} : p;
      for (std::size_t k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(kept[k]);
    }
  return canvas;
}

TEST(SoftImagePrograms, AnImageRedrawnOverOtherBackdropsBlendsEachPixelAfresh) {
  // A figure of few colours drawn again and again: each pixel's result must
  // be the blend of its own sample over its own backdrop, whatever the same
  // colour gave over another backdrop, on another kind of target or in the
  // other blend mode before. The image is drawn at twice its size, so its
  // pixels mix clear texels with inked ones by quarter weights.
  const Texture texture = sparse_figure();
  const Backdrop other_stripes = [&](std::int32_t x, std::int32_t y) { return stripes(x + 1, y); };
  const Backdrop plain = [](std::int32_t, std::int32_t) { return Pixel{235, 235, 240, 255}; };
  const struct Case {
    const char* what;
    Backdrop backdrop;
    bool bgra, srgb;
    Blend mode;
    Vec4 tint;
  } cases[] = {
      {"striped sRGB target", stripes, false, true, Blend::Premultiplied, {1, 1, 1, 1}},
      {"the same colours over other stripes", other_stripes, false, true, Blend::Premultiplied, {1, 1, 1, 1}},
      {"a plain backdrop, faded", plain, false, true, Blend::Premultiplied, {0.8f, 0.8f, 0.8f, 0.7f}},
      {"straight alpha", stripes, false, true, Blend::StraightAlpha, {1, 1, 1, 1}},
      {"linear BGRA target", stripes, true, false, Blend::Premultiplied, {1, 1, 1, 1}},
      {"sRGB BGRA target", other_stripes, true, true, Blend::Premultiplied, {0.8f, 0.8f, 0.8f, 0.7f}},
  };
  constexpr float kLeft = 6, kTop = 4;
  // Every case twice: the second draw meets colours the first one blended.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (round ? ", again" : ""));
      Canvas canvas = painted(c.backdrop, c.bgra, c.srgb);
      DrawContext context = context_for(canvas, texture.view);
      context.blend = c.mode;
      Quad q = upright(kLeft, kTop, kLeft + 8, kTop + 8);
      q.tint = c.tint;
      draw(context, Program::Image, q);
      expect_pixels(canvas, [&](std::int32_t x, std::int32_t y) {
        const Pixel under = c.backdrop(x, y);
        if (!in_box(x, y, {6, 4, 14, 12})) return under;
        // The one pixel alone: the sample at its centre blended over its backdrop.
        const Pixel kept = c.bgra ? Pixel{under[2], under[1], under[0], under[3]} : under;
        std::array<std::uint8_t, 4> one_bytes{};
        for (std::size_t k = 0; k < 4; ++k) one_bytes[k] = static_cast<std::uint8_t>(kept[k]);
        Target one{one_bytes.data(), 1, 1, c.bgra, c.srgb};
        const Vec4 s = sample(texture.view, SamplerState{}, (static_cast<float>(x) - kLeft + 0.5f) / 8,
                              (static_cast<float>(y) - kTop + 0.5f) / 8);
        const Vec4 tinted{s[0] * c.tint[0], s[1] * c.tint[1], s[2] * c.tint[2], s[3] * c.tint[3]};
        blend(one, 0, 0, output_premultiplied(one, tinted), c.mode);
        const Pixel got{one_bytes[0], one_bytes[1], one_bytes[2], one_bytes[3]};
        return c.bgra ? Pixel{got[2], got[1], got[0], got[3]} : got;
      });
    }
}

TEST(SoftImagePrograms, AnUprightImageWithSquareCornersShowsWhatAnyCornerCuttingNoPixelWould) {
  // An upright image whose corners cut nothing (a figure's layer, drawn about
  // texel for pixel) may be sampled a row at a time; the same image with a
  // corner rounded too little to reach a pixel centre is sampled pixel by
  // pixel. Both must leave every byte the same, on and off texel centres,
  // through clear texels next to inked ones and the repeated edge texels,
  // and for a second image of other columns drawn in the same call.
  const Texture texture = sparse_figure();
  const struct Case {
    const char* what;
    float left, top, width, height;
    std::array<float, 4> uv;
    Vec4 tint;
    bool linear_filter, bgra, srgb;
    Blend mode;
  } cases[] = {
      {"texel for pixel on whole pixels", 6, 4, 4, 4, {0, 0, 1, 1}, {1, 1, 1, 1}, true, false, true,
       Blend::Premultiplied},
      {"texel for pixel, a rounding error off the texel centres", 6.00002f, 4.00003f, 4, 4, {0, 0, 1, 1},
       {1, 1, 1, 1}, true, false, true, Blend::Premultiplied},
      {"three pixels a texel across: some columns on texel centres, others between",
       6, 4, 12, 4, {0, 0, 1, 1}, {1, 1, 1, 1}, true, false, true, Blend::Premultiplied},
      {"two pixels a texel down: every row between texel centres", 6, 4, 4, 8, {0, 0, 1, 1}, {1, 1, 1, 1}, true,
       false, true, Blend::Premultiplied},
      {"part of the image, tinted and faded", 7, 5, 6, 9, {0.25f, 0.25f, 0.75f, 1}, {0.8f, 0.6f, 0.4f, 0.7f}, true,
       false, true, Blend::Premultiplied},
      {"nearest texels, half a pixel off", 6.5f, 4.5f, 8, 8, {0, 0, 1, 1}, {1, 1, 1, 1}, false, false, true,
       Blend::Premultiplied},
      {"beyond the image: its edge texels repeated", 3, 2, 12, 10, {-0.5f, -0.25f, 1.5f, 1.25f}, {1, 1, 1, 1}, true,
       false, true, Blend::Premultiplied},
      {"straight alpha into a linear BGRA target", 6.00002f, 4, 5, 4, {0, 0, 1, 1}, {1, 1, 1, 0.9f}, true, true,
       false, Blend::StraightAlpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto drawn = [&](Vec4 radius) {
      Canvas canvas = painted(stripes, c.bgra, c.srgb);
      DrawContext context = context_for(canvas, texture.view);
      context.sampler.linear = c.linear_filter;
      context.blend = c.mode;
      Quad q = upright(c.left, c.top, c.left + c.width, c.top + c.height);
      q.uv_min = {c.uv[0], c.uv[1]};
      q.uv_max = {c.uv[2], c.uv[3]};
      q.tint = c.tint;
      Quad other = upright(c.left + 1, 14, c.left + 11, 21);
      other.uv_min = {0.125f, 0};
      const ImageInstance both[] = {{q.positions, q.uv_min, q.uv_max, q.tint, q.rect, radius, q.clip_rect, q.clip_radius},
                                    {other.positions, other.uv_min, other.uv_max, other.tint, other.rect, radius,
                                     other.clip_rect, other.clip_radius}};
      draw_images(context, ImageProgram::Rgba, both);
      return canvas;
    };
    const Canvas square = drawn({0, 0, 0, 0}), rounded = drawn({0, 0, 1e-3f, 0});
    const Canvas backdrop = painted(stripes, c.bgra, c.srgb);
    int changed = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) changed += square.at(x, y) != backdrop.at(x, y);
    EXPECT_GT(changed, 4) << "the image shows";
    expect_pixels(square, [&](std::int32_t x, std::int32_t y) { return rounded.at(x, y); });
  }
}

TEST(SoftImagePrograms, AnAlphaMaskDrawsItsTintScaledByTheMasksAlpha) {
  // The colour channels are not the mask's: only its alpha counts.
  const Texture texture(2, 1, TexelFormat::Rgba8, {{0, 255, 9, 255}, {255, 0, 77, 102}});
  for (Program program : {Program::AlphaMask, Program::SquareAlphaMask}) {
    SCOPED_TRACE(name_of(program));
    Canvas canvas;
    Quad q = upright(10, 4, 12, 5);
    q.tint = {0.2f, 0.4f, 0.6f, 0.5f};
    draw(context_for(canvas, texture.view), program, q);
    // Alphas 1 and 0.4, times the tint's 0.5.
    const Pixel first = stored({0.1f, 0.2f, 0.3f, 0.5f}), second = stored({0.04f, 0.08f, 0.12f, 0.2f});
    expect_pixels(canvas, [&](std::int32_t x, std::int32_t y) {
      if (y != 4 || x < 10 || x > 11) return Pixel{};
      return x == 10 ? first : second;
    });
  }
}

TEST(SoftImagePrograms, RectanglesClipsViewportAndScissorStopEveryProgramAtPixelCentres) {
  const Texture white(1, 1, TexelFormat::Rgba8Srgb, {{255, 255, 255, 255}});
  const struct Case {
    const char* what;
    std::function<void(Quad&, DrawContext&)> change;
    Bounds drawn;
  } cases[] = {
      {"the whole quad", [](Quad&, DrawContext&) {}, {4, 4, 16, 12}},
      {"a quad on half pixels: left and top edges count, right and bottom do not",
       [](Quad& q, DrawContext&) {
         q = upright(4.5f, 4.5f, 16.5f, 10.5f);
         q.rect = kEverywhere;
       },
       {4, 4, 16, 10}},
      {"a clip edge through pixel centres counts as inside",
       [](Quad& q, DrawContext&) { q.clip_rect = {0, 0, 10.5f, 1e6f}; }, {4, 4, 11, 12}},
      {"the clip moved by the transform",
       [](Quad& q, DrawContext& c) {
         q.clip_rect = {0, 0, 10, 1e6f};
         c.transform.clip_translation_pixels = {0.5f, 0};
       },
       {4, 4, 11, 12}},
      {"the rectangle moved by the transform",
       [](Quad& q, DrawContext& c) {
         q.rect = {4, 4, 8, 12};
         c.transform.geometry_translation_pixels = {2, 0};
       },
       {6, 4, 10, 12}},
      {"the quad moved past its rectangle",
       [](Quad&, DrawContext& c) { c.transform.translation_ndc = {4.0f / kWidth, 0}; }, {6, 4, 16, 12}},
      {"the viewport's rectangle",
       [](Quad&, DrawContext& c) { c.transform.viewport_clip_rect = {0, 6, kWidth, kHeight}; }, {4, 6, 16, 12}},
      {"the viewport bounds",
       [](Quad&, DrawContext& c) { c.transform.viewport_bounds = {-1e6f, -1e6f, 1e6f, 7.5f}; }, {4, 4, 16, 8}},
      {"the scissor", [](Quad&, DrawContext& c) { c.bounds = {8, 0, kWidth, kHeight}; }, {8, 4, 16, 12}},
  };
  for (Program program : kPrograms)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name_of(program)) + ": " + c.what);
      Canvas canvas;
      draw_changed(canvas, white.view, program, c.change);
      expect_pixels(canvas, [&](std::int32_t x, std::int32_t y) {
        return in_box(x, y, c.drawn) ? Pixel{255, 255, 255, 255} : Pixel{};
      });
    }
}

TEST(SoftImagePrograms, ARoundedCornerOfTheQuadItsClipOrTheViewportCutsThePixelsUnderIt) {
  const Texture white(1, 1, TexelFormat::Rgba8Srgb, {{255, 255, 255, 255}});
  const struct Case {
    const char* what;
    std::function<void(Quad&, DrawContext&)> round;
  } cases[] = {
      {"the quad's radius", [](Quad& q, DrawContext&) { q.radius = {4, 0, 0, 0}; }},
      {"the clip's radius",
       [](Quad& q, DrawContext&) {
         q.clip_rect = q.rect;
         q.clip_radius = {4, 0, 0, 0};
       }},
      {"the viewport's radius",
       [](Quad& q, DrawContext& c) {
         c.transform.viewport_clip_rect = q.rect;
         c.transform.viewport_clip_radius = {4, 0, 0, 0};
       }},
  };
  for (Program program : kPrograms)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name_of(program)) + ": " + c.what);
      Canvas canvas;
      draw_changed(canvas, white.view, program, c.round);
      if (program == Program::SquareAlphaMask) {
        // Drawn only for square corners, it reads no radius.
        EXPECT_EQ(canvas.at(4, 4)[3], 255);
        continue;
      }
      // The corner's circle is centred on (8, 8): (4.5, 4.5) lies outside it,
      // (5.5, 5.5) 3.54 from the centre, within its last pixel.
      EXPECT_EQ(canvas.at(4, 4), Pixel{}) << "outside the corner";
      EXPECT_NEAR(canvas.at(5, 5)[3], 114, 1) << "on the corner's edge: 1 − smoothstep(3, 4, 3.54)";
      EXPECT_EQ(canvas.at(8, 4)[3], 255) << "past the corner";
      EXPECT_EQ(canvas.at(15, 4)[3], 255) << "a square corner";
      EXPECT_EQ(canvas.at(4, 11)[3], 255) << "a square corner";
    }
}

TEST(SoftImagePrograms, TurnedAndMirroredQuadsMapTexelsByTheirCorners) {
  const Texture texture = distinct_texels();
  // The corners' screen places, from (left, top) of a box 3 × 2 or 2 × 3,
  // and where texel (i, j) lands in that box.
  using Place = std::array<std::int32_t, 2>;
  const struct Case {
    const char* what;
    std::array<Vec2, 4> corners;  // the texture's bottom left, bottom right, top right, top left
    Place size;
    std::function<Place(std::int32_t, std::int32_t)> land;
    Vec2 nudge;  // moves the second corner, so that the quad is no longer a rectangle
  } cases[] = {
      {"upright", {Vec2{0, 2}, Vec2{3, 2}, Vec2{3, 0}, Vec2{0, 0}}, {3, 2}, [](auto i, auto j) { return Place{i, j}; }},
      {"a quarter turn clockwise", {Vec2{0, 0}, Vec2{0, 3}, Vec2{2, 3}, Vec2{2, 0}}, {2, 3},
       [](auto i, auto j) { return Place{1 - j, i}; }},
      {"a quarter turn anticlockwise", {Vec2{2, 3}, Vec2{2, 0}, Vec2{0, 0}, Vec2{0, 3}}, {2, 3},
       [](auto i, auto j) { return Place{j, 2 - i}; }},
      {"a half turn", {Vec2{3, 0}, Vec2{0, 0}, Vec2{0, 2}, Vec2{3, 2}}, {3, 2},
       [](auto i, auto j) { return Place{2 - i, 1 - j}; }},
      {"mirrored left to right", {Vec2{3, 2}, Vec2{0, 2}, Vec2{0, 0}, Vec2{3, 0}}, {3, 2},
       [](auto i, auto j) { return Place{2 - i, j}; }},
      {"upright, off square by a ten-thousandth of a pixel", {Vec2{0, 2}, Vec2{3, 2}, Vec2{3, 0}, Vec2{0, 0}}, {3, 2},
       [](auto i, auto j) { return Place{i, j}; }, {1e-4f, 0}},
      {"a quarter turn clockwise, off square", {Vec2{0, 0}, Vec2{0, 3}, Vec2{2, 3}, Vec2{2, 0}}, {2, 3},
       [](auto i, auto j) { return Place{1 - j, i}; }, {0, 1e-4f}},
  };
  constexpr float kLeft = 6, kTop = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas;
    Quad q;
    for (std::size_t k = 0; k < 4; ++k) q.positions[k] = ndc(kLeft + c.corners[k][0], kTop + c.corners[k][1]);
    q.positions[1] = ndc(kLeft + c.corners[1][0] + c.nudge[0], kTop + c.corners[1][1] + c.nudge[1]);
    q.rect = kEverywhere;
    draw(context_for(canvas, texture.view), Program::Image, q);
    std::vector<Pixel> expected(std::size_t{kWidth} * kHeight, Pixel{});
    for (std::int32_t j = 0; j < 2; ++j)
      for (std::int32_t i = 0; i < 3; ++i) {
        const Place at = c.land(i, j);
        ASSERT_TRUE(at[0] >= 0 && at[0] < c.size[0] && at[1] >= 0 && at[1] < c.size[1]);
        const std::uint8_t* t = texture.texels.data() + (static_cast<std::size_t>(j) * 3 + i) * 4;
        expected[static_cast<std::size_t>(kTop + at[1]) * kWidth + static_cast<std::size_t>(kLeft + at[0])] = {
            t[0], t[1], t[2], t[3]};
      }
    // Off square, the texels are sampled a hair from their centres.
    const int tolerance = c.nudge == Vec2{0, 0} ? 0 : 1;
    expect_pixels(canvas, [&](std::int32_t x, std::int32_t y) { return expected[static_cast<std::size_t>(y) * kWidth + x]; },
                  tolerance);
  }
}

TEST(SoftImagePrograms, AGlyphOffItsGridBlendsFourTapsByItsPhaseWeights) {
  // Coverage in red (alpha glyphs) and alpha (colour glyphs) alike; the
  // glyph's cell is row 1 of the atlas.
  const std::array<int, 8> rows[] = {{12, 40, 75, 31, 90, 140, 66, 9},
                                     {201, 202, 203, 204, 205, 206, 207, 208},
                                     {220, 180, 135, 250, 101, 57, 199, 13},
                                     {0, 0, 0, 0, 0, 0, 0, 0}};
  std::vector<Pixel> texels;
  for (const auto& row : rows)
    for (int v : row) texels.push_back({v, 0, 0, v});
  const Texture atlas(8, 4, TexelFormat::Rgba8, texels);
  const auto value = [&](std::size_t row, std::int32_t x) { return rows[row][static_cast<std::size_t>(std::clamp(x, 0, 7))]; };
  const struct Case {
    const char* what;
    Vec4 offsets, weights;
    std::function<double(std::int32_t)> alpha;  // of pixel x of the glyph
  } cases[] = {
      {"on its grid: one tap at the cell", {0, 0, 0, 0}, {0.25f, 0.75f}, [&](auto x) { return value(1, x); }},
      // Taps a texel right and left, a row up and down; a quarter of the way
      // from the right tap to the left one, three quarters from the upper row
      // to the lower.
      {"off its grid", {0.125f, -0.25f, -0.125f, 0.25f}, {0.25f, 0.75f, 0, 0},
       [&](auto x) {
         return 0.25 * (0.75 * value(0, x + 1) + 0.25 * value(0, x - 1)) +
                0.75 * (0.75 * value(2, x + 1) + 0.25 * value(2, x - 1));
       }},
  };
  for (Program program : {Program::GlyphAlphaMask, Program::GlyphRgba})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name_of(program)) + ": " + c.what);
      Canvas canvas;
      Quad q = upright(2, 10, 10, 11);
      q.uv_min = {0, 0.25f};
      q.uv_max = {1, 0.5f};
      draw(context_for(canvas, atlas.view), program, q, c.offsets, c.weights);
      for (std::int32_t x = 0; x < 8; ++x)
        EXPECT_EQ(canvas.at(2 + x, 10)[3], std::lround(c.alpha(x))) << "glyph pixel " << x;
      EXPECT_EQ(canvas.at(1, 10), Pixel{});
      EXPECT_EQ(canvas.at(10, 10), Pixel{});
    }
}

// Mesh vertices at target pixels.
SceneVertex vertex(float x, float y, Vec4 colour, Vec4 clip_rect = kEverywhere) {
  return {ndc(x, y), colour, clip_rect, {}};
}

TEST(SoftMeshProgram, ColourIsInterpolatedAcrossTheTriangleInLinearLight) {
  const SceneVertex triangle[] = {vertex(0, 0, {1, 0, 0, 1}), vertex(16, 0, {0, 1, 0, 1}), vertex(0, 12, {0, 0, 1, 1})};
  const std::uint16_t indices[] = {0, 1, 2};
  // A linear target is written the encoded colour an sRGB one stores.
  for (bool srgb : {true, false}) {
    SCOPED_TRACE(srgb ? "sRGB target" : "linear target");
    Canvas canvas(false, srgb);
    DrawContext context = context_for(canvas, {});
    context.blend = Blend::StraightAlpha;
    context.transform.viewport_clip_rect = kEverywhere;
    draw_mesh(context, triangle, indices, 0);
    expect_pixels(
        canvas,
        [](std::int32_t x, std::int32_t y) {
          const float across = (static_cast<float>(x) + 0.5f) / 16, down = (static_cast<float>(y) + 0.5f) / 12;
          if (across + down >= 1) return Pixel{};
          return stored({1 - across - down, across, down, 1});
        },
        1);
  }
}

TEST(SoftMeshProgram, TheInterpolatedClipAndTheViewportRampOverTheirLastPixel) {
  const Vec4 white{1, 1, 1, 1};
  const struct Case {
    const char* what;
    Vec4 top_clip, bottom_clip;  // of the vertices along the top and the bottom
    std::function<void(DrawContext&)> change;
    std::function<int(std::int32_t, std::int32_t)> alpha;
  } cases[] = {
      {"no clip", kEverywhere, kEverywhere, [](DrawContext&) {}, [](auto, auto) { return 255; }},
      {"one clip: the last pixel inside is half covered", {-1e6f, -1e6f, 8, 1e6f}, {-1e6f, -1e6f, 8, 1e6f},
       [](DrawContext&) {}, [](auto x, auto) { return x < 7 ? 255 : x == 7 ? 128 : 0; }},
      {"the clip moved by the transform", {-1e6f, -1e6f, 8, 1e6f}, {-1e6f, -1e6f, 8, 1e6f},
       [](DrawContext& c) { c.transform.clip_translation_pixels = {4, 0}; },
       [](auto x, auto) { return x < 11 ? 255 : x == 11 ? 128 : 0; }},
      // Right edge 8 at the top to 32 at the bottom: 8 + y + 0.5 along row y,
      // a whole pixel beyond the centre of pixel 7 + y.
      {"a clip interpolated between the vertices", {-1e6f, -1e6f, 8, 1e6f}, {-1e6f, -1e6f, 32, 1e6f},
       [](DrawContext&) {}, [](auto x, auto y) { return x <= 7 + y ? 255 : 0; }},
      {"the viewport's rectangle", kEverywhere, kEverywhere,
       [](DrawContext& c) { c.transform.viewport_clip_rect = {-1e6f, -1e6f, 1e6f, 12}; },
       [](auto, auto y) { return y < 11 ? 255 : y == 11 ? 128 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two red vertices ahead of the quad's, which base_vertex passes over, and
    // a triangle reaching past the vertices, which is skipped, as is the
    // index left over after it.
    const SceneVertex vertices[] = {vertex(0, 0, {1, 0, 0, 1}),
                                    vertex(kWidth, kHeight, {1, 0, 0, 1}),
                                    vertex(0, 0, white, c.top_clip),
                                    vertex(kWidth, 0, white, c.top_clip),
                                    vertex(kWidth, kHeight, white, c.bottom_clip),
                                    vertex(0, kHeight, white, c.bottom_clip)};
    const std::uint16_t indices[] = {0, 1, 2, 2, 3, 0, 0, 1, 4, 3};
    Canvas canvas;
    DrawContext context = context_for(canvas, {});
    context.blend = Blend::StraightAlpha;
    context.transform.viewport_clip_rect = kEverywhere;
    c.change(context);
    draw_mesh(context, vertices, indices, 2);
    int wrong = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const Pixel p = canvas.at(x, y);
        const bool right = p[3] == c.alpha(x, y) && p[0] == p[1] && p[1] == p[2];
        if (!right && ++wrong <= 4) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << text_of(p);
      }
    EXPECT_EQ(wrong, 0) << "pixels wrong";
  }
}

}  // namespace
}  // namespace image_programs_test
}  // namespace qim::vantrel_renderer::soft
