#include <webp/decode.h>
#include <webp/demux.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

/// The first frame of an animation as shown: composed on the canvas at its
/// offset, blended and disposed as the file asks.
Result<DecodedPicture> first_animation_frame(const WebPData& data, std::uint32_t width, std::uint32_t height,
                                             const DecodeLimits& limits) {
  // The composer holds the canvas and the previous canvas; the picture is a third.
  const std::uint64_t canvas = bytes_for(bytes_for(width, height), 4);
  if (auto ok = check_decode_need(ImageFormat::WebP, width, height, bytes_for(canvas, 3), limits); !ok)
    return tl::unexpected(ok.error());
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return tl::unexpected(format_error(ImageFormat::WebP, "no decoder"));
  options.color_mode = MODE_RGBA;  // straight alpha
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return tl::unexpected(format_error(ImageFormat::WebP, "invalid animation"));
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp) || !pixels) {
    WebPAnimDecoderDelete(decoder);
    return tl::unexpected(format_error(ImageFormat::WebP, "corrupt frame"));
  }
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.layout = SampleLayout::Rgba8;
  picture.data.assign(pixels, pixels + canvas);
  WebPAnimDecoderDelete(decoder);
  return picture;
}

}  // namespace

Result<DecodeOutput> decode_webp(Bytes bytes, const DecodeLimits& limits) {
  WebPData data{bytes.data(), bytes.size()};
  WebPDemuxer* demux = WebPDemux(&data);
  if (!demux) return tl::unexpected(format_error(ImageFormat::WebP, "invalid container"));
  DecodeOutput out;
  WebPChunkIterator icc;
  if (WebPDemuxGetChunk(demux, "ICCP", 1, &icc)) {
    out.icc.assign(icc.chunk.bytes, icc.chunk.bytes + icc.chunk.size);
    WebPDemuxReleaseChunkIterator(&icc);
  }
  if (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) {
    const std::uint32_t width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    WebPDemuxDelete(demux);
    auto picture = first_animation_frame(data, width, height, limits);
    if (!picture) return tl::unexpected(picture.error());
    out.picture = std::move(*picture);
    return out;
  }
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux, 1, &frame)) {
    WebPDemuxDelete(demux);
    return tl::unexpected(format_error(ImageFormat::WebP, "no frame"));
  }
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK) {
    WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    return tl::unexpected(format_error(ImageFormat::WebP, "invalid bitstream"));
  }
  const bool alpha = features.has_alpha;
  if (auto ok = check_decode_size(ImageFormat::WebP, std::uint64_t(features.width), std::uint64_t(features.height),
                                  alpha ? 4 : 3, limits);
      !ok) {
    WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    return tl::unexpected(ok.error());
  }
  out.picture = make_picture(std::uint32_t(features.width), std::uint32_t(features.height),
                             alpha ? SampleLayout::Rgba8 : SampleLayout::Rgb8);
  const int stride = features.width * (alpha ? 4 : 3);
  const bool ok = alpha ? WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, out.picture.data.data(),
                                             out.picture.data.size(), stride) != nullptr
                        : WebPDecodeRGBInto(frame.fragment.bytes, frame.fragment.size, out.picture.data.data(),
                                            out.picture.data.size(), stride) != nullptr;
  WebPDemuxReleaseIterator(&frame);
  WebPDemuxDelete(demux);
  if (!ok) return tl::unexpected(format_error(ImageFormat::WebP, "corrupt bitstream"));
  return out;
}

}  // namespace qim::vantrel_image_colour
