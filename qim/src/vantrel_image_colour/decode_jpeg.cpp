#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// libjpeg only warns about damaged data and goes on with grey rows; a file
// that is truncated or corrupt is an error here instead.
void on_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF: case JWRN_HIT_MARKER: case JWRN_MUST_RESYNC: case JWRN_HUFF_BAD_CODE:
    case JWRN_EXTRANEOUS_DATA: case JWRN_NOT_SEQUENTIAL: case JWRN_BOGUS_PROGRESSION: case JWRN_TOO_MUCH_DATA:
      error_exit(cinfo);
    default: break;
  }
}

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

/// What a decode keeps outside the frame libjpeg may jump back into.
struct JpegDecode {
  DecodeOutput out;
  std::vector<std::uint8_t> cmyk_row;
  std::string error;        // set when the decode failed
  bool refused = false;     // the error is the limits', not the format's
  int orientation = 1;
};

/// Everything the decode holds at its peak: the picture (twice while it is
/// turned upright), the whole-image coefficients of a multi-scan file and a
/// CMYK row.
std::uint64_t peak_need(const jpeg_decompress_struct& cinfo, unsigned channels, bool cmyk, int orientation) {
  std::uint64_t need = bytes_for(bytes_for(cinfo.output_width, cinfo.output_height), channels);
  if (orientation > 1) need = bytes_for(need, 2);
  if (jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo))) {
    for (int c = 0; c < cinfo.num_components; ++c) {
      const jpeg_component_info& comp = cinfo.comp_info[c];
      // libjpeg rounds each component's blocks up to whole MCUs.
      auto round_up = [](std::uint64_t n, std::uint64_t to) { return (n + to - 1) / to * to; };
      const std::uint64_t w = round_up(comp.width_in_blocks, std::uint64_t(std::max(comp.h_samp_factor, 1)));
      const std::uint64_t h = round_up(comp.height_in_blocks, std::uint64_t(std::max(comp.v_samp_factor, 1)));
      need += bytes_for(bytes_for(w, h), sizeof(JBLOCK));
    }
  }
  if (cmyk) need += std::uint64_t(cinfo.output_width) * 4;
  return need;
}

void to_rgb_from_cmyk(const std::uint8_t* cmyk, std::uint8_t* dest, std::uint32_t w, bool inverted) {
  for (std::uint32_t x = 0; x < w; ++x) {
    std::uint32_t c = cmyk[x * 4], m = cmyk[x * 4 + 1], yy = cmyk[x * 4 + 2], k = cmyk[x * 4 + 3];
    if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
    dest[x * 3] = std::uint8_t((c * k + 127) / 255);
    dest[x * 3 + 1] = std::uint8_t((m * k + 127) / 255);
    dest[x * 3 + 2] = std::uint8_t((yy * k + 127) / 255);
  }
}

/// Checks the header's need against the limits; false (with the reason in
/// `job`) when the decode must stop. Holds no object libjpeg could jump over.
bool accept_header(const jpeg_decompress_struct& cinfo, const DecodeLimits& limits, unsigned channels, bool cmyk,
                   JpegDecode& job) {
  auto ok = check_decode_need(ImageFormat::Jpeg, cinfo.output_width, cinfo.output_height,
                              peak_need(cinfo, channels, cmyk, job.orientation), limits);
  if (ok) return true;
  job.error = ok.error().message;
  job.refused = true;
  return false;
}

/// Runs libjpeg. Its errors longjmp back here, so this frame holds only
/// trivial objects; everything else lives in `job`.
bool run_libjpeg(Bytes bytes, const DecodeLimits& limits, JpegDecode& job) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = error_exit;
  err.base.emit_message = on_message;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    job.error = err.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // libjpeg's own arrays may not pass the budget either.
  cinfo.mem->max_memory_to_use = long(std::min<std::uint64_t>(limits.max_alloc, LONG_MAX));
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = cmyk ? JCS_CMYK : (grey ? JCS_GRAYSCALE : JCS_RGB);
  jpeg_calc_output_dimensions(&cinfo);
  job.orientation = exif_orientation(cinfo.marker_list);
  if (!accept_header(cinfo, limits, grey ? 1 : 3, cmyk, job)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  JOCTET* icc = nullptr;
  unsigned int icc_len = 0;
  if (jpeg_read_icc_profile(&cinfo, &icc, &icc_len) && icc) {
    job.out.icc.assign(icc, icc + icc_len);
    std::free(icc);
  }
  jpeg_start_decompress(&cinfo);
  const std::uint32_t w = cinfo.output_width, h = cinfo.output_height;
  job.out.picture = reserve_picture(w, h, grey ? SampleLayout::Grey8 : SampleLayout::Rgb8);
  if (cmyk) job.cmyk_row.resize(std::size_t(w) * 4);
  while (cinfo.output_scanline < h) {
    std::uint8_t* dest = append_row(job.out.picture);
    JSAMPROW row = cmyk ? job.cmyk_row.data() : dest;
    jpeg_read_scanlines(&cinfo, &row, 1);
    // Files written by common editors store CMYK inverted.
    if (cmyk) to_rgb_from_cmyk(job.cmyk_row.data(), dest, w, cinfo.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Result<DecodeOutput> decode_jpeg(Bytes bytes, const DecodeLimits& limits) {
  JpegDecode job;
  if (!run_libjpeg(bytes, limits, job))
    return tl::unexpected(job.refused ? Error(job.error) : format_error(ImageFormat::Jpeg, job.error));
  // Photographs are shown the way the camera was held.
  if (job.orientation > 1) job.out.picture = orient(job.out.picture, job.orientation);
  return std::move(job.out);
}

}  // namespace qim::vantrel_image_colour
