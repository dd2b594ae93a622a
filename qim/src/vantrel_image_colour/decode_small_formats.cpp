// Small formats that no installed library reads: PNM (P1-P7), farbfeld, QOI.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

struct Cursor {
  Bytes b;
  std::size_t pos = 0;
  bool skip_space_and_comments() {
    while (pos < b.size()) {
      if (b[pos] == '#') {
        while (pos < b.size() && b[pos] != '\n') ++pos;
      } else if (std::isspace(b[pos])) {
        ++pos;
      } else {
        return true;
      }
    }
    return false;
  }
  std::optional<std::uint64_t> number() {
    if (!skip_space_and_comments() || !std::isdigit(b[pos])) return std::nullopt;
    std::uint64_t v = 0;
    while (pos < b.size() && std::isdigit(b[pos])) {
      v = v * 10 + (b[pos++] - '0');
      if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return v;
  }
  std::optional<std::string> word() {
    if (!skip_space_and_comments()) return std::nullopt;
    std::string w;
    while (pos < b.size() && !std::isspace(b[pos])) w.push_back(char(b[pos++]));
    return w;
  }
};

std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

Result<DecodeOutput> pnm_error(const char* what) { return tl::unexpected(format_error(ImageFormat::Pnm, what)); }

/// The fewest bytes of data a whole PNM picture can take: binary kinds hold
/// exactly their samples, plain ones at least one digit a sample with a
/// separator between values (bits of P1 may run together).
std::uint64_t least_pnm_data(char kind, std::uint64_t w, std::uint64_t h, std::uint64_t samples, bool wide) {
  switch (kind) {
    case '1': return samples;
    case '2': case '3': return bytes_for(samples, 2) - 1;
    case '4': return bytes_for(h, (w + 7) / 8);
    default: return bytes_for(samples, wide ? 2 : 1);
  }
}

}  // namespace

Result<DecodeOutput> decode_pnm(Bytes bytes, const DecodeLimits& limits) {
  // Called on its own, the decoder meets files the format guess never let through.
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '7') return pnm_error("not a PNM file");
  const char kind = char(bytes[1]);
  Cursor c{bytes, 2};
  std::uint64_t w = 0, h = 0, maxval = 1, depth = 1;
  if (kind == '7') {
    std::string tuple;
    for (;;) {
      auto key = c.word();
      if (!key) return pnm_error("truncated header");
      if (*key == "ENDHDR") break;
      if (*key == "TUPLTYPE") {
        tuple = c.word().value_or("");
        continue;
      }
      auto v = c.number();
      if (!v) return pnm_error("bad header value");
      if (*key == "WIDTH") w = *v;
      else if (*key == "HEIGHT") h = *v;
      else if (*key == "DEPTH") depth = *v;
      else if (*key == "MAXVAL") maxval = *v;
    }
    if (c.pos < bytes.size() && bytes[c.pos] == '\n') ++c.pos;
  } else {
    auto vw = c.number(), vh = c.number();
    if (!vw || !vh) return pnm_error("bad size");
    w = *vw, h = *vh;
    if (kind != '1' && kind != '4') {
      auto m = c.number();
      if (!m) return pnm_error("bad maximum value");
      maxval = *m;
    }
    depth = (kind == '3' || kind == '6') ? 3 : 1;
    if (kind >= '4' && c.pos < bytes.size()) ++c.pos;  // the single white space before binary data
  }
  if (w == 0 || h == 0 || maxval == 0 || maxval > 65535 || depth < 1 || depth > 4) return pnm_error("bad header");
  const bool wide = maxval > 255;
  static const SampleLayout narrow[] = {SampleLayout::Grey8, SampleLayout::GreyAlpha8, SampleLayout::Rgb8, SampleLayout::Rgba8};
  static const SampleLayout broad[] = {SampleLayout::Grey16, SampleLayout::GreyAlpha16, SampleLayout::Rgb16, SampleLayout::Rgba16};
  const SampleLayout layout = (wide ? broad : narrow)[depth - 1];
  if (auto ok = check_picture_need(ImageFormat::Pnm, w, h, layout, Profile::None, 0, limits); !ok)
    return tl::unexpected(ok.error());
  const std::uint64_t samples = bytes_for(bytes_for(w, h), depth);
  if (bytes.size() - std::min(c.pos, bytes.size()) < least_pnm_data(kind, w, h, samples, wide))
    return pnm_error("truncated data");
  DecodeOutput out;
  out.picture = reserve_picture(std::uint32_t(w), std::uint32_t(h), layout);
  if (kind == '1' || kind == '4') {
    for (std::size_t y = 0; y < h; ++y) {
      append_row(out.picture);
      for (std::size_t x = 0; x < w; ++x) {
        int bit;
        if (kind == '1') {
          if (!c.skip_space_and_comments()) return pnm_error("truncated data");
          bit = bytes[c.pos++] == '1';
        } else {
          const std::size_t at = c.pos + y * ((w + 7) / 8) + x / 8;
          if (at >= bytes.size()) return pnm_error("truncated data");
          bit = (bytes[at] >> (7 - x % 8)) & 1;
        }
        out.picture.data[y * w + x] = bit ? 0 : 255;  // 1 is black
      }
    }
    return out;
  }
  const std::uint64_t row_samples = w * depth;
  for (std::size_t i = 0; i < samples; ++i) {
    // Rows are added as they are read: a file that ends early never touches
    // the memory of the rows it lacks.
    if (i % row_samples == 0) append_row(out.picture);
    std::uint64_t v;
    if (kind == '2' || kind == '3') {
      auto n = c.number();
      if (!n) return pnm_error("truncated data");
      v = *n;
    } else if (wide) {
      if (c.pos + 2 > bytes.size()) return pnm_error("truncated data");
      v = std::uint64_t(bytes[c.pos]) << 8 | bytes[c.pos + 1];
      c.pos += 2;
    } else {
      if (c.pos >= bytes.size()) return pnm_error("truncated data");
      v = bytes[c.pos++];
    }
    out.picture.set_sample(i, double(std::min(v, maxval)) / double(maxval));
  }
  return out;
}

Result<DecodeOutput> decode_farbfeld(Bytes bytes, const DecodeLimits& limits) {
  if (bytes.size() < 16) return tl::unexpected(format_error(ImageFormat::Farbfeld, "truncated header"));
  const std::uint32_t w = be32(&bytes[8]), h = be32(&bytes[12]);
  // Like every other format's: no data is short for a picture of no width,
  // whose billions of empty rows would otherwise be walked one by one.
  if (w == 0 || h == 0) return tl::unexpected(format_error(ImageFormat::Farbfeld, "empty picture"));
  if (auto ok = check_picture_need(ImageFormat::Farbfeld, w, h, SampleLayout::Rgba16, Profile::None, 0, limits); !ok)
    return tl::unexpected(ok.error());
  if (bytes.size() - 16 < std::uint64_t(w) * h * 8) return tl::unexpected(format_error(ImageFormat::Farbfeld, "truncated data"));
  DecodeOutput out;
  out.picture = reserve_picture(w, h, SampleLayout::Rgba16);
  const std::uint8_t* in = bytes.data() + 16;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* row = append_row(out.picture);
    for (std::size_t i = 0; i < std::size_t(w) * 4; ++i, in += 2) {
      const std::uint16_t v = std::uint16_t(in[0] << 8 | in[1]);
      std::memcpy(row + 2 * i, &v, 2);
    }
  }
  return out;
}

Result<DecodeOutput> decode_qoi(Bytes bytes, const DecodeLimits& limits) {
  auto bad = [](const char* what) { return tl::unexpected(format_error(ImageFormat::Qoi, what)); };
  if (bytes.size() < 14 + 8) return bad("truncated");
  const std::uint32_t w = be32(&bytes[4]), h = be32(&bytes[8]);
  if (w == 0 || h == 0) return bad("empty picture");
  const std::uint8_t channels = bytes[12];
  if (channels != 3 && channels != 4) return bad("bad channel count");
  const SampleLayout layout = channels == 4 ? SampleLayout::Rgba8 : SampleLayout::Rgb8;
  if (auto ok = check_picture_need(ImageFormat::Qoi, w, h, layout, Profile::None, 0, limits); !ok)
    return tl::unexpected(ok.error());
  // No chunk yields more than 62 pixels (a run), so a file too short for the
  // picture at that rate is cut off or forged, whatever its first bytes say.
  if (bytes_for(bytes.size() - 22, 62) < std::uint64_t(w) * h) return bad("truncated data");
  DecodeOutput out;
  out.picture = reserve_picture(w, h, layout);
  std::uint8_t index[64][4] = {};
  std::uint8_t px[4] = {0, 0, 0, 255};
  std::size_t pos = 14;
  const std::size_t end = bytes.size() - 8;
  const std::size_t n = std::size_t(w) * h;
  int run = 0;
  std::uint8_t* row = nullptr;
  for (std::size_t i = 0; i < n; ++i) {
    // Rows are added as they are decoded, so a file that ends early never
    // touches the memory of the rows it lacks.
    if (i % w == 0) row = append_row(out.picture);
    if (run > 0) {
      --run;
    } else {
      if (pos >= end) return bad("truncated data");
      const std::uint8_t b = bytes[pos++];
      if (b == 0xFE) {
        if (pos + 3 > end) return bad("truncated data");
        px[0] = bytes[pos], px[1] = bytes[pos + 1], px[2] = bytes[pos + 2];
        pos += 3;
      } else if (b == 0xFF) {
        if (pos + 4 > end) return bad("truncated data");
        std::memcpy(px, &bytes[pos], 4);
        pos += 4;
      } else if ((b & 0xC0) == 0x00) {
        std::memcpy(px, index[b], 4);
      } else if ((b & 0xC0) == 0x40) {
        px[0] = std::uint8_t(px[0] + ((b >> 4) & 3) - 2);
        px[1] = std::uint8_t(px[1] + ((b >> 2) & 3) - 2);
        px[2] = std::uint8_t(px[2] + (b & 3) - 2);
      } else if ((b & 0xC0) == 0x80) {
        if (pos >= end) return bad("truncated data");
        const int dg = (b & 0x3F) - 32;
        const std::uint8_t b2 = bytes[pos++];
        px[0] = std::uint8_t(px[0] + dg - 8 + ((b2 >> 4) & 0x0F));
        px[1] = std::uint8_t(px[1] + dg);
        px[2] = std::uint8_t(px[2] + dg - 8 + (b2 & 0x0F));
      } else {
        run = b & 0x3F;
      }
      std::memcpy(index[(px[0] * 3 + px[1] * 5 + px[2] * 7 + px[3] * 11) % 64], px, 4);
    }
    std::memcpy(row + (i % w) * channels, px, channels);
  }
  return out;
}

}  // namespace qim::vantrel_image_colour
