#include <webp/decode.h>
#include <webp/demux.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {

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
  // The first frame only, for animations too.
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
