/*
 * Turns elapsed time into a frame number and draws that frame on whole physical pixels. Arranging
 * stores the widget's centre, which placement combines with the local rectangle to find the
 * pixel-aligned area and the frame size to request. Rendering then fetches the frames for that
 * size, picks one by the clock and appends one image. The deadline is computed separately from
 * speed and frame rate, so playback depends on time passed and not on how many redraws took place.
 */
#include "vantrel_widgets/vantrelLottie/vantrel_lottie.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vantrel_lottie/lottie_error_log.h"

namespace qim::vantrel_widgets::vantrel_lottie {
namespace {

constexpr float kEpsilon = std::numeric_limits<float>::epsilon();
constexpr std::chrono::nanoseconds kShortestInterval{8'333'333};

// Saturates, because casting a double outside the integer's range is undefined; NaN becomes 0.
std::int32_t to_i32(double v) {
  if (std::isnan(v)) return 0;
  return std::int32_t(std::clamp(v, double(std::numeric_limits<std::int32_t>::min()),
                                 double(std::numeric_limits<std::int32_t>::max())));
}

// The negated test sends NaN to 0 as well. The float literal rounds to 2^32, so whatever passes
// below it fits the cast.
std::uint32_t to_u32(float v) {
  if (!(v > 0)) return 0;
  return v >= 4294967295.0f ? std::numeric_limits<std::uint32_t>::max() : std::uint32_t(v);
}

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace

// Bounds may come in either order or lie outside the set: they are sorted, then clamped, so the
// result stays within the available frames. A fixed frame takes precedence over pausing, speed and
// looping.
std::int32_t LottiePlayback::frame_at(const LottieFrames& frames, double elapsed) const {
  const std::int32_t a = to_i32(std::floor(start_frame.value_or(frames.in_point)));
  const std::int32_t b = end_frame ? to_i32(std::floor(*end_frame)) : frames.last_frame;
  const std::int32_t lo = std::clamp(std::min(a, b), frames.first_frame, frames.last_frame);
  const std::int32_t hi = std::clamp(std::max(a, b), frames.first_frame, frames.last_frame);
  if (const auto* fixed = std::get_if<LottieFixed>(&frame_mode))
    return to_i32(std::floor(std::min(float(hi), std::max(float(lo), fixed->frame))));
  // Standing still shows the frame playback would begin with: the high end when speed is negative,
  // otherwise the low end.
  if (!playing || !(std::fabs(speed) > kEpsilon)) return speed < 0 ? hi : lo;
  const float seconds = float(std::max(elapsed, 0.0));
  // Saturated to 32 bits but held in 64, so adding it to lo or taking it from hi cannot overflow.
  const std::int64_t n = to_i32(std::floor(seconds * frames.frame_rate * std::fabs(speed)));
  const std::int64_t span = std::max<std::int64_t>(std::int64_t(hi) - lo + 1, 1);
  const std::int64_t step = ((n % span) + span) % span;
  // For a range of 0 to 9 and n = 12, looping shows 2 forwards and 7 backwards, while without
  // looping playback rests at 9 or 0.
  if (speed > 0) return looping ? std::int32_t(lo + step) : std::int32_t(std::min<std::int64_t>(lo + n, hi));
  return looping ? std::int32_t(hi - step) : std::int32_t(std::max<std::int64_t>(hi - n, lo));
}

void VantrelLottie::on_arranged(const Rect& rect, const LayoutContext&) {
  m_centre_x = rect.x;
  m_centre_y = rect.y;
}

// Window units run from -1 to 1 across each axis with y upwards, so half a length times the
// viewport size gives pixels. The edges are rounded in pixels and converted back, which can shift
// the result slightly off the widget's centre.
std::optional<VantrelLottie::Placement> VantrelLottie::placement(const Rect& local, const LayoutContext& ctx) const {
  const auto* meta = std::get_if<qim::vantrel_lottie::LottieMetadata>(&source->metadata());
  if (!meta) return std::nullopt;
  const float vw = ctx.width, vh = ctx.height;
  Rect r{m_centre_x + local.x, m_centre_y + local.y, local.width, local.height};
  if (!stretch) {
    const float pw = r.width / 2 * vw, ph = r.height / 2 * vh;
    if (pw > 0 && ph > 0) {
      // The smaller ratio keeps the proportions. A 200 × 200 animation in 300 × 100 px gets k =
      // 0.5 and is drawn at 100 × 100 px.
      const float k = std::min(pw / float(meta->width), ph / float(meta->height));
      r.width = std::min(2 * float(meta->width) * k / std::max(vw, 1.0f), r.width);
      r.height = std::min(2 * float(meta->height) * k / std::max(vh, 1.0f), r.height);
    }
  }
  // Whole physical pixels, so a frame maps one to one onto the screen.
  const float left_px = std::round((r.x - r.width / 2 + 1) * vw / 2);
  // Pixels count down from the top, so the upper edge y + height / 2 is subtracted from 1.
  const float top_px = std::round((1 - (r.y + r.height / 2)) * vh / 2);
  // At least one pixel, so a tiny rectangle still asks for a valid frame size.
  const float width_px = std::max(std::round(r.width / 2 * vw), 1.0f);
  const float height_px = std::max(std::round(r.height / 2 * vh), 1.0f);
  const float svw = std::max(vw, 1.0f), svh = std::max(vh, 1.0f);
  const float left = 2 * left_px / svw - 1, right = 2 * (left_px + width_px) / svw - 1;
  const float top = 1 - 2 * top_px / svh, bottom = 1 - 2 * (top_px + height_px) / svh;
  Placement p;
  p.rect = Rect{(left + right) / 2 - m_centre_x, (top + bottom) / 2 - m_centre_y, right - left, top - bottom};
  p.frame_width = std::max<std::uint32_t>(to_u32(std::round((right - left) * vw / 2)), 1);
  p.frame_height = std::max<std::uint32_t>(to_u32(std::round((top - bottom) * vh / 2)), 1);
  return p;
}

void VantrelLottie::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const auto& meta = source->metadata();
  // A failed source is met again on each redraw, hence the log call that reports an error once.
  if (const auto* failure = std::get_if<std::string>(&meta)) {
    qim::vantrel_lottie::log_lottie_error_once("failed to load Lottie metadata for " + quoted(source->name()) +
                                               ": failed to parse Lottie metadata for " + quoted(source->name()) +
                                               ": " + *failure);
    return;
  }
  const auto place = placement(local, ctx);
  if (!place) return;
  const auto frames = source->frames_for_size(place->frame_width, place->frame_height);
  if (!frames) {
    qim::vantrel_lottie::log_lottie_error_once("failed to prepare Lottie " + quoted(source->name()) +
                                               " image frames: " + frames.error().message);
    return;
  }
  // Negative if the clock is behind started_at; frame_at treats that as 0.
  const double elapsed = std::chrono::duration<double>(clock() - started_at).count();
  ImagePrimitive image;
  image.rect = place->rect;
  image.tint = {float(tint & 0xff) / 255, float((tint >> 8) & 0xff) / 255, float((tint >> 16) & 0xff) / 255,
                float(tint >> 24) / 255};
  image.image = (*frames)->frame_at(frame_at(**frames, elapsed));
  out.images.push_back(std::move(image));
}

// No deadline means no further redraw is asked for, which is the case when paused, at zero speed
// or without metadata.
std::optional<Instant> VantrelLottie::next_deadline() const {
  if (!playing || !(std::fabs(speed) > kEpsilon)) return std::nullopt;
  const auto* meta = std::get_if<qim::vantrel_lottie::LottieMetadata>(&source->metadata());
  if (!meta) return std::nullopt;
  // The lower limit of 1 caps the wait at one second, however slow the playback.
  const double seconds = 1.0 / std::max(double(std::fabs(speed)) * meta->frame_rate, 1.0);
  const auto interval = std::max(std::chrono::nanoseconds(std::llround(seconds * 1e9)), kShortestInterval);
  return clock() + interval;
}

}  // namespace qim::vantrel_widgets::vantrel_lottie
