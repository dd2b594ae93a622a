/*
 * Decodes a WebP held in memory into a picture and its ICC profile. The demuxer reads the
 * container first and the path then splits: an animated file has its first frame composed on the
 * full canvas by libwebp's animation decoder, while a still one is decoded straight from its
 * frame's bitstream. Both paths put their size to check_picture_need before any pixel is decoded.
 * The libwebp objects point into the caller's bytes rather than copying them, and every exit
 * releases those it still holds.
 */
#include <cstring>

#include <webp/decode.h>
#include <webp/demux.h>

#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

/// The first frame of an animation as shown: composed on the canvas at its
/// offset, blended and disposed as the file asks.
Result<DecodedPicture> first_animation_frame(const WebPData& data, std::uint32_t width, std::uint32_t height,
                                             Profile profile, const DecodeLimits& limits) {
  // The composer holds the canvas and the previous canvas; the picture is a third.
  const std::uint64_t canvas = bytes_for(bytes_for(width, height), 4);
  // This has to come before WebPAnimDecoderNew, which allocates both canvases. For a 100 x 50
  // animation a canvas is 20,000 bytes, so 40,000 are declared on top of the picture itself.
  if (auto ok = check_picture_need(ImageFormat::WebP, width, height, SampleLayout::Rgba8, profile,
                                   bytes_for(canvas, 2), limits);
      !ok)
    return tl::unexpected(ok.error());
  WebPAnimDecoderOptions options;
  // Fails when the header compiled against and the library linked disagree on their interface
  // version.
  if (!WebPAnimDecoderOptionsInit(&options)) return tl::unexpected(format_error(ImageFormat::WebP, "no decoder"));
  options.color_mode = MODE_RGBA;  // straight alpha
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return tl::unexpected(format_error(ImageFormat::WebP, "invalid animation"));
  std::uint8_t* pixels = nullptr;
  int timestamp = 0;
  // On success pixels points at the decoder's own canvas, which lasts only until the next frame or
  // the decoder's deletion.
  if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp) || !pixels) {
    WebPAnimDecoderDelete(decoder);
    return tl::unexpected(format_error(ImageFormat::WebP, "corrupt frame"));
  }
  DecodedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.layout = SampleLayout::Rgba8;
  // Copy before the delete below frees the canvas. It is packed RGBA without row padding, so its
  // byte count is the picture's.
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
  // Chunks of a kind are numbered from 1. The iterator only points into the file, so the profile
  // is copied out.
  if (WebPDemuxGetChunk(demux, "ICCP", 1, &icc)) {
    out.icc.assign(icc.chunk.bytes, icc.chunk.bytes + icc.chunk.size);
    WebPDemuxReleaseChunkIterator(&icc);
  }
  // Judged by the bytes kept: an ICCP chunk with nothing in it counts as no profile.
  const Profile profile = out.icc.empty() ? Profile::None : Profile::Embedded;
  if (WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) {
    const std::uint32_t width = WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    // The canvas size has been read, and the animation decoder makes a demuxer of its own from
    // data.
    WebPDemuxDelete(demux);
    auto picture = first_animation_frame(data, width, height, profile, limits);
    if (!picture) return tl::unexpected(picture.error());
    out.picture = std::move(*picture);
    return out;
  }
  WebPIterator frame;
  // Frames also count from 1; 0 would ask for the last one.
  if (!WebPDemuxGetFrame(demux, 1, &frame)) {
    WebPDemuxDelete(demux);
    return tl::unexpected(format_error(ImageFormat::WebP, "no frame"));
  }
  WebPBitstreamFeatures features;
  // Reads only the headers, so size and alpha are known before anything large is allocated.
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK) {
    WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    return tl::unexpected(format_error(ImageFormat::WebP, "invalid bitstream"));
  }
  const bool alpha = features.has_alpha;
  const SampleLayout layout = alpha ? SampleLayout::Rgba8 : SampleLayout::Rgb8;
  // libwebp decodes into a buffer of its own, touched only as rows are
  // decoded, so a cut-off bitstream costs what it held; the picture is copied
  // out once whole, and both are held at that moment.
  const std::uint64_t own = bytes_for(bytes_for(std::uint64_t(features.width), std::uint64_t(features.height)),
                                      channel_count(layout));
  if (auto ok = check_picture_need(ImageFormat::WebP, std::uint64_t(features.width), std::uint64_t(features.height),
                                   layout, profile, own, limits);
      !ok) {
    WebPDemuxReleaseIterator(&frame);
    WebPDemuxDelete(demux);
    return tl::unexpected(ok.error());
  }
  WebPDecoderConfig config;
  WebPInitDecoderConfig(&config);
  // Must agree with layout: the copy at the end takes its row length from layout, not from the
  // colour space.
  config.output.colorspace = alpha ? MODE_RGBA : MODE_RGB;
  const bool ok = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) == VP8_STATUS_OK;
  // The frame's bytes are no longer needed, as config.output owns the decoded pixels.
  WebPDemuxReleaseIterator(&frame);
  WebPDemuxDelete(demux);
  if (!ok) {
    WebPFreeDecBuffer(&config.output);
    return tl::unexpected(format_error(ImageFormat::WebP, "corrupt bitstream"));
  }
  out.picture = reserve_picture(std::uint32_t(features.width), std::uint32_t(features.height), layout);
  const WebPRGBABuffer& decoded = config.output.u.RGBA;
  const std::size_t row = row_bytes(out.picture.width, layout);
  // Copied row by row because libwebp's stride may be longer than a packed row.
  for (std::uint32_t y = 0; y < out.picture.height; ++y)
    std::memcpy(append_row(out.picture), decoded.rgba + std::size_t(y) * std::size_t(decoded.stride), row);
  WebPFreeDecBuffer(&config.output);
  return out;
}

}  // namespace qim::vantrel_image_colour
