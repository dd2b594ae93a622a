/*
 * Turns RGBA8 pixels into JPEG or PNG bytes in memory through libjpeg and libpng. Both libraries
 * forbid their error handler to return, so each handler stores its message and jumps to the setjmp
 * block of the running encoder, which releases the library's state and returns a failed Result.
 */
#include "vantrel_image_processing/image_encode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace qim::vantrel_image_processing {
namespace {

struct JpegErrors {
  // Must stay the first member: libjpeg holds only a pointer to base, and jpeg_error_exit casts it
  // back to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jpeg_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

struct PngSink {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

void png_write(png_structp png, png_bytep data, png_size_t n) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + n);
}
void png_flush(png_structp) {}
// Finds the sink through the error pointer given at creation, while png_write uses the io pointer
// from png_set_write_fn; both are the same PngSink.
void png_error_fn(png_structp png, png_const_charp message) {
  static_cast<PngSink*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}
// Discards warnings; a null handler would leave libpng's default, which prints them.
void png_warning_fn(png_structp, png_const_charp) {}

}  // namespace

Result<std::vector<std::uint8_t>> encode_jpeg(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                              std::uint32_t height, int quality) {
  if (rgba.size() != std::size_t(width) * height * 4 || width == 0 || height == 0)
    return fail("cannot encode an image whose size does not match its pixels");
  jpeg_compress_struct c;
  JpegErrors err;
  // jpeg_std_error fills in all of base, so error_exit has to be replaced after it.
  c.err = jpeg_std_error(&err.base);
  err.base.error_exit = jpeg_error_exit;
  // Null and 0 make jpeg_mem_dest allocate the buffer itself, which leaves this function to
  // release it with free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Created before setjmp so that a jump back does not skip its destructor.
  std::vector<std::uint8_t> row(std::size_t(width) * 3);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return fail(std::string("JPEG encoding failed: ") + err.message);
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space already set, and resets quality and sampling factors, so both are chosen
  // after it.
  jpeg_set_defaults(&c);
  // The standard tables scaled for the quality, kept within baseline limits.
  jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  c.optimize_coding = FALSE;
  jpeg_start_compress(&c, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is why the loop has no counter of its own.
  while (c.next_scanline < height) {
    const std::uint8_t* src = &rgba[std::size_t(c.next_scanline) * width * 4];
    for (std::uint32_t x = 0; x < width; ++x) {
      row[x * 3] = src[x * 4];
      row[x * 3 + 1] = src[x * 4 + 1];
      row[x * 3 + 2] = src[x * 4 + 2];
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  // Flushes the last data and sets the final buffer and size, so the copy into out must come
  // later.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Result<std::vector<std::uint8_t>> encode_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                             std::uint32_t height) {
  if (rgba.size() != std::size_t(width) * height * 4 || width == 0 || height == 0)
    return fail("cannot encode an image whose size does not match its pixels");
  PngSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, png_error_fn, png_warning_fn);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail("PNG encoding failed: " + sink.error);
  }
  png_set_write_fn(png, &sink, png_write, png_flush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, &rgba[std::size_t(y) * width * 4]);
  // Writes the closing chunk through png_write; sink.bytes is a complete file only after this.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::move(sink.bytes);
}

}  // namespace qim::vantrel_image_processing
