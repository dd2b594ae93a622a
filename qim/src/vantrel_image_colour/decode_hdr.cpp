// Radiance RGBE pictures, flat or run-length encoded, to 32-bit float RGB.

#include <cmath>
#include <string>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {

Result<DecodeOutput> decode_hdr(Bytes b, const DecodeLimits& limits) {
  auto bad = [](const char* what) { return tl::unexpected(format_error(ImageFormat::Hdr, what)); };
  std::size_t pos = 0;
  auto line = [&]() -> std::optional<std::string> {
    if (pos >= b.size()) return std::nullopt;
    std::string s;
    while (pos < b.size() && b[pos] != '\n') s.push_back(char(b[pos++]));
    ++pos;
    return s;
  };
  // Header lines until an empty one, then the resolution line.
  for (;;) {
    auto l = line();
    if (!l) return bad("truncated header");
    if (l->empty()) break;
    if (l->rfind("FORMAT=", 0) == 0 && *l != "FORMAT=32-bit_rle_rgbe") return bad("unsupported pixel format");
  }
  auto res = line();
  if (!res) return bad("missing resolution");
  char ys[3] = {}, xs[3] = {};
  unsigned long h = 0, w = 0;
  if (std::sscanf(res->c_str(), "%2s %lu %2s %lu", ys, &h, xs, &w) != 4 || std::string(ys) != "-Y" ||
      std::string(xs) != "+X")
    return bad("unsupported orientation");
  if (w == 0 || h == 0 || w > 0xFFFFFFFFul || h > 0xFFFFFFFFul) return bad("bad size");
  // The float picture, its RGBA8 conversion and one scanline of RGBE.
  if (auto ok = check_picture_need(ImageFormat::Hdr, w, h, SampleLayout::RgbF32, Profile::None, bytes_for(w, 4), limits);
      !ok)
    return tl::unexpected(ok.error());
  // The shortest a scanline can be: run-length encoded, four channels of
  // 127-pixel runs of two bytes each after its 4-byte start; flat, 4 bytes a
  // pixel. Fewer bytes than the rows need at that rate mean a cut-off file.
  const bool can_run = w >= 8 && w < 32768;
  const std::uint64_t least_scanline = can_run ? 4 + 4 * 2 * ((w + 126) / 127) : bytes_for(w, 4);
  if (pos > b.size() || b.size() - pos < bytes_for(least_scanline, h)) return bad("truncated pixels");
  DecodeOutput out;
  out.picture = reserve_picture(std::uint32_t(w), std::uint32_t(h), SampleLayout::RgbF32);
  std::vector<std::uint8_t> scan(w * 4);
  for (unsigned long y = 0; y < h; ++y) {
    if (pos + 4 > b.size()) return bad("truncated pixels");
    // Each row is added once its bytes are at hand, never ahead of them.
    append_row(out.picture);
    const bool rle = can_run && b[pos] == 2 && b[pos + 1] == 2 && ((b[pos + 2] << 8) | b[pos + 3]) == int(w);
    if (rle) {
      pos += 4;
      for (int c = 0; c < 4; ++c) {
        unsigned long x = 0;
        while (x < w) {
          if (pos >= b.size()) return bad("truncated run");
          unsigned n = b[pos++];
          if (n > 128) {
            n -= 128;
            if (pos >= b.size() || x + n > w) return bad("bad run");
            for (unsigned k = 0; k < n; ++k) scan[(x++) * 4 + c] = b[pos];
            ++pos;
          } else {
            if (n == 0 || x + n > w || pos + n > b.size()) return bad("bad run");
            for (unsigned k = 0; k < n; ++k) scan[(x++) * 4 + c] = b[pos++];
          }
        }
      }
    } else {
      if (pos + w * 4 > b.size()) return bad("truncated pixels");
      std::copy_n(b.data() + pos, w * 4, scan.data());
      pos += w * 4;
    }
    for (unsigned long x = 0; x < w; ++x) {
      const std::uint8_t* p = &scan[x * 4];
      const float f = p[3] ? std::ldexp(1.0f, int(p[3]) - 136) : 0.0f;
      for (int c = 0; c < 3; ++c) out.picture.set_sample((y * w + x) * 3 + std::size_t(c), double(p[c] * f));
    }
  }
  return out;
}

}  // namespace qim::vantrel_image_colour
