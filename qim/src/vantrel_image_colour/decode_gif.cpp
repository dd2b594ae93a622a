#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

struct Reader {
  Bytes bytes;
  std::size_t pos = 0;
};

int read_fn(GifFileType* gif, GifByteType* out, int n) {
  auto* r = static_cast<Reader*>(gif->UserData);
  const std::size_t take = std::min<std::size_t>(std::size_t(n), r->bytes.size() - r->pos);
  std::memcpy(out, r->bytes.data() + r->pos, take);
  r->pos += take;
  return int(take);
}

/// Bytes of LZW data in the sub-blocks that start at `at` (the code-size
/// byte), up to the terminator or the end of the file.
std::uint64_t lzw_data_bytes(Bytes bytes, std::size_t at) {
  std::uint64_t total = 0;
  for (at += 1; at < bytes.size() && bytes[at] != 0; at += 1 + bytes[at])
    total += std::min<std::size_t>(bytes[at], bytes.size() - at - 1);
  return total;
}

/// No LZW code yields more than 4,096 pixels, and none is shorter than the
/// starting code size: data too short for the frame at that rate is cut off
/// or forged, and is refused before any raster is held.
bool frame_data_can_fill(Bytes bytes, std::size_t at, std::uint64_t pixels) {
  if (at >= bytes.size()) return false;
  const unsigned code_bits = std::min<unsigned>(bytes[at], 11) + 1;
  return pixels <= bytes_for(bytes_for(lzw_data_bytes(bytes, at), 8) / code_bits, 4096);
}

/// A screen the first frame covers this little of, beyond this size, is the
/// shape of a forged header: the canvas would spend the budget on background
/// no data describes.
constexpr std::uint64_t kLargeScreenPixels = 4096ull * 4096;
bool screen_is_plausible(const GifFileType& gif, const GifImageDesc& frame) {
  const std::uint64_t screen = bytes_for(std::uint64_t(gif.SWidth), std::uint64_t(gif.SHeight));
  if (screen <= kLargeScreenPixels) return true;
  const std::uint64_t covered = bytes_for(std::uint64_t(std::min(frame.Width, gif.SWidth)),
                                          std::uint64_t(std::min(frame.Height, gif.SHeight)));
  return bytes_for(covered, 4) >= screen;
}

}  // namespace

Result<DecodeOutput> decode_gif(Bytes bytes, const DecodeLimits& limits) {
  Reader reader{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read_fn, &error);
  if (!gif) return tl::unexpected(format_error(ImageFormat::Gif, GifErrorString(error)));
  auto close = [&] { DGifCloseFile(gif, &error); };
  // Check the logical screen before the frames are read into memory.
  if (auto ok = check_decode_size(ImageFormat::Gif, std::uint64_t(gif->SWidth), std::uint64_t(gif->SHeight), 4, limits);
      !ok) {
    close();
    return tl::unexpected(ok.error());
  }
  // Read records up to and including the first image only.
  int transparent = -1;
  SavedImage first{};
  bool have_image = false;
  GifRecordType record;
  do {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) break;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        DGifExtensionToGCB(ext[0], ext + 1, &gcb);
        transparent = gcb.TransparentColor;
      }
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) break;
      }
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      const GifImageDesc& d = gif->Image;
      if (d.Width <= 0 || d.Height <= 0) break;
      // The peak: the frame's indices and the RGBA screen it is drawn on.
      const std::uint64_t indices = bytes_for(std::uint64_t(d.Width), std::uint64_t(d.Height));
      if (auto ok = check_picture_need(ImageFormat::Gif, std::uint64_t(gif->SWidth), std::uint64_t(gif->SHeight),
                                       SampleLayout::Rgba8, Profile::None, indices, limits);
          !ok) {
        close();
        return tl::unexpected(ok.error());
      }
      // giflib has read the frame's code-size byte already: the data starts one back.
      const char* refused = !frame_data_can_fill(bytes, reader.pos - 1, indices) ? "the image data is truncated"
                            : !screen_is_plausible(*gif, d) ? "the logical screen is far larger than its image"
                                                            : nullptr;
      if (refused) {
        close();
        return tl::unexpected(format_error(ImageFormat::Gif, refused));
      }
      first.ImageDesc = d;
      std::vector<GifByteType> raster;
      bool ok = true;
      if (d.Interlace) {
        raster.resize(std::size_t(indices));
        static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && ok; ++pass)
          for (int y = offsets[pass]; y < d.Height && ok; y += steps[pass])
            ok = DGifGetLine(gif, &raster[std::size_t(y) * d.Width], d.Width) != GIF_ERROR;
      } else {
        // Rows are added as they are read, so a file that ends early holds little.
        raster.reserve(std::size_t(indices));
        for (int y = 0; y < d.Height && ok; ++y) {
          raster.resize(raster.size() + std::size_t(d.Width));
          ok = DGifGetLine(gif, &raster[std::size_t(y) * d.Width], d.Width) != GIF_ERROR;
        }
      }
      if (!ok) {
        const std::string message = GifErrorString(gif->Error ? gif->Error : D_GIF_ERR_READ_FAILED);
        close();
        return tl::unexpected(format_error(ImageFormat::Gif, message));
      }
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      DecodeOutput out;
      out.picture = make_picture(std::uint32_t(gif->SWidth), std::uint32_t(gif->SHeight), SampleLayout::Rgba8);
      for (int y = 0; y < d.Height; ++y) {
        const int sy = d.Top + y;
        if (sy < 0 || sy >= gif->SHeight) continue;
        for (int x = 0; x < d.Width; ++x) {
          const int sx = d.Left + x;
          if (sx < 0 || sx >= gif->SWidth) continue;
          const int index = raster[std::size_t(y) * d.Width + x];
          if (index == transparent || !map || index >= map->ColorCount) continue;
          std::uint8_t* o = &out.picture.data[(std::size_t(sy) * gif->SWidth + sx) * 4];
          o[0] = map->Colors[index].Red;
          o[1] = map->Colors[index].Green;
          o[2] = map->Colors[index].Blue;
          o[3] = 255;
        }
      }
      have_image = true;
      close();
      return out;
    }
  } while (record != TERMINATE_RECORD_TYPE);
  const std::string message = have_image ? "" : GifErrorString(gif->Error ? gif->Error : D_GIF_ERR_NO_IMAG_DSCR);
  close();
  return tl::unexpected(format_error(ImageFormat::Gif, message));
}

}  // namespace qim::vantrel_image_colour
