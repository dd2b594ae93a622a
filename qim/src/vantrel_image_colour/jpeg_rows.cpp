#include "vantrel_image_colour/jpeg_rows.h"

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

// Outside the anonymous namespace: `JpegRows::State` holds one, and a member
// of internal linkage in a class of the header's would warn in unity builds.
struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

namespace {

using ErrorManager = JpegErrorManager;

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

}  // namespace

struct JpegRows::State {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  bool cmyk = false;
  PictureRect rows;         // the rectangle being delivered
  std::uint32_t skip_columns = 0;  // from the decoded columns' start to the rectangle's
  std::vector<std::uint8_t> row, cmyk_row;
};

JpegRows::JpegRows(std::unique_ptr<State> state) : state_(std::move(state)) {}

JpegRows::~JpegRows() {
  if (state_) jpeg_destroy_decompress(&state_->cinfo);
}

Result<std::unique_ptr<JpegRows>> JpegRows::open(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  std::unique_ptr<JpegRows> reader(new JpegRows(std::make_unique<State>()));
  State& s = *reader->state_;
  jpeg_decompress_struct& cinfo = s.cinfo;
  s.cinfo.err = jpeg_std_error(&s.err.base);
  s.err.base.error_exit = error_exit;
  s.err.base.emit_message = on_message;
  // Errors longjmp back here: this frame's objects were all made above (a
  // struct libjpeg never set up is destroyed safely).
  if (setjmp(s.err.jump)) return tl::unexpected(format_error(ImageFormat::Jpeg, s.err.message));
  jpeg_create_decompress(&cinfo);
  // libjpeg's own arrays may not pass the budget either.
  cinfo.mem->max_memory_to_use = long(std::min<std::uint64_t>(limits.max_alloc, LONG_MAX));
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  s.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  reader->grey_ = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = s.cmyk ? JCS_CMYK : (reader->grey_ ? JCS_GRAYSCALE : JCS_RGB);
  jpeg_calc_output_dimensions(&cinfo);
  reader->orientation_ = exif_orientation(cinfo.marker_list);
  reader->width_ = cinfo.output_width;
  reader->height_ = cinfo.output_height;
  {
    auto ok = check_decode_need(ImageFormat::Jpeg, cinfo.output_width, cinfo.output_height,
                                peak_need(cinfo, reader->channels(), s.cmyk, reader->orientation_), limits);
    if (!ok) return tl::unexpected(ok.error());
  }
  JOCTET* icc = nullptr;
  unsigned int icc_len = 0;
  if (jpeg_read_icc_profile(&cinfo, &icc, &icc_len) && icc) {
    reader->icc_.assign(icc, icc + icc_len);
    std::free(icc);
  }
  return reader;
}

Result<PictureRect> JpegRows::start(unsigned eighths, std::optional<PictureRect> rect) {
  State& s = *state_;
  jpeg_decompress_struct& cinfo = s.cinfo;
  if (setjmp(s.err.jump)) return tl::unexpected(format_error(ImageFormat::Jpeg, s.err.message));
  if (eighths < 8) {
    cinfo.scale_num = std::max(eighths, 1u);
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    rect.reset();
  }
  jpeg_start_decompress(&cinfo);
  PictureRect want{0, 0, cinfo.output_width, cinfo.output_height};
  PictureRect decoded = want;
  if (rect) {
    want = clamp_crop(*rect, cinfo.output_width, cinfo.output_height);
    // Smoothly upsampled colour reads its neighbours: an MCU of margin keeps
    // the edge pixels what the whole decode makes of them.
    const std::uint32_t margin = 8u * std::uint32_t(std::max(cinfo.max_h_samp_factor, cinfo.max_v_samp_factor));
    const std::uint32_t right = std::min(want.x + want.width + margin, std::uint32_t(cinfo.output_width));
    const std::uint32_t bottom = std::min(want.y + want.height + margin, std::uint32_t(cinfo.output_height));
    decoded.x = want.x > margin ? want.x - margin : 0;
    decoded.y = want.y > margin ? want.y - margin : 0;
    decoded.width = right - decoded.x, decoded.height = bottom - decoded.y;
    if (decoded.width < cinfo.output_width) {
      JDIMENSION left = decoded.x, width = decoded.width;
      jpeg_crop_scanline(&cinfo, &left, &width);  // widens to whole blocks
      decoded.x = left;
    } else {
      decoded.x = 0;
    }
    if (decoded.y > 0) jpeg_skip_scanlines(&cinfo, decoded.y);
    // The margin's rows above are decoded for their context, then passed over.
    JSAMPROW row;
    s.row.resize(std::size_t(cinfo.output_width) * (s.cmyk ? 4 : channels()));
    row = s.row.data();
    while (cinfo.output_scanline < want.y) jpeg_read_scanlines(&cinfo, &row, 1);
  }
  s.rows = {want.x, want.y, want.width, want.height};
  s.skip_columns = want.x - decoded.x;
  s.row.resize(std::size_t(cinfo.output_width) * channels());
  if (s.cmyk) s.cmyk_row.resize(std::size_t(cinfo.output_width) * 4);
  return s.rows;
}

Result<const std::uint8_t*> JpegRows::next_row() {
  State& s = *state_;
  jpeg_decompress_struct& cinfo = s.cinfo;
  if (setjmp(s.err.jump)) return tl::unexpected(format_error(ImageFormat::Jpeg, s.err.message));
  if (cinfo.output_scanline >= s.rows.y + s.rows.height) return fail("no rows are left to decode");
  JSAMPROW row = s.cmyk ? s.cmyk_row.data() : s.row.data();
  jpeg_read_scanlines(&cinfo, &row, 1);
  // Files written by common editors store CMYK inverted.
  if (s.cmyk) to_rgb_from_cmyk(s.cmyk_row.data(), s.row.data(), cinfo.output_width, cinfo.saw_Adobe_marker);
  return s.row.data() + std::size_t(s.skip_columns) * channels();
}

Result<void> JpegRows::finish() {
  State& s = *state_;
  jpeg_decompress_struct& cinfo = s.cinfo;
  if (setjmp(s.err.jump)) return tl::unexpected(format_error(ImageFormat::Jpeg, s.err.message));
  if (cinfo.output_scanline < cinfo.output_height) jpeg_skip_scanlines(&cinfo, cinfo.output_height - cinfo.output_scanline);
  jpeg_finish_decompress(&cinfo);
  return {};
}

}  // namespace qim::vantrel_image_colour
