// BMP (uncompressed and bit-field pictures, 1 to 32 bits) and ICO (the
// largest entry, stored as PNG or as a headerless BMP with an AND mask).

#include <algorithm>
#include <bit>
#include <cstring>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

// Neither reader checks bounds; callers must have shown that the bytes at `at` exist.
std::uint32_t le16(Bytes b, std::size_t at) { return std::uint32_t(b[at] | b[at + 1] << 8); }
std::uint32_t le32(Bytes b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// Scales a bit field to 0..255 by its own maximum: in a 5-bit field 31 becomes 255 and 16 becomes
// 16 * 255 / 31 = 131. A zero mask returns early, as there is no maximum to divide by.
std::uint8_t from_mask(std::uint32_t v, std::uint32_t mask) {
  if (!mask) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t max = mask >> shift;
  return std::uint8_t(((v & mask) >> shift) * 255 / max);
}

/// Decodes a DIB (info header onwards). `pixels_at` is where the pixel rows
/// start; `ico` halves the height and applies the AND mask.
Result<DecodeOutput> decode_dib(ImageFormat format, Bytes b, std::size_t dib, std::size_t pixels_at, bool ico,
                                const DecodeLimits& limits) {
  auto bad = [&](const char* what) { return tl::unexpected(format_error(format, what)); };
  if (dib + 16 > b.size()) return bad("truncated header");
  const std::uint32_t header = le32(b, dib);
  // Having at least 40 header bytes inside the buffer is what lets the fixed fields below be read
  // unchecked.
  if (header < 40 || dib + header > b.size()) return bad("unsupported header");
  const auto width = std::int32_t(le32(b, dib + 4));
  auto height = std::int32_t(le32(b, dib + 8));
  const std::uint32_t bpp = le16(b, dib + 14);
  const std::uint32_t compression = le32(b, dib + 16);
  // An icon's stored height counts the colour rows and the AND mask rows together, so a 32x32 icon
  // says 64.
  if (ico) height /= 2;
  const bool top_down = height < 0;
  const std::uint64_t w = std::uint64_t(width < 0 ? 0 : width);
  // Widened before negating, because the lowest 32-bit value has no positive counterpart. A
  // negative width became 0 above and is refused as empty.
  const std::uint64_t h = std::uint64_t(top_down ? -std::int64_t(height) : height);
  if (w == 0 || h == 0) return bad("empty picture");
  if (compression != 0 && compression != 3) return bad("compressed pictures are not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return bad("unsupported depth");
  // Four bytes a pixel whatever the source depth, since the output is RGBA8.
  if (auto ok = check_decode_size(format, w, h, 4, limits); !ok) return tl::unexpected(ok.error());

  std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (compression == 3) {
    // Headers of 52 bytes or more hold the masks at offset 40; shorter ones are followed by them,
    // which also moves the palette 12 bytes on.
    const std::size_t at = dib + (header >= 52 ? 40 : header);
    if (at + 12 > b.size()) return bad("truncated masks");
    masks[0] = le32(b, at), masks[1] = le32(b, at + 4), masks[2] = le32(b, at + 8);
    if (header >= 56) masks[3] = le32(b, dib + 52);
  } else if (bpp == 32 && !ico && header >= 56) {
    masks[3] = le32(b, dib + 52);
  }
  std::uint32_t colours = bpp <= 8 ? le32(b, dib + 32) : 0;
  // A stored count of zero means the full palette, such as 16 colours at 4 bits.
  if (bpp <= 8 && colours == 0) colours = 1u << bpp;
  const std::size_t palette_at = dib + header + (compression == 3 && header < 52 ? 12 : 0);
  if (bpp <= 8 && (colours > 256 || palette_at + std::size_t(colours) * 4 > b.size())) return bad("bad palette");
  // Only icons pass 0 here, and their rows follow the palette directly; above 8 bits `colours` is
  // 0, so they follow the header or masks.
  if (pixels_at == 0) pixels_at = palette_at + std::size_t(colours) * 4;

  // Rows are padded to 4 bytes: three 24-bit pixels are 72 bits, which round up to 12 bytes.
  const std::size_t stride = ((w * bpp + 31) / 32) * 4;
  // Dividing the remaining bytes by the stride avoids a stride * h product that a forged size
  // could overflow.
  if (pixels_at > b.size() || (b.size() - pixels_at) / stride < h) return bad("truncated pixels");
  DecodeOutput out;
  out.picture = make_picture(std::uint32_t(w), std::uint32_t(h), SampleLayout::Rgba8);
  bool any_alpha = false;
  for (std::uint64_t row = 0; row < h; ++row) {
    const std::uint8_t* src = b.data() + pixels_at + row * stride;
    // Rows are stored bottom first unless the height was negative.
    const std::uint64_t y = top_down ? row : h - 1 - row;
    for (std::uint64_t x = 0; x < w; ++x) {
      std::uint8_t* o = &out.picture.data[(y * w + x) * 4];
      std::uint32_t v;
      switch (bpp) {
        case 1: case 4: case 8: {
          const std::uint32_t bit = std::uint32_t(x * bpp);
          // The leftmost pixel sits in the high bits: at 4 bits, x = 2 reads the high half of byte
          // 1 and x = 3 the low half.
          const std::uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          // The palette was only checked to hold `colours` entries, so a larger index could read
          // past it.
          if (index >= colours) return bad("palette index out of range");
          const std::uint8_t* c = &b[palette_at + index * 4];
          o[0] = c[2], o[1] = c[1], o[2] = c[0], o[3] = 255;
          continue;
        }
        case 16: v = src[x * 2] | src[x * 2 + 1] << 8; break;
        case 24: o[0] = src[x * 3 + 2], o[1] = src[x * 3 + 1], o[2] = src[x * 3], o[3] = 255; continue;
        default: v = le32(Bytes(src, stride), std::size_t(x) * 4);
      }
      o[0] = from_mask(v, masks[0]);
      o[1] = from_mask(v, masks[1]);
      o[2] = from_mask(v, masks[2]);
      if (bpp == 32 && ico) {
        o[3] = std::uint8_t(v >> 24);
        // Remembers whether the top byte is ever used, which decides below between alpha and the
        // AND mask.
        any_alpha |= o[3] != 0;
      } else {
        o[3] = masks[3] ? from_mask(v, masks[3]) : 255;
      }
    }
  }
  if (ico) {
    // Icons without an alpha channel mark transparency in a 1-bit AND mask.
    const std::size_t mask_stride = ((w + 31) / 32) * 4;
    const std::size_t mask_at = pixels_at + stride * h;
    // An alpha byte of zero throughout is taken as unused, not as an invisible icon, so pixels
    // become opaque before the mask is applied.
    if (bpp == 32 && !any_alpha)
      for (std::size_t i = 0; i < w * h; ++i) out.picture.data[i * 4 + 3] = 255;
    // A mask cut off by the end of the data is skipped, not treated as an error.
    if (!(bpp == 32 && any_alpha) && mask_at + mask_stride * h <= b.size()) {
      for (std::uint64_t row = 0; row < h; ++row) {
        const std::uint64_t y = top_down ? row : h - 1 - row;
        for (std::uint64_t x = 0; x < w; ++x)
          if ((b[mask_at + row * mask_stride + x / 8] >> (7 - x % 8)) & 1) out.picture.data[(y * w + x) * 4 + 3] = 0;
      }
    }
  }
  return out;
}

}  // namespace

Result<DecodeOutput> decode_bmp(Bytes bytes, const DecodeLimits& limits) {
  if (bytes.size() < 26) return tl::unexpected(format_error(ImageFormat::Bmp, "truncated header"));
  const std::uint32_t offset = le32(bytes, 10);
  // Zero is refused here because decode_dib would take it as a request to work out the position
  // itself.
  if (offset == 0 || offset > bytes.size()) return tl::unexpected(format_error(ImageFormat::Bmp, "bad pixel offset"));
  // The info header follows the 14-byte file header.
  return decode_dib(ImageFormat::Bmp, bytes, 14, offset, false, limits);
}

Result<DecodeOutput> decode_ico(Bytes bytes, const DecodeLimits& limits) {
  auto bad = [](const char* what) { return tl::unexpected(format_error(ImageFormat::Ico, what)); };
  if (bytes.size() < 6) return bad("truncated header");
  const std::uint32_t count = le16(bytes, 4);
  if (count == 0 || 6 + std::size_t(count) * 16 > bytes.size()) return bad("bad directory");
  // The largest entry wins.
  std::size_t best = 0;
  std::uint64_t best_area = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + std::size_t(i) * 16;
    // A side of 256 does not fit its byte and is stored as 0.
    const std::uint64_t ew = bytes[e] ? bytes[e] : 256, eh = bytes[e + 1] ? bytes[e + 1] : 256;
    // Strictly greater, so the first of equally large entries is kept. Areas are at least 1, so
    // the first entry always replaces the initial `best`.
    if (ew * eh > best_area) best_area = ew * eh, best = e;
  }
  const std::uint32_t size = le32(bytes, best + 8), at = le32(bytes, best + 12);
  // Subtracting after the first test avoids at + size, which could wrap in 32 bits.
  if (at >= bytes.size() || size > bytes.size() - at) return bad("entry outside the file");
  const Bytes entry = bytes.subspan(at, size);
  if (guess_image_format(entry) == ImageFormat::Png) return decode_png(entry, limits);
  return decode_dib(ImageFormat::Ico, entry, 0, 0, true, limits);
}

}  // namespace qim::vantrel_image_colour
