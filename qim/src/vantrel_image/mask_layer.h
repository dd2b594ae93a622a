#pragma once
// Tinted alpha-mask quads composited on the CPU into one layer, for a figure
// of hundreds of small sprites that changes every frame: the GPU then draws
// one image instead of shading every sprite, which a software rasteriser
// pays for per triangle. The pixels follow the renderer's own rules: a pixel
// is drawn when its centre lies in the quad (left and top edges included),
// sampling the mask bilinearly at that centre with its edge texels repeated,
// and blending premultiplied "over" in linear light. So the layer, drawn over
// what lies beneath, shows what the quads drawn one by one would, to within
// the layer's 8-bit storage.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vantrel_image/rgba_image.h"

namespace qim::vantrel_image {

/// One sprite: a parallelogram given by the layer pixels (x right, y down)
/// where the sampled rectangle's top-left, top-right and bottom-left corners
/// land, and the part of the mask it samples.
struct MaskQuad {
  std::array<float, 2> top_left{}, top_right{}, bottom_left{};
  std::array<float, 4> uv{0, 0, 1, 1};  // u0, v0, u1, v1
  /// Linear colour and alpha; the colour is multiplied by the coverage.
  std::array<float, 4> tint{1, 1, 1, 1};
  /// Pixels whose centres lie outside this box (left, top, right, bottom,
  /// edges included) are not drawn; by default the whole layer.
  std::array<float, 4> clip{-1e30f, -1e30f, 1e30f, 1e30f};
};

class MaskLayer {
 public:
  /// The side of the square tiles whose use the layer records.
  static constexpr std::uint32_t kTile = 16;

  /// Starts a frame of `width` × `height` transparent pixels.
  void reset(std::uint32_t width, std::uint32_t height);
  /// Draws `quad` over what the layer holds, sampling the alpha of `mask`
  /// (an image of coverage); a mask without pixels draws nothing.
  void draw(const RgbaImage& mask, const MaskQuad& quad);
  /// The layer as a colour image, premultiplied and sRGB-stored; each call
  /// takes a fresh id. Its bytes are those of an earlier image once nothing
  /// holds that one any more, so a frame allocates nothing.
  RgbaImage image();

  std::uint32_t width() const { return m_width; }
  std::uint32_t height() const { return m_height; }
  /// Pixels written since the reset (overlaps count again), for benchmarks.
  std::uint64_t pixels_blended() const { return m_blended; }
  /// Tiles across and down; tile (x, y) holds the pixels from (x, y) × kTile.
  std::uint32_t tiles_x() const { return (m_width + kTile - 1) / kTile; }
  std::uint32_t tiles_y() const { return (m_height + kTile - 1) / kTile; }
  /// The pixels of tile (x, y) that quads drawn since the reset reached
  /// (left, top, right, bottom, ends excluded; empty when none reached it):
  /// only those need drawing, the rest is transparent.
  std::array<std::uint32_t, 4> tile_box(std::uint32_t x, std::uint32_t y) const;
  bool tile_drawn(std::uint32_t x, std::uint32_t y) const { return m_tiles[std::size_t{y} * tiles_x() + x].right != 0; }

 private:
  /// Which kInkBlock-square blocks of a mask hold any coverage: a quad then
  /// visits only the pixels whose taps can reach some. And the mask's alpha
  /// alone, a byte a texel: its taps then read a quarter of the memory.
  struct InkBlocks {
    std::uint64_t id = 0;
    std::uint64_t last_use = 0;
    std::uint32_t across = 0, down = 0, words = 0;
    std::vector<std::uint64_t> bits;  // a row of blocks in `words` words, block x at bit x
    std::vector<std::uint8_t> alpha;  // rows from the top, `width` bytes each
  };
  static constexpr std::uint32_t kInkBlock = 4;
  static constexpr std::size_t kInkMasks = 4;
  const InkBlocks& ink_of(const RgbaImage& mask);

  std::uint32_t m_width = 0, m_height = 0;
  /// Premultiplied linear RGBA, four floats a pixel.
  std::vector<float> m_pixels;
  std::uint64_t m_blended = 0;
  /// Per tile, the box its pixels were reached in, from the tile's corner
  /// (right = 0: none).
  struct TileReach {
    std::uint8_t left = 0, top = 0, right = 0, bottom = 0;
  };
  std::vector<TileReach> m_tiles;
  /// The masks drawn lately (their ids never come back with other pixels).
  std::vector<InkBlocks> m_ink;
  std::uint64_t m_ink_clock = 0;
  /// An upright quad's taps for one column (or row): the two texels' offsets
  /// into the mask's alpha, the second's weight, and whether the quad covers it.
  struct Tap {
    std::size_t first = 0, second = 0;
    float weight = 0;
    bool in = false;
  };
  std::vector<Tap> m_columns, m_rows;  // scratch, kept for its storage
  /// Bytes handed out in images, and the boxes each holds anything in.
  struct Bytes {
    std::shared_ptr<std::vector<std::uint8_t>> pixels;
    std::vector<std::array<std::uint32_t, 4>> written;
  };
  std::vector<Bytes> m_bytes;
};

}  // namespace qim::vantrel_image
