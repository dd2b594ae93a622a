#include <cstring>

#include <gtest/gtest.h>

#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/tests/fixtures.h"

namespace qim::vantrel_image_colour {
namespace {

using fixtures::Bytes;

void append_le(Bytes& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

void append_chunk(Bytes& b, const char* fourcc, const Bytes& data) {
  b.insert(b.end(), fourcc, fourcc + 4);
  append_le(b, std::uint32_t(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() % 2) b.push_back(0);
}

/// An animation on a `cw` x `ch` canvas whose first frame is `frame` (a
/// still lossless WebP of `fw` x `fh`) placed at (x, y), both even.
Bytes animation(std::uint32_t cw, std::uint32_t ch, const Bytes& frame, std::uint32_t fw, std::uint32_t fh,
                std::uint32_t x, std::uint32_t y) {
  Bytes vp8x = {0x12, 0, 0, 0};  // animation and alpha
  append_le(vp8x, cw - 1, 3);
  append_le(vp8x, ch - 1, 3);
  Bytes anim;
  append_le(anim, 0xFF0000FF, 4);  // an opaque background colour, which is only a hint
  append_le(anim, 0, 2);
  Bytes anmf;
  append_le(anmf, x / 2, 3);
  append_le(anmf, y / 2, 3);
  append_le(anmf, fw - 1, 3);
  append_le(anmf, fh - 1, 3);
  append_le(anmf, 100, 3);
  anmf.push_back(0);                                        // blend, no disposal
  anmf.insert(anmf.end(), frame.begin() + 12, frame.end());  // the frame's image chunk, without RIFF
  Bytes body = {'W', 'E', 'B', 'P'};
  append_chunk(body, "VP8X", vp8x);
  append_chunk(body, "ANIM", anim);
  append_chunk(body, "ANMF", anmf);
  Bytes out = {'R', 'I', 'F', 'F'};
  append_le(out, std::uint32_t(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(AnimatedWebp, FirstFrameIsComposedOnTheCanvas) {
  Bytes red(22 * 17 * 4);
  for (std::size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  auto pic = image_colour_to_srgb(animation(40, 30, fixtures::webp_lossless(22, 17, red), 22, 17, 10, 6));
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  ASSERT_EQ(pic->width, 40u);
  ASSERT_EQ(pic->height, 30u);
  const auto rgba = pic->to_rgba8();
  auto at = [&](std::uint32_t px, std::uint32_t py) {
    const std::uint8_t* p = &rgba[(std::size_t(py) * 40 + px) * 4];
    return Bytes(p, p + 4);
  };
  struct Case {
    std::uint32_t x, y;
    Bytes want;
  } cases[] = {
      {10, 6, {255, 0, 0, 255}}, {31, 22, {255, 0, 0, 255}},  // the frame's corners
      {9, 6, {0, 0, 0, 0}},      {32, 22, {0, 0, 0, 0}},      // just outside
      {0, 0, {0, 0, 0, 0}},      {39, 29, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(at(c.x, c.y), c.want);
  }
}

}  // namespace
}  // namespace qim::vantrel_image_colour
