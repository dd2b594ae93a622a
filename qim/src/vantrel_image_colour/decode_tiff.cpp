#include <algorithm>
#include <cstring>
#include <string>

#include <tiffio.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

struct Memory {
  Bytes bytes;
  toff_t pos = 0;
  std::string error;
};

tsize_t read_proc(thandle_t h, tdata_t out, tsize_t n) {
  auto* m = static_cast<Memory*>(h);
  if (m->pos >= m->bytes.size()) return 0;
  const auto take = std::min<toff_t>(toff_t(n), m->bytes.size() - m->pos);
  std::memcpy(out, m->bytes.data() + m->pos, take);
  m->pos += take;
  return tsize_t(take);
}
tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }
toff_t seek_proc(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<Memory*>(h);
  const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->bytes.size();
  m->pos = base + off;
  return m->pos;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
int map_proc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmap_proc(thandle_t, tdata_t, toff_t) {}

int on_error(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt, ap);
  static_cast<Memory*>(user)->error = text;
  return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

/// No codec here packs more than about 4,096 bytes into one: image data
/// (present in the file) shorter than that rate allows is truncated or forged.
bool image_data_can_fill(TIFF* tif, Bytes bytes, std::uint32_t w, std::uint32_t h) {
  std::uint16_t samples = 1, bits = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  const std::uint32_t striles = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  std::uint64_t present = 0;
  for (std::uint32_t i = 0; i < striles; ++i) {
    const std::uint64_t offset = TIFFGetStrileOffset(tif, i), count = TIFFGetStrileByteCount(tif, i);
    if (offset < bytes.size()) present += std::min<std::uint64_t>(count, bytes.size() - offset);
  }
  const std::uint64_t raw = bytes_for(bytes_for(w, h), std::uint64_t(samples) * bits) / 8;
  return present > 0 && raw <= bytes_for(present, 4096) + 4096;
}

}  // namespace

Result<DecodeOutput> decode_tiff(Bytes bytes, const DecodeLimits& limits) {
  Memory memory{bytes};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &memory);
  TIFF* tif = TIFFClientOpenExt("memory", "rm", &memory, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                map_proc, unmap_proc, options);
  TIFFOpenOptionsFree(options);
  if (!tif) return tl::unexpected(format_error(ImageFormat::Tiff, memory.error.empty() ? "unreadable" : memory.error));
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  DecodeOutput out;
  std::uint32_t icc_len = 0;
  void* icc = nullptr;
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &icc_len, &icc) && icc && icc_len)
    out.icc.assign(static_cast<std::uint8_t*>(icc), static_cast<std::uint8_t*>(icc) + icc_len);
  // libtiff's general reader fills the picture itself, 4 bytes a pixel.
  if (auto ok = check_picture_need(ImageFormat::Tiff, w, h, SampleLayout::Rgba8,
                                   out.icc.empty() ? Profile::None : Profile::Embedded, 0, limits);
      !ok) {
    TIFFClose(tif);
    return tl::unexpected(ok.error());
  }
  if (!image_data_can_fill(tif, bytes, w, h)) {
    TIFFClose(tif);
    return tl::unexpected(format_error(ImageFormat::Tiff, "the image data is truncated"));
  }
  out.picture = make_picture(w, h, SampleLayout::Rgba8);
  // libtiff's general reader handles every photometric and bit depth it knows,
  // giving packed RGBA with red in the low byte; it writes straight into the
  // picture, which is then rewritten in place byte by byte.
  auto* raster = reinterpret_cast<std::uint32_t*>(out.picture.data.data());
  const bool ok = w && h && TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0);
  TIFFClose(tif);
  if (!ok) return tl::unexpected(format_error(ImageFormat::Tiff, memory.error.empty() ? "unreadable" : memory.error));
  // libtiff's reader hands back premultiplied colour (it premultiplies
  // straight alpha itself); decoded pictures carry straight alpha, so divide
  // it out again or transparent pixels would be darkened twice downstream.
  const std::size_t pixels = std::size_t(w) * h;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t px = raster[i];
    const std::uint32_t a = TIFFGetA(px);
    std::uint32_t rgb[3] = {TIFFGetR(px), TIFFGetG(px), TIFFGetB(px)};
    if (a != 0 && a != 255)
      for (auto& c : rgb) c = std::min<std::uint32_t>((c * 255 + a / 2) / a, 255);
    std::uint8_t* o = out.picture.data.data() + i * 4;
    o[0] = std::uint8_t(rgb[0]);
    o[1] = std::uint8_t(rgb[1]);
    o[2] = std::uint8_t(rgb[2]);
    o[3] = std::uint8_t(a);
  }
  return out;
}

}  // namespace qim::vantrel_image_colour
