#include "vantrel_image_colour/colour_to_srgb.h"

#include <cstdint>
#include <string>

#include <lcms2.h>

#include "base/log.h"
#include "vantrel_image_colour/decoders.h"

namespace qim::vantrel_image_colour {
namespace {

constexpr const char* kLogTarget = "qim::vantrel_image_colour";

void warn_invalid(const std::string& why) {
  if (log::enabled(log::Level::Warn)) log::warn(kLogTarget, "image colour: invalid/unsupported ICC profile: " + why);
}

struct LcmsErrors {
  std::string last;
};

void lcms_error(cmsContext ctx, cmsUInt32Number, const char* text) {
  if (auto* errors = static_cast<LcmsErrors*>(cmsGetContextUserData(ctx))) errors->last = text ? text : "";
}

/// Converts the picture to sRGB through its embedded profile, if it has one.
void converted_to_srgb(DecodedPicture& picture, const std::vector<std::uint8_t>& icc) {
  if (icc.empty()) return;
  // A context per call keeps error texts apart between threads.
  LcmsErrors errors;
  cmsContext ctx = cmsCreateContext(nullptr, &errors);
  cmsSetLogErrorHandlerTHR(ctx, lcms_error);
  cmsHPROFILE profile = cmsOpenProfileFromMemTHR(ctx, icc.data(), cmsUInt32Number(icc.size()));
  if (!profile) {
    warn_invalid(errors.last.empty() ? "the profile could not be read" : errors.last);
    cmsDeleteContext(ctx);
    return;
  }
  // The profile's own four bytes, any value at all: held as a number, since
  // one the library names no signature for is no value of its enumeration.
  const auto space = static_cast<std::uint32_t>(cmsGetColorSpace(profile));
  if (space != cmsSigRgbData && space != cmsSigGrayData) {
    if (log::enabled(log::Level::Warn))
      log::warn(kLogTarget, "image colour: non-RGB/grey ICC profile unsupported; retaining decoder output");
    cmsCloseProfile(profile);
    cmsDeleteContext(ctx);
    return;
  }
  const bool rgb = space == cmsSigRgbData;
  cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(ctx);
  cmsHTRANSFORM transform = cmsCreateTransformTHR(ctx, profile, rgb ? TYPE_RGBA_8 : TYPE_GRAYA_8, srgb, TYPE_RGBA_8,
                                                  INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
  cmsCloseProfile(srgb);
  cmsCloseProfile(profile);
  if (!transform) {
    warn_invalid(errors.last.empty() ? "the profile cannot be converted to sRGB" : errors.last);
    cmsDeleteContext(ctx);
    return;
  }
  // Converted once the transform exists, so a failure above still has the picture.
  const std::vector<std::uint8_t> source = rgb ? std::move(picture).to_rgba8() : picture.to_grey_alpha8();
  DecodedPicture out = make_picture(picture.width, picture.height, SampleLayout::Rgba8);
  cmsDoTransform(transform, source.data(), out.data.data(), cmsUInt32Number(std::size_t(picture.width) * picture.height));
  cmsDeleteTransform(transform);
  cmsDeleteContext(ctx);
  picture = std::move(out);
}

}  // namespace

Result<DecodedPicture> image_colour_to_srgb(std::span<const std::uint8_t> bytes, ImageOrigin origin) {
  auto viewed = image_colour_to_srgb_view(bytes, origin, DecodeView{});
  if (!viewed) return tl::unexpected(viewed.error());
  return std::move(viewed->picture);
}

Result<ViewedPicture> image_colour_to_srgb_view(std::span<const std::uint8_t> bytes, ImageOrigin origin,
                                                const DecodeView& view) {
  auto decoded = decode_any(bytes, DecodeLimits::for_origin(origin), view);
  if (!decoded) return tl::unexpected(decoded.error());
  ViewedPicture viewed{std::move(decoded->picture), decoded->full_width, decoded->full_height, decoded->left,
                       decoded->top};
  converted_to_srgb(viewed.picture, decoded->icc);
  return viewed;
}

}  // namespace qim::vantrel_image_colour
