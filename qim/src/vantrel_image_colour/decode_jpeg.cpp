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

struct Position {
  std::uint32_t x, y;
};

/// Where stored pixel (x, y) of a W x H picture shows once the EXIF
/// orientation is applied.
Position upright_of(std::uint32_t x, std::uint32_t y, std::uint32_t W, std::uint32_t H, int orientation) {
  switch (orientation) {
    case 2: return {W - 1 - x, y};
    case 3: return {W - 1 - x, H - 1 - y};
    case 4: return {x, H - 1 - y};
    case 5: return {y, x};
    case 6: return {H - 1 - y, x};
    case 7: return {H - 1 - y, W - 1 - x};
    case 8: return {y, W - 1 - x};
    default: return {x, y};
  }
}

/// The orientation undoing `orientation` (turning a quarter one way undoes
/// turning it the other; the flips undo themselves).
int inverse_orientation(int orientation) { return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation; }

/// The rectangle of a W x H picture that `orientation` carries onto `r`,
/// both ways given by their corners.
PictureRect map_rect(const PictureRect& r, std::uint32_t W, std::uint32_t H, int orientation) {
  const Position a = upright_of(r.x, r.y, W, H, orientation);
  const Position b = upright_of(r.x + r.width - 1, r.y + r.height - 1, W, H, orientation);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) - std::min(a.x, b.x) + 1,
          std::max(a.y, b.y) - std::min(a.y, b.y) + 1};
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
      const Position o = upright_of(x, y, W, H, orientation);
      std::memcpy(&out.data[(std::size_t(o.y) * out.width + o.x) * ch], &in.data[(std::size_t(y) * W + x) * ch], ch);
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
  bool cropped = false;     // only part of the picture was decoded, at full scale
  std::uint32_t stored_left = 0, stored_top = 0;  // its place in the stored (not upright) picture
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

/// The least of libjpeg's scales (eighths) keeping a W x H picture at least
/// as large as its fit within `fit_side`; 8 (full size) without a fit.
unsigned reduced_scale(std::uint32_t W, std::uint32_t H, std::uint32_t fit_side) {
  if (fit_side == 0 || W == 0 || H == 0) return 8;
  const double ratio = std::min(double(fit_side) / W, double(fit_side) / H);
  unsigned scale = 1;
  while (scale < 8 && scale / 8.0 < ratio) ++scale;
  return scale;
}

/// Runs libjpeg. Its errors longjmp back here, so this frame holds only
/// trivial objects; everything else lives in `job`.
bool run_libjpeg(Bytes bytes, const DecodeLimits& limits, const DecodeView& view, JpegDecode& job) {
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
  // The limits judge the whole picture, whatever part of it is decoded.
  if (!accept_header(cinfo, limits, grey ? 1 : 3, cmyk, job)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const std::uint32_t W = cinfo.output_width, H = cinfo.output_height;
  const bool swap = job.orientation >= 5;
  job.out.full_width = swap ? H : W;
  job.out.full_height = swap ? W : H;
  const unsigned scale = reduced_scale(job.out.full_width, job.out.full_height, view.fit_side);
  if (scale < 8) {
    cinfo.scale_num = scale;
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
  }
  JOCTET* icc = nullptr;
  unsigned int icc_len = 0;
  if (jpeg_read_icc_profile(&cinfo, &icc, &icc_len) && icc) {
    job.out.icc.assign(icc, icc + icc_len);
    std::free(icc);
  }
  jpeg_start_decompress(&cinfo);
  // The stored rows and columns a crop needs; the columns widen to whole blocks.
  PictureRect stored{0, 0, cinfo.output_width, cinfo.output_height};
  if (view.crop && scale == 8) {
    job.cropped = true;
    const PictureRect upright = clamp_crop(*view.crop, job.out.full_width, job.out.full_height);
    stored = map_rect(upright, job.out.full_width, job.out.full_height, inverse_orientation(job.orientation));
    // Smoothly upsampled colour reads its neighbours: an MCU of margin keeps
    // the crop's edge pixels what the whole decode makes of them.
    const std::uint32_t margin = 8u * std::uint32_t(std::max(cinfo.max_h_samp_factor, cinfo.max_v_samp_factor));
    const std::uint32_t right = std::min(stored.x + stored.width + margin, std::uint32_t(cinfo.output_width));
    const std::uint32_t bottom = std::min(stored.y + stored.height + margin, std::uint32_t(cinfo.output_height));
    stored.x = stored.x > margin ? stored.x - margin : 0;
    stored.y = stored.y > margin ? stored.y - margin : 0;
    stored.width = right - stored.x, stored.height = bottom - stored.y;
    if (stored.width < cinfo.output_width) {
      JDIMENSION left = stored.x, width = stored.width;
      jpeg_crop_scanline(&cinfo, &left, &width);
      stored.x = left, stored.width = width;
    } else {
      stored.x = 0;
    }
  }
  job.stored_left = stored.x, job.stored_top = stored.y;
  const std::uint32_t w = cinfo.output_width;
  job.out.picture = reserve_picture(w, stored.height, grey ? SampleLayout::Grey8 : SampleLayout::Rgb8);
  if (cmyk) job.cmyk_row.resize(std::size_t(w) * 4);
  if (stored.y > 0) jpeg_skip_scanlines(&cinfo, stored.y);
  while (cinfo.output_scanline < stored.y + stored.height) {
    std::uint8_t* dest = append_row(job.out.picture);
    JSAMPROW row = cmyk ? job.cmyk_row.data() : dest;
    jpeg_read_scanlines(&cinfo, &row, 1);
    // Files written by common editors store CMYK inverted.
    if (cmyk) to_rgb_from_cmyk(job.cmyk_row.data(), dest, w, cinfo.saw_Adobe_marker);
  }
  // The rest is still read (not converted), so damage anywhere in the file
  // fails the decode as it would when decoding everything.
  if (cinfo.output_scanline < cinfo.output_height) jpeg_skip_scanlines(&cinfo, cinfo.output_height - cinfo.output_scanline);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Result<DecodeOutput> decode_jpeg(Bytes bytes, const DecodeLimits& limits, const DecodeView& view) {
  JpegDecode job;
  if (!run_libjpeg(bytes, limits, view, job))
    return tl::unexpected(job.refused ? Error(job.error) : format_error(ImageFormat::Jpeg, job.error));
  if (job.cropped) {
    // Where the decoded part lies in the upright picture.
    const bool swap = job.orientation >= 5;
    const PictureRect upright = map_rect({job.stored_left, job.stored_top, job.out.picture.width, job.out.picture.height},
                                         swap ? job.out.full_height : job.out.full_width,
                                         swap ? job.out.full_width : job.out.full_height, job.orientation);
    job.out.left = upright.x, job.out.top = upright.y;
  }
  // Photographs are shown the way the camera was held.
  if (job.orientation > 1) job.out.picture = orient(job.out.picture, job.orientation);
  return std::move(job.out);
}

}  // namespace qim::vantrel_image_colour
