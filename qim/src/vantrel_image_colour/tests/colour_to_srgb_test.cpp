/*
 * Runs tiny encoded images through image_colour_to_srgb and checks the layout, samples, warnings
 * or error text that come back. Inputs come from the fixtures or are put together byte by byte
 * here, so the expected pixels can be worked out by hand. Exact comparison is used where the
 * format is lossless and a tolerance where coding or alpha division rounds. Tests about colour
 * profiles also hold a WarningLog, since a profile that cannot be used shows up as a warning and
 * not as an error.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/log.h"
#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/tests/fixtures.h"

namespace qim::vantrel_image_colour {
namespace {

using fixtures::Bytes;

// Gathers the warnings logged during its lifetime, each as target, space, message. The sink holds
// a pointer to this object, so the destructor replaces it before `lines` is destroyed. A second
// instance would take the sink over from the first, so keep one alive at a time.
class WarningLog {
 public:
  WarningLog() {
    log::set_max_level(log::Level::Info);
    log::set_sink([this](const log::Record& r) {
      if (r.level == log::Level::Warn) lines.push_back(std::string(r.target) + " " + std::string(r.message));
    });
  }
  ~WarningLog() { log::set_sink({}); }
  std::vector<std::string> lines;
};

// Big-endian, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
void put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

/// A PNG signature and IHDR chunk only: enough for a decoder to read the size.
Bytes png_header_only(std::uint32_t w, std::uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes chunk = {'I', 'H', 'D', 'R'};
  put32(chunk, w);
  put32(chunk, h);
  // Bit depth 8 and colour type 6 (RGBA), then the standard compression and filter methods and no
  // interlacing.
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  // The length counts the 13 data bytes only, although `chunk` also holds the 4 bytes of the type.
  put32(b, 13);
  b.insert(b.end(), chunk.begin(), chunk.end());
  // PNG takes the checksum over type and data but not the length, hence over `chunk` alone. It has
  // to be right for the size to be what gets refused.
  put32(b, std::uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
  return b;
}

TEST(ColourToSrgb, PngWithoutProfileKeepsItsLayout) {
  // 16-bit RGB, stored big-endian in the file.
  const Bytes samples = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF};
  auto pic = image_colour_to_srgb(fixtures::png(1, 1, 3, 16, samples));
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  EXPECT_EQ(pic->layout, SampleLayout::Rgb16);
  // Holds only if the decoder swaps to native order; read unswapped on a little-endian machine,
  // the sample would be 0x3412.
  EXPECT_NEAR(pic->sample(0), 0x1234 / 65535.0, 1e-9);
  EXPECT_NEAR(pic->sample(1), 0xABCD / 65535.0, 1e-9);

  const Bytes rgba = {10, 20, 30, 40, 250, 240, 230, 255};
  pic = image_colour_to_srgb(fixtures::png(2, 1, 4, 8, rgba));
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->layout, SampleLayout::Rgba8);
  EXPECT_EQ(pic->data, rgba);
}

TEST(ColourToSrgb, ProfilesAreConvertedToRgba8) {
  WarningLog log;
  Bytes rgb(4 * 4 * 3);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
  auto pic = image_colour_to_srgb(fixtures::jpeg(4, 4, 3, rgb, fixtures::srgb_profile()));
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  EXPECT_EQ(pic->layout, SampleLayout::Rgba8);
  // JPEG is lossy, so colours may be a few steps off, while the alpha that the conversion adds is
  // exact.
  EXPECT_NEAR(pic->data[0], 200, 4);
  EXPECT_NEAR(pic->data[1], 100, 4);
  EXPECT_EQ(pic->data[3], 255);

  const Bytes grey16 = {0x80, 0x00, 0xFF, 0xFF};
  pic = image_colour_to_srgb(fixtures::png(2, 1, 1, 16, grey16, fixtures::grey_profile()));
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->layout, SampleLayout::Rgba8);
  // Equal channels are enough to show grey was spread to RGB; the value itself depends on the
  // profile's tone curve. Index 7 below is the second pixel's alpha.
  EXPECT_EQ(pic->data[0], pic->data[1]);
  EXPECT_EQ(pic->data[1], pic->data[2]);
  EXPECT_EQ(pic->data[7], 255);
  EXPECT_TRUE(log.lines.empty());
}

TEST(ColourToSrgb, UnusableProfilesWarnAndKeepDecoderColours) {
  WarningLog log;
  Bytes cmyk(2 * 2 * 4, 0);  // Adobe-style inverted: 0 ink reads as white
  auto pic = image_colour_to_srgb(fixtures::jpeg(2, 2, 4, cmyk, fixtures::cmyk_profile()));
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  // Rgb8 instead of Rgba8 shows that no profile transform ran: this is the decoder's own CMYK to
  // RGB result.
  EXPECT_EQ(pic->layout, SampleLayout::Rgb8);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "qim::vantrel_image_colour image colour: non-RGB/grey ICC profile unsupported; retaining decoder output");

  log.lines.clear();
  // An ICC header alone takes 128 bytes, so these 100 cannot form a profile.
  Bytes junk(100, 7);
  pic = image_colour_to_srgb(fixtures::jpeg(1, 1, 1, {77}, junk));
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->layout, SampleLayout::Grey8);
  EXPECT_NEAR(pic->data[0], 77, 2);
  ASSERT_EQ(log.lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test and leaves the detail after the colon open.
  EXPECT_EQ(log.lines[0].rfind("qim::vantrel_image_colour image colour: invalid/unsupported ICC profile: ", 0), 0u);

  // A colour space the profile format has no name for: as unsupported as CMYK.
  log.lines.clear();
  Bytes unnamed_space = fixtures::srgb_profile();
  const std::uint8_t no_signature[] = {0xE4, 0x00, 0xFF, 0xFF};
  // Bytes 16 to 19 of an ICC header name the data colour space. The rest of the profile stays
  // intact, so the result depends on that field alone.
  std::memcpy(&unnamed_space[16], no_signature, 4);
  pic = image_colour_to_srgb(fixtures::jpeg(1, 1, 1, {77}, unnamed_space));
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->layout, SampleLayout::Grey8);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0],
            "qim::vantrel_image_colour image colour: non-RGB/grey ICC profile unsupported; retaining decoder output");
}

TEST(ColourToSrgb, FormatsAndRefusals) {
  // Each row is meant to stop at one particular check. 100000 x 100000 at 4 bytes a pixel needs 40
  // GB against the default 512 MiB; 20000 passes the network side bound of 16384; 9000 x 9000
  // keeps within it but exceeds 64 million pixels. The network Bmp row is a bare signature,
  // because the format is refused before its contents matter.
  struct Case {
    Bytes bytes;
    ImageOrigin origin;
    const char* error;
  } cases[] = {
      {Bytes{0, 0, 0, 0x1c, 'f', 't', 'y', 'p', 'a', 'v', 'i', 'f', 0, 0, 0, 0}, ImageOrigin::Local,
       "The image format Avif is not supported"},
      {Bytes{'D', 'D', 'S', ' ', 124, 0, 0, 0}, ImageOrigin::Local, "The image format Dds is not supported"},
      {Bytes{'B', 'M', 0, 0}, ImageOrigin::Network, "The image format Bmp is not accepted from the network"},
      {Bytes{'h', 'e', 'l', 'l', 'o'}, ImageOrigin::Local, "The image format could not be determined"},
      {png_header_only(100000, 100000), ImageOrigin::Local, "Memory limit exceeded"},
      {png_header_only(20000, 10), ImageOrigin::Network, "The Png image is too large to decode (20000x10)"},
      {png_header_only(9000, 9000), ImageOrigin::Network, "The Png image is too large to decode (9000x9000)"},
      {Bytes{'q', 'o', 'i', 'f', 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       ImageOrigin::Network, "The image format Qoi is not accepted from the network"},
  };
  for (const auto& c : cases) {
    auto pic = image_colour_to_srgb(c.bytes, c.origin);
    ASSERT_FALSE(pic.has_value()) << c.error;
    EXPECT_EQ(pic.error().message, c.error);
  }
  auto truncated = fixtures::png(4, 4, 3, 8, Bytes(48, 9));
  // Half the file still holds the signature, so the format is recognised and the failure has to
  // come from decoding.
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(image_colour_to_srgb(truncated).has_value());
}

TEST(ColourToSrgb, ExifOrientationIsHonoured) {
  // 4x2: left half red, right half blue; orientation 6 turns it a quarter clockwise.
  Bytes rgb;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const Bytes px = x < 2 ? Bytes{255, 0, 0} : Bytes{0, 0, 255};
      rgb.insert(rgb.end(), px.begin(), px.end());
    }
  auto pic = image_colour_to_srgb(fixtures::jpeg(4, 2, 3, rgb, {}, 6));
  ASSERT_TRUE(pic.has_value());
  EXPECT_EQ(pic->width, 2u);
  EXPECT_EQ(pic->height, 4u);
  EXPECT_GT(pic->data[0], 200);       // top row is the red (left) half
  // Row 3 of a picture 2 pixels wide starts at byte 3 * 2 * 3 = 18, and 2 more reach its first
  // blue sample.
  EXPECT_GT(pic->data[3 * 2 * 3 + 2], 200);  // bottom row is blue
  // The control: the same pixels with orientation 1 stay 4 wide, so the swapped size above is due
  // to the tag.
  auto upright = image_colour_to_srgb(fixtures::jpeg(4, 2, 3, rgb, {}, 1));
  EXPECT_EQ(upright->width, 4u);
}

TEST(ColourToSrgb, WebpGifAndSmallFormats) {
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128};
  auto webp = image_colour_to_srgb(fixtures::webp_lossless(2, 1, rgba));
  ASSERT_TRUE(webp.has_value()) << webp.error().message;
  EXPECT_EQ(webp->layout, SampleLayout::Rgba8);
  EXPECT_EQ(webp->data, rgba);

  auto gif = image_colour_to_srgb(fixtures::gif(2, 1, {0, 1}, {9, 9, 9, 10, 20, 30}, true));
  ASSERT_TRUE(gif.has_value()) << gif.error().message;
  // Index 0 has the palette colour (9, 9, 9) but is transparent, so it must come out as four
  // zeros; index 1 keeps its colour and is opaque.
  EXPECT_EQ(gif->data, (Bytes{0, 0, 0, 0, 10, 20, 30, 255}));

  // The binary rows give their length because they contain zero bytes: 24 is 8 of magic, 8 of size
  // and 8 for one pixel; 28 is a 14-byte header, 5 + 1 bytes of ops and 8 of end marker. In the
  // text rows, 15 is the P2 maximum and so scales to 255, while a 1 in P1 means black.
  struct Case {
    std::string text;
    SampleLayout layout;
    Bytes want;  // to_rgba8 of the result
  } cases[] = {
      {"P3\n2 1\n255\n255 0 0  0 0 255\n", SampleLayout::Rgb8, {255, 0, 0, 255, 0, 0, 255, 255}},
      {"P2\n# grey\n2 1 15\n15 0\n", SampleLayout::Grey8, {255, 255, 255, 255, 0, 0, 0, 255}},
      {"P1\n2 1\n1 0\n", SampleLayout::Grey8, {0, 0, 0, 255, 255, 255, 255, 255}},
      {std::string("farbfeld\0\0\0\1\0\0\0\1\xff\xff\0\0\0\0\xff\xff", 24), SampleLayout::Rgba16, {255, 0, 0, 255}},
      // QOI: one RGBA pixel op, then a run of one, then the end marker.
      {std::string("qoif\0\0\0\2\0\0\0\1\4\0\xff\x0a\x14\x1e\xff\xc0\0\0\0\0\0\0\0\1", 28), SampleLayout::Rgba8,
       {10, 20, 30, 255, 10, 20, 30, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 2));
    auto pic = image_colour_to_srgb(Bytes(c.text.begin(), c.text.end()));
    ASSERT_TRUE(pic.has_value()) << pic.error().message;
    EXPECT_EQ(pic->layout, c.layout);
    EXPECT_EQ(pic->to_rgba8(), c.want);
  }
}

void put16le(Bytes& b, std::uint32_t v) { b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8)); }
// Low half first, so 40 becomes 40, 0, 0, 0.
void put32le(Bytes& b, std::uint32_t v) { put16le(b, v & 0xFFFF), put16le(b, v >> 16); }

/// A BITMAPINFOHEADER for w x h at `bpp`, with `colours` palette entries.
Bytes info_header(std::int32_t w, std::int32_t h, std::uint16_t bpp, std::uint32_t colours = 0) {
  Bytes b;
  put32le(b, 40);
  put32le(b, std::uint32_t(w));
  put32le(b, std::uint32_t(h));
  put16le(b, 1);
  put16le(b, bpp);
  // Compression 0 means plain rows. The three zeros that follow are the image size, which may be 0
  // for such rows, and the two resolutions.
  put32le(b, 0);
  for (int i = 0; i < 3; ++i) put32le(b, 0);
  put32le(b, colours);
  put32le(b, 0);
  return b;
}

TEST(ColourToSrgb, TiffBmpIcoAndHdr) {
  auto tiff = image_colour_to_srgb(fixtures::tiff(2, 1, {255, 0, 0, 0, 0, 255}));
  ASSERT_TRUE(tiff.has_value()) << tiff.error().message;
  EXPECT_EQ(tiff->to_rgba8(), (Bytes{255, 0, 0, 255, 0, 0, 255, 255}));

  // Transparent TIFFs come back with straight alpha whichever way the file
  // stores it: (200, 100, 50) at half opacity.
  struct AlphaCase {
    // True when the stored colours are already multiplied by alpha: 200 * 128 / 255 is stored as
    // 100. Undoing it gives 100 * 255 / 128 = 199.2, hence the tolerance of 1 below.
    bool associated;
    Bytes stored;
  } alpha_cases[] = {{false, {200, 100, 50, 128, 9, 9, 9, 0}}, {true, {100, 50, 25, 128, 0, 0, 0, 0}}};
  for (const auto& c : alpha_cases) {
    auto pic = image_colour_to_srgb(fixtures::tiff_rgba(2, 1, c.stored, c.associated));
    ASSERT_TRUE(pic.has_value()) << pic.error().message;
    const Bytes px = pic->to_rgba8();
    EXPECT_NEAR(px[0], 200, 1) << c.associated;
    EXPECT_NEAR(px[1], 100, 1) << c.associated;
    EXPECT_NEAR(px[2], 50, 1) << c.associated;
    EXPECT_EQ(px[3], 128);
    // With alpha 0 there is no colour to recover by division, so only the alpha of this pixel is
    // checked.
    EXPECT_EQ(px[7], 0);
  }

  // 24-bit BMP, 2 x 2, stored bottom row first with rows padded to 4 bytes.
  Bytes bmp = {'B', 'M'};
  put32le(bmp, 0);
  put32le(bmp, 0);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  put32le(bmp, 54);
  const Bytes dib = info_header(2, 2, 24);
  bmp.insert(bmp.end(), dib.begin(), dib.end());
  const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0,  /* bottom: red, green */
                      255, 0, 0, 255, 255, 255, 0, 0 /* top: blue, white */};
  bmp.insert(bmp.end(), rows.begin(), rows.end());
  auto pic = image_colour_to_srgb(bmp);
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  // The top row now comes first and BGR has become RGBA with alpha 255: blue, white, red, green.
  EXPECT_EQ(pic->data, (Bytes{0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));

  // ICO with one 1 x 1 entry: a 32-bit DIB with its AND mask.
  Bytes entry = info_header(1, 2, 32);
  entry.insert(entry.end(), {10, 20, 30, 128});  // BGRA
  entry.insert(entry.end(), {0, 0, 0, 0});       // AND mask row
  Bytes ico = {0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 32, 0};
  put32le(ico, std::uint32_t(entry.size()));
  // The image data follows the 6-byte directory header and its single 16-byte entry.
  put32le(ico, 22);
  ico.insert(ico.end(), entry.begin(), entry.end());
  pic = image_colour_to_srgb(ico);
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  EXPECT_EQ(pic->data, (Bytes{30, 20, 10, 128}));

  // Flat RGBE: (128, 64, 0) with exponent 129 is (1.0, 0.5, 0) in linear light.
  const std::string head = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n";
  Bytes hdr(head.begin(), head.end());
  // The shared exponent scales each mantissa by 2^(129 - 136) = 1/128, so 128 gives 1.0 and 64
  // gives 0.5.
  hdr.insert(hdr.end(), {128, 64, 0, 129});
  pic = image_colour_to_srgb(hdr);
  ASSERT_TRUE(pic.has_value()) << pic.error().message;
  EXPECT_EQ(pic->layout, SampleLayout::RgbF32);
  EXPECT_FLOAT_EQ(float(pic->sample(0)), 1.0f);
  // Still 0.5, so the float samples are returned in linear light; sRGB encoding would have raised
  // it to about 0.74.
  EXPECT_FLOAT_EQ(float(pic->sample(1)), 0.5f);
}

}  // namespace
}  // namespace qim::vantrel_image_colour
