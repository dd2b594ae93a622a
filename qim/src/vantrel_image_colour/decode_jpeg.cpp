#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void quiet(j_common_ptr, int) {}

/// The EXIF orientation (1-8) from an APP1 marker, 1 when absent or unreadable.
int exif_orientation(jpeg_saved_marker_ptr marker) {
  for (; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 14) continue;
    const std::uint8_t* d = marker->data;
    const std::size_t n = marker->data_length;
    if (std::memcmp(d, "Exif\0\0", 6) != 0) continue;
    const std::uint8_t* t = d + 6;
    const std::size_t tn = n - 6;
    const bool le = t[0] == 'I' && t[1] == 'I';
    if (!le && !(t[0] == 'M' && t[1] == 'M')) continue;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
      return le ? std::uint32_t(t[at] | t[at + 1] << 8) : std::uint32_t(t[at] << 8 | t[at + 1]);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
      return le ? std::uint32_t(t[at] | t[at + 1] << 8 | t[at + 2] << 16 | std::uint32_t(t[at + 3]) << 24)
                : std::uint32_t(std::uint32_t(t[at]) << 24 | t[at + 1] << 16 | t[at + 2] << 8 | t[at + 3]);
    };
    const std::uint32_t ifd = u32(4);
    if (ifd + 2 > tn) continue;
    const std::uint32_t count = u16(ifd);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t e = ifd + 2 + std::size_t(i) * 12;
      if (e + 12 > tn) break;
      if (u16(e) == 0x0112) {
        const std::uint32_t v = u16(e + 8);
        return (v >= 1 && v <= 8) ? int(v) : 1;
      }
    }
  }
  return 1;
}

/// Applies an EXIF orientation to packed pixels of `ch` bytes each.
DecodedPicture orient(const DecodedPicture& in, int orientation) {
  if (orientation <= 1) return in;
  const bool swap = orientation >= 5;
  const std::uint32_t W = in.width, H = in.height;
  DecodedPicture out = make_picture(swap ? H : W, swap ? W : H, in.layout);
  const std::size_t ch = channel_count(in.layout) * bytes_per_sample(in.layout);
  for (std::uint32_t y = 0; y < H; ++y) {
    for (std::uint32_t x = 0; x < W; ++x) {
      std::uint32_t ox = x, oy = y;
      switch (orientation) {
        case 2: ox = W - 1 - x; break;
        case 3: ox = W - 1 - x; oy = H - 1 - y; break;
        case 4: oy = H - 1 - y; break;
        case 5: ox = y; oy = x; break;
        case 6: ox = H - 1 - y; oy = x; break;
        case 7: ox = H - 1 - y; oy = W - 1 - x; break;
        case 8: ox = y; oy = W - 1 - x; break;
        default: break;
      }
      std::memcpy(&out.data[(std::size_t(oy) * out.width + ox) * ch], &in.data[(std::size_t(y) * W + x) * ch], ch);
    }
  }
  return out;
}

}  // namespace

Result<DecodeOutput> decode_jpeg(Bytes bytes, const DecodeLimits& limits) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = error_exit;
  err.base.emit_message = quiet;
  DecodeOutput out;
  std::vector<std::uint8_t> cmyk_row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return tl::unexpected(format_error(ImageFormat::Jpeg, err.message));
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = cmyk ? JCS_CMYK : (grey ? JCS_GRAYSCALE : JCS_RGB);
  auto size_ok = check_decode_size(ImageFormat::Jpeg, cinfo.image_width, cinfo.image_height, cmyk ? 4 : (grey ? 1 : 3),
                                   limits);
  if (!size_ok) {
    jpeg_destroy_decompress(&cinfo);
    return tl::unexpected(size_ok.error());
  }
  JOCTET* icc = nullptr;
  unsigned int icc_len = 0;
  if (jpeg_read_icc_profile(&cinfo, &icc, &icc_len) && icc) {
    out.icc.assign(icc, icc + icc_len);
    std::free(icc);
  }
  const int orientation = exif_orientation(cinfo.marker_list);
  jpeg_start_decompress(&cinfo);
  const std::uint32_t w = cinfo.output_width, h = cinfo.output_height;
  out.picture = make_picture(w, h, grey ? SampleLayout::Grey8 : SampleLayout::Rgb8);
  if (cmyk) cmyk_row.resize(std::size_t(w) * 4);
  while (cinfo.output_scanline < h) {
    const std::uint32_t y = cinfo.output_scanline;
    std::uint8_t* dest = out.picture.data.data() + std::size_t(y) * w * (grey ? 1 : 3);
    JSAMPROW row = cmyk ? cmyk_row.data() : dest;
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (cmyk) {
      // Files written by common editors store CMYK inverted.
      const bool inverted = cinfo.saw_Adobe_marker;
      for (std::uint32_t x = 0; x < w; ++x) {
        std::uint32_t c = cmyk_row[x * 4], m = cmyk_row[x * 4 + 1], yy = cmyk_row[x * 4 + 2], k = cmyk_row[x * 4 + 3];
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        dest[x * 3] = std::uint8_t((c * k + 127) / 255);
        dest[x * 3 + 1] = std::uint8_t((m * k + 127) / 255);
        dest[x * 3 + 2] = std::uint8_t((yy * k + 127) / 255);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // Photographs are shown the way the camera was held.
  out.picture = orient(out.picture, orientation);
  return out;
}

}  // namespace qim::vantrel_image_colour
