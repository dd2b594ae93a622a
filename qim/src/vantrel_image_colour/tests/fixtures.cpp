/*
 * Encodes caller-supplied samples with the codec libraries and returns each finished file as
 * bytes. PNG and GIF append to a vector through callbacks, JPEG and WebP output is copied from a
 * library buffer, and TIFF passes through a temporary file. Rows are located from the width,
 * height and channel count alone, so sample buffers must hold every row in full. The profile
 * builders share save(), which serialises a profile and closes it.
 */
#include "vantrel_image_colour/tests/fixtures.h"

#include <cstring>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <webp/encode.h>

namespace qim::vantrel_image_colour::fixtures {
namespace {

// Called repeatedly as libpng produces output, so it appends; the io pointer is the vector given
// to png_set_write_fn.
void png_write(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Memory needs no flushing, but a null callback would make libpng install its default, which
// treats the io pointer as a FILE.
void png_flush(png_structp) {}

// giflib takes any count other than n as a failed write.
int gif_write(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// Takes ownership of the profile. The first call, with no buffer, only reports the size; the
// second fills a vector of that size.
Bytes save(cmsHPROFILE p) {
  cmsUInt32Number n = 0;
  cmsSaveProfileToMem(p, nullptr, &n);
  Bytes out(n);
  cmsSaveProfileToMem(p, out.data(), &n);
  cmsCloseProfile(p);
  return out;
}

}  // namespace

Bytes png(std::uint32_t w, std::uint32_t h, int channels, int depth, const Bytes& samples, const Bytes& icc) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_write, png_flush);
  // Indexed by channels - 1, so channels must be 1 to 4; 3 picks RGB.
  static const int types[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA};
  png_set_IHDR(png, info, w, h, depth, types[channels - 1], PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Has to come before png_write_info, which writes the chunks that precede the image data.
  if (!icc.empty()) png_set_iCCP(png, info, "test", 0, icc.data(), png_uint_32(icc.size()));
  png_write_info(png, info);
  // Bytes in a row: 10 pixels of 16-bit RGB take 10 * 3 * 16 / 8 = 60.
  const std::size_t stride = std::size_t(w) * channels * depth / 8;
  for (std::uint32_t y = 0; y < h; ++y) png_write_row(png, samples.data() + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes jpeg(std::uint32_t w, std::uint32_t h, int components, const Bytes& samples, const Bytes& icc,
           int exif_orientation, bool progressive, bool subsampled) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // Set before jpeg_create_compress, which may already report an error. The standard handler ends
  // the process on a fatal one.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // Picks the stored colour space from in_color_space, so that must be set first. It also resets
  // sampling, so the factors below must follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
  // Factors are relative: 2 x 2 on the first component leaves the others at half its resolution
  // each way.
  if (subsampled) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // Extra markers go between jpeg_start_compress and the first scanline. Orientation 0 writes no
  // EXIF block at all.
  if (exif_orientation) {
    // Minimal little-endian TIFF block with one orientation entry.
    const std::uint8_t exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                 std::uint8_t(exif_orientation), 0, 0, 0, 0, 0, 0, 0};
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
  }
  if (!icc.empty()) jpeg_write_icc_profile(&c, icc.data(), unsigned(icc.size()));
  const std::size_t stride = std::size_t(w) * components;
  while (c.next_scanline < h) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + c.next_scanline * stride);
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Writes out the remaining data and settles buffer and size, so the copy must wait for it.
  // Destroying the compressor does not release the buffer, hence the free below.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

namespace {

/// `alpha`: 0 none, 1 associated, 2 unassociated.
Bytes tiff_file(std::uint32_t w, std::uint32_t h, const Bytes& samples, int alpha, const Bytes& icc) {
  const int channels = alpha ? 4 : 3;
  char path[] = "/tmp/tavik-tiff-XXXXXX";
  // mkstemp fills in the Xs and creates the file, giving each call its own name. The descriptor is
  // not needed, as TIFFOpen opens by path.
  const int fd = ::mkstemp(path);
  ::close(fd);
  TIFF* t = TIFFOpen(path, "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
  if (alpha) {
    // Tells readers how to take the fourth sample; the samples themselves are written unchanged.
    const std::uint16_t kind = alpha == 1 ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  if (!icc.empty()) TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());
  for (std::uint32_t y = 0; y < h; ++y)
    TIFFWriteScanline(t, const_cast<std::uint8_t*>(samples.data() + std::size_t(y) * w * channels), y, 0);
  // Closing writes the directory, so the file can be read back only afterwards.
  TIFFClose(t);
  std::ifstream in(path, std::ios::binary);
  Bytes out{std::istreambuf_iterator<char>(in), {}};
  ::unlink(path);
  return out;
}

}  // namespace

Bytes tiff(std::uint32_t w, std::uint32_t h, const Bytes& rgb, const Bytes& icc) { return tiff_file(w, h, rgb, 0, icc); }

Bytes tiff_rgba(std::uint32_t w, std::uint32_t h, const Bytes& rgba, bool associated) {
  return tiff_file(w, h, rgba, associated ? 1 : 2, {});
}

Bytes webp_lossless(std::uint32_t w, std::uint32_t h, const Bytes& rgba) {
  std::uint8_t* data = nullptr;
  // Uses libwebp's default settings, under which colour values below fully transparent pixels may
  // change. A failed encode returns 0, giving an empty result.
  const std::size_t n = WebPEncodeLosslessRGBA(rgba.data(), int(w), int(h), int(w * 4), &data);
  Bytes out(data, data + n);
  WebPFree(data);
  return out;
}

Bytes gif(std::uint32_t w, std::uint32_t h, const Bytes& indices, const Bytes& palette_rgb, bool transparent0) {
  Bytes out;
  int error = 0;
  GifFileType* g = EGifOpen(&out, gif_write, &error);
  const int colours = int(palette_rgb.size() / 3);
  // Colour maps must have a power of two entries: 5 colours grow the size from 2 to 4 to 8.
  int size = 2;
  while (size < colours) size *= 2;
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  for (int i = 0; i < colours; ++i) {
    map->Colors[i].Red = palette_rgb[i * 3];
    map->Colors[i].Green = palette_rgb[i * 3 + 1];
    map->Colors[i].Blue = palette_rgb[i * 3 + 2];
  }
  // The transparency extension belongs to GIF89a. The version goes out with the screen descriptor,
  // so it is chosen first.
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, int(w), int(h), 8, 0, map);
  if (transparent0) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // Applies to the image that follows, so it precedes the image descriptor.
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  EGifPutImageDesc(g, 0, 0, int(w), int(h), false, nullptr);
  for (std::uint32_t y = 0; y < h; ++y)
    EGifPutLine(g, const_cast<GifPixelType*>(indices.data() + y * w), int(w));
  EGifCloseFile(g, &error);
  // giflib made its own copy for the screen descriptor, so this map is still ours to free.
  GifFreeMapObject(map);
  return out;
}

Bytes srgb_profile() { return save(cmsCreate_sRGBProfile()); }

Bytes grey_profile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  Bytes out = save(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  // The profile holds its own copy of the curve, and save() closes only the profile.
  cmsFreeToneCurve(curve);
  return out;
}

// A CMYK-to-CMYK device link limited to 300 percent total ink, built without any measured printer
// data.
Bytes cmyk_profile() { return save(cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300)); }

}  // namespace qim::vantrel_image_colour::fixtures
