// Damaged and forged files: each is an error, and none may make the decoder
// hold memory its bytes cannot fill.

#include <sys/resource.h>

#include <fstream>
#include <string_view>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/decoders.h"
#include "vantrel_image_colour/tests/fixtures.h"

namespace qim::vantrel_image_colour {
namespace {

using fixtures::Bytes;

void put_be16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v >> 8);
  b[at + 1] = std::uint8_t(v);
}
void put_le16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void append_be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

Bytes noise(std::size_t n) {
  Bytes b(n);
  std::uint32_t seed = 7;
  for (auto& v : b) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  return b;
}

/// A small JPEG whose frame header claims `w` x `h`.
Bytes jpeg_claiming(std::uint32_t w, std::uint32_t h, bool progressive = false) {
  Bytes b = fixtures::jpeg(16, 16, 3, noise(16 * 16 * 3), {}, 0, progressive);
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
      put_be16(b, i + 5, h);
      put_be16(b, i + 7, w);
      break;
    }
  return b;
}

/// A PNG chunk: length, type, data and the CRC of type and data.
void append_png_chunk(Bytes& b, const char* type, const Bytes& data) {
  append_be32(b, std::uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  b.insert(b.end(), body.begin(), body.end());
  append_be32(b, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

/// A PNG signature and IHDR for `w` x `h` at `depth` bits of colour type `colour`.
Bytes png_header(std::uint32_t w, std::uint32_t h, std::uint8_t depth, std::uint8_t colour) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  append_be32(ihdr, w);
  append_be32(ihdr, h);
  ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
  append_png_chunk(b, "IHDR", ihdr);
  return b;
}

/// A PNG header claiming `w` x `h` RGBA with a few bytes of image data.
Bytes png_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = png_header(w, h, 8, 6);
  // Whole rows of zeros for a small picture, a token 4 KiB for a forged one.
  Bytes zero_rows(std::size_t(std::min<std::uint64_t>(std::uint64_t(h) * (1 + 4ull * w), 4096)), 0), packed(8192);
  uLongf packed_size = uLongf(packed.size());
  compress(packed.data(), &packed_size, zero_rows.data(), uLong(zero_rows.size()));
  packed.resize(packed_size);
  append_png_chunk(b, "IDAT", packed);
  append_png_chunk(b, "IEND", {});
  return b;
}

/// A GIF whose screen and frame claim `w` x `h`.
Bytes gif_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = fixtures::gif(2, 2, {0, 1, 1, 0}, {0, 0, 0, 255, 255, 255}, false);
  put_le16(b, 6, w);
  put_le16(b, 8, h);
  const std::size_t palette = (b[10] & 0x80) ? 3u << ((b[10] & 7) + 1) : 0;
  for (std::size_t i = 13 + palette; i + 9 < b.size(); ++i)
    if (b[i] == 0x2C) {
      put_le16(b, i + 5, w);
      put_le16(b, i + 7, h);
      break;
    }
  return b;
}

/// A TIFF whose directory claims `w` x `h` over its few bytes of strips.
Bytes tiff_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = fixtures::tiff(2, 2, noise(12));
  EXPECT_EQ(b[0], 'I');  // written in this machine's little-endian order
  std::uint32_t ifd = 0;
  std::memcpy(&ifd, &b[4], 4);
  const std::uint32_t entries = b[ifd] | b[ifd + 1] << 8;
  for (std::uint32_t e = 0; e < entries; ++e) {
    const std::size_t at = ifd + 2 + e * 12;
    const std::uint32_t tag = b[at] | b[at + 1] << 8, type = b[at + 2] | b[at + 3] << 8;
    if (tag != 256 && tag != 257) continue;
    const std::uint32_t v = tag == 256 ? w : h;
    if (type == 3) {
      put_le16(b, at + 8, v);
    } else {
      std::memcpy(&b[at + 8], &v, 4);
    }
  }
  return b;
}


Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes joined(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

Bytes cut(Bytes b, std::size_t keep) {
  b.resize(keep);
  return b;
}

/// A QOI file of `w` x `h` RGBA whose chunks are `data`, with its end marker.
Bytes qoi(std::uint32_t w, std::uint32_t h, const Bytes& data) {
  Bytes b = text("qoif");
  append_be32(b, w);
  append_be32(b, h);
  b.insert(b.end(), {4, 0});
  b.insert(b.end(), data.begin(), data.end());
  b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 1});
  return b;
}

/// Whole QOI RGB chunks, one a pixel: 4 bytes a pixel, no runs.
Bytes qoi_pixels(std::size_t n) {
  Bytes data;
  const Bytes colours = noise(n * 3);
  for (std::size_t i = 0; i < n; ++i) data.insert(data.end(), {0xFE, colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]});
  return data;
}

Bytes hdr(std::uint32_t w, std::uint32_t h, const Bytes& data) {
  return joined(text("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " + std::to_string(w) + "\n"),
                data);
}

/// Flat RGBE pixels that never look like the start of a run-length scanline.
Bytes rgbe_pixels(std::size_t n) {
  Bytes data;
  for (std::size_t i = 0; i < n; ++i) data.insert(data.end(), {128, 64, 0, 129});
  return data;
}

Bytes farbfeld(std::uint32_t w, std::uint32_t h, const Bytes& data) {
  Bytes b = text("farbfeld");
  append_be32(b, w);
  append_be32(b, h);
  return joined(b, data);
}

void append_le32(Bytes& b, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(std::uint8_t(v >> s));
}

/// A 24-bit BITMAPINFOHEADER for `w` x `h`.
Bytes dib_header(std::uint32_t w, std::uint32_t h) {
  Bytes b;
  append_le32(b, 40);
  append_le32(b, w);
  append_le32(b, h);
  b.insert(b.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i) append_le32(b, 0);
  return b;
}

Bytes bmp(std::uint32_t w, std::uint32_t h, const Bytes& rows) {
  Bytes b = {'B', 'M'};
  append_le32(b, 0);
  append_le32(b, 0);
  append_le32(b, 54);
  return joined(joined(b, dib_header(w, h)), rows);
}

/// An icon whose one entry is a DIB of `w` x `h` (stored at twice the height, for its mask).
Bytes ico(std::uint32_t w, std::uint32_t h, const Bytes& rows) {
  const Bytes entry = joined(dib_header(w, h * 2), rows);
  Bytes b = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 24, 0};
  append_le32(b, std::uint32_t(entry.size()));
  append_le32(b, 22);
  return joined(b, entry);
}

/// A lossless WebP whose bitstream header claims `w` x `h`.
Bytes webp_claiming(std::uint32_t w, std::uint32_t h) {
  Bytes b = fixtures::webp_lossless(4, 4, noise(64));
  EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "VP8L");
  std::uint32_t bits = b[21] | b[22] << 8 | b[23] << 16 | std::uint32_t(b[24]) << 24;
  bits = (bits & ~0x0FFFFFFFu) | (w - 1) | (h - 1) << 14;
  for (int i = 0; i < 4; ++i) b[21 + std::size_t(i)] = std::uint8_t(bits >> (8 * i));
  return b;
}

/// A one-frame GIF of `fw` x `fh` noise on a `sw` x `sh` screen.
Bytes gif_on_screen(std::uint32_t sw, std::uint32_t sh, std::uint32_t fw, std::uint32_t fh) {
  Bytes indices = noise(std::size_t(fw) * fh);
  for (auto& i : indices) i &= 3;
  Bytes b = fixtures::gif(fw, fh, indices, {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255}, false);
  put_le16(b, 6, sw);
  put_le16(b, 8, sh);
  return b;
}

/// A 1-bit grey PNG of `w` x `h`, all white, its data deflated as an encoder would.
Bytes white_bilevel_png(std::uint32_t w, std::uint32_t h) {
  Bytes b = png_header(w, h, 1, 0);
  const std::size_t stride = 1 + (w + 7) / 8;
  Bytes rows(stride * h, 0xFF);
  for (std::size_t y = 0; y < h; ++y) rows[y * stride] = 0;  // filter: none
  Bytes packed(compressBound(uLong(rows.size())));
  uLongf packed_size = uLongf(packed.size());
  compress2(packed.data(), &packed_size, rows.data(), uLong(rows.size()), 9);
  packed.resize(packed_size);
  append_png_chunk(b, "IDAT", packed);
  append_png_chunk(b, "IEND", {});
  return b;
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/// The process's peak resident memory since the last `reset_peak_rss`, in KiB.
long peak_rss_since_reset_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return peak_rss_kib();
}

/// Starts a new peak (Linux: writing 5 to clear_refs); false where it cannot.
bool reset_peak_rss() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return bool(refs);
}

TEST(MalformedImages, FailWithAnErrorAndLittleMemory) {
  Bytes truncated_jpeg = fixtures::jpeg(256, 256, 3, noise(256 * 256 * 3));
  truncated_jpeg.resize(truncated_jpeg.size() / 2);
  Bytes corrupt_jpeg = fixtures::jpeg(64, 64, 3, noise(64 * 64 * 3));
  for (std::size_t i = corrupt_jpeg.size() / 2; i < corrupt_jpeg.size() / 2 + 64; ++i) corrupt_jpeg[i] = 0xFF;
  Bytes bad_webp = fixtures::webp_lossless(4, 4, noise(64));
  bad_webp[16] = bad_webp[17] = bad_webp[18] = 0xFF;  // the image chunk's length runs far past the file

  struct Case {
    const char* name;
    Bytes bytes;
    ImageOrigin origin;
    const char* says;  // a part of the error
  } cases[] = {
      {"truncated jpeg", truncated_jpeg, ImageOrigin::Local, "Jpeg"},
      {"corrupt jpeg", corrupt_jpeg, ImageOrigin::Local, "Jpeg"},
      {"jpeg beyond the budget", jpeg_claiming(60000, 60000), ImageOrigin::Local, "Memory limit exceeded"},
      // 8000 x 8000 RGB fits the budget with its conversion to RGBA8 beside it.
      {"jpeg within the budget", jpeg_claiming(8000, 8000), ImageOrigin::Local, "Jpeg"},
      // 13000 x 13000 fits the budget as a picture, not with its whole-image coefficients.
      {"progressive jpeg", jpeg_claiming(13000, 13000, true), ImageOrigin::Local, "Memory limit exceeded"},
      {"small progressive jpeg", jpeg_claiming(4000, 4000, true), ImageOrigin::Local, "Jpeg"},
      {"png beyond the budget", png_claiming(60000, 60000), ImageOrigin::Local, "Memory limit exceeded"},
      {"png within the network limits", png_claiming(7900, 7900), ImageOrigin::Network, "Png"},
      {"gif beyond the budget", gif_claiming(65000, 65000), ImageOrigin::Local, "Memory limit exceeded"},
      {"gif within the budget", gif_claiming(9000, 9000), ImageOrigin::Local, "Gif"},
      {"tiff beyond the budget", tiff_claiming(60000, 60000), ImageOrigin::Local, "Memory limit exceeded"},
      {"tiff within the budget", tiff_claiming(9000, 9000), ImageOrigin::Local, "Tiff"},
      {"bad webp chunk", bad_webp, ImageOrigin::Local, "WebP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pic = image_colour_to_srgb(c.bytes, c.origin);
    ASSERT_FALSE(pic.has_value());
    EXPECT_NE(pic.error().message.find(c.says), std::string::npos) << pic.error().message;
  }
  EXPECT_LT(peak_rss_kib(), 256 * 1024);
}

TEST(MalformedImages, IntactFilesStillDecode) {
  // The same builders, unforged, so the failures above are the forgeries'.
  EXPECT_TRUE(image_colour_to_srgb(jpeg_claiming(16, 16)).has_value());
  EXPECT_TRUE(image_colour_to_srgb(jpeg_claiming(16, 16, true)).has_value());
  EXPECT_TRUE(image_colour_to_srgb(gif_claiming(2, 2)).has_value());
  EXPECT_TRUE(image_colour_to_srgb(tiff_claiming(2, 2)).has_value());
  auto png = image_colour_to_srgb(png_claiming(32, 31));
  ASSERT_TRUE(png.has_value()) << png.error().message;
  EXPECT_EQ(png->height, 31u);
}

TEST(MalformedImages, EveryFormatRefusesBeforeFillingMemory) {
  // Huge sizes in tiny files and honest files cut short, for each format the
  // local path decodes. The sizes fit the budget, so each must be refused on
  // its data, before the picture's memory is filled: no case may push the
  // process's peak past 256 MiB.
  Bytes truncated_png = fixtures::png(64, 64, 3, 8, noise(64 * 64 * 3));
  truncated_png.resize(truncated_png.size() / 2);
  Bytes truncated_gif = gif_on_screen(64, 64, 64, 64);
  truncated_gif.resize(truncated_gif.size() / 2);
  Bytes truncated_webp = fixtures::webp_lossless(64, 64, noise(64 * 64 * 4));
  truncated_webp.resize(truncated_webp.size() / 2);
  const Bytes few = noise(64);
  const std::string p7 = "P7\nWIDTH 11000\nHEIGHT 11000\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";

  struct Case {
    const char* name;
    Bytes bytes;
    const char* says;  // a part of the error
  } cases[] = {
      // A 1-bit picture is small to decode, but four times its pixels as RGBA8 is not.
      {"bilevel png whose conversion passes the budget", white_bilevel_png(16000, 16000), "Memory limit exceeded"},
      {"png cut short", truncated_png, "Png"},
      {"gif with a vast screen round a small frame", gif_on_screen(11000, 11000, 4, 4), "Gif"},
      {"gif whose frame claims more than its data", gif_claiming(10000, 10000), "Gif"},
      {"gif cut inside its first frame", truncated_gif, "Gif"},
      {"webp claiming a large canvas", webp_claiming(8000, 8000), "WebP"},
      {"webp cut short", truncated_webp, "WebP"},
      {"qoi claiming a large picture", qoi(11000, 11000, few), "Qoi"},
      {"qoi cut short", cut(qoi(1000, 1000, qoi_pixels(1000 * 1000)), 2'000'000), "Qoi"},
      {"hdr claiming a large picture", hdr(5000, 5000, few), "Hdr"},
      {"hdr cut short", cut(hdr(200, 200, rgbe_pixels(200 * 200)), 80'000), "Hdr"},
      {"plain bitmap pnm claiming a large picture", joined(text("P1\n10000 10000\n"), few), "Pnm"},
      {"plain grey pnm claiming a large picture", joined(text("P2\n10000 10000\n255\n"), few), "Pnm"},
      {"plain colour pnm claiming a large picture", joined(text("P3\n8000 8000\n255\n"), few), "Pnm"},
      {"bitmap pnm claiming a large picture", joined(text("P4\n10000 10000\n"), few), "Pnm"},
      {"grey pnm claiming a large picture", joined(text("P5\n10000 10000\n255\n"), few), "Pnm"},
      {"colour pnm claiming a large picture", joined(text("P6\n8000 8000\n255\n"), few), "Pnm"},
      {"wide colour pnm claiming a large picture", joined(text("P6\n6000 6000\n65535\n"), few), "Pnm"},
      {"pam claiming a large picture", joined(text(p7), few), "Pnm"},
      {"colour pnm cut short", cut(joined(text("P6\n1000 1000\n255\n"), noise(3'000'000)), 1'500'000), "Pnm"},
      {"farbfeld claiming a large picture", farbfeld(6000, 6000, few), "Farbfeld"},
      {"bmp claiming a large picture", bmp(11000, 11000, few), "Bmp"},
      {"icon claiming a large picture", ico(11000, 11000, few), "Ico"},
  };
  const bool per_case = reset_peak_rss();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (per_case) reset_peak_rss();
    auto pic = image_colour_to_srgb(c.bytes);
    if (pic) {
      ADD_FAILURE() << "decoded as a " << pic->width << "x" << pic->height << " picture";
      continue;
    }
    EXPECT_NE(pic.error().message.find(c.says), std::string::npos) << pic.error().message;
    if (per_case) {
      EXPECT_LT(peak_rss_since_reset_kib(), 256 * 1024);
    }
  }
  EXPECT_LT(peak_rss_kib(), 256 * 1024);
}

TEST(MalformedImages, AFileCutAfterItsFirstWholeFrameStillDecodes) {
  // Only the first frame is used, so what follows it may be missing.
  Bytes gif = gif_on_screen(8, 8, 8, 8);
  ASSERT_EQ(gif.back(), 0x3B);
  gif.pop_back();  // the trailer
  auto pic = image_colour_to_srgb(gif);
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  EXPECT_EQ(pic->width, 8u);
  EXPECT_EQ(pic->height, 8u);
}

TEST(MalformedImages, EachDecoderOnItsOwnRefusesAFileTooShortForItsSignature) {
  // The decoders are public: one called directly meets files that the format
  // guess would have turned away, down to none or one byte.
  using Decoder = Result<DecodeOutput> (*)(std::span<const std::uint8_t>, const DecodeLimits&);
  const struct {
    const char* name;
    Decoder decode;
  } decoders[] = {
      {"png", decode_png},   {"gif", decode_gif}, {"webp", decode_webp}, {"tiff", decode_tiff},
      {"bmp", decode_bmp},   {"ico", decode_ico}, {"hdr", decode_hdr},   {"pnm", decode_pnm},
      {"farbfeld", decode_farbfeld}, {"qoi", decode_qoi},
  };
  const std::vector<std::uint8_t> files[] = {{}, {0x00}, {'P'}, {'P', '9'}};
  for (const auto& d : decoders) {
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(d.name) + ", " + std::to_string(file.size()) + " bytes");
      // Copied to a block of its own size, so reading past it is caught.
      const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[file.size() + (file.empty() ? 1 : 0)]);
      std::copy(file.begin(), file.end(), exact.get());
      EXPECT_FALSE(d.decode({exact.get(), file.size()}, DecodeLimits{}).has_value());
    }
  }
  EXPECT_FALSE(decode_jpeg({}, DecodeLimits{}).has_value());
}

TEST(MalformedImages, APictureWithoutPixelsIsRefused) {
  // No data can be short for a picture of no width, so only the size itself
  // can refuse one; a height in the billions must not be walked row by row.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"farbfeld without width", farbfeld(0, 0x72626665, {})},
      {"farbfeld without height", farbfeld(0x72626665, 0, {})},
      {"qoi without width", qoi(0, 0x72626665, {})},
      {"qoi without height", qoi(0x72626665, 0, {})},
      {"pnm without width", text("P6\n0 1919248997\n255\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(image_colour_to_srgb(c.bytes).has_value());
  }
}

TEST(MalformedImages, UnforgedSmallFormatsStillDecode) {
  // The same builders at honest sizes, so each refusal above is the forgery's.
  struct Case {
    const char* name;
    Bytes bytes;
    std::uint32_t width, height;
  } cases[] = {
      {"qoi", qoi(100, 100, qoi_pixels(100 * 100)), 100, 100},
      {"hdr", hdr(200, 20, rgbe_pixels(200 * 20)), 200, 20},
      {"pnm", joined(text("P6\n30 20\n255\n"), noise(30 * 20 * 3)), 30, 20},
      {"farbfeld", farbfeld(3, 2, noise(3 * 2 * 8)), 3, 2},
      {"bmp", bmp(4, 3, noise(4 * 3 * 3)), 4, 3},
      {"icon", ico(4, 3, noise(4 * 3 * 3 + 4 * 3)), 4, 3},
      {"gif on a large screen it mostly fills", gif_on_screen(4200, 4200, 4200, 1200), 4200, 4200},
      {"bilevel png", white_bilevel_png(300, 200), 300, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pic = image_colour_to_srgb(c.bytes);
    ASSERT_TRUE(pic.has_value()) << pic.error().message;
    EXPECT_EQ(pic->width, c.width);
    EXPECT_EQ(pic->height, c.height);
  }
}

}  // namespace
}  // namespace qim::vantrel_image_colour
