/*
 * Picks the frame of a looping animation that belongs to the elapsed time, adds it to a display
 * list, and works out when the next frame is due. Painting and deadline count from the same start
 * and share one speed factor, so they must change together.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/celebration_mark.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelLottie/vantrel_lottie.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

constexpr float kSpeed = 0.85f;

vantrel_lottie::LottiePlayback loop() {
  vantrel_lottie::LottiePlayback p;
  p.start_frame = 8;
  p.end_frame = 92;
  p.speed = kSpeed;
  return p;
}

double elapsed(const CelebrationMark& mark, Instant now) {
  if (!mark.start || now <= *mark.start) return 0;
  return std::chrono::duration<double>(now - *mark.start).count();
}

}  // namespace

void paint_celebration_mark(DisplayList& out, const CelebrationMark& mark, const Rect& square, Instant now,
                            const LayoutContext& v) {
  if (!mark.animation || !mark.date) return;
  // Window units run two to a window side, hence the half; the floor of one pixel keeps a tiny
  // square from asking for a zero-sized frame.
  const auto w = std::uint32_t(std::max(std::round(square.width * 0.5f * v.width), 1.0f));
  const auto h = std::uint32_t(std::max(std::round(square.height * 0.5f * v.height), 1.0f));
  const auto frames = mark.animation->frames_for_size(w, h);
  if (!frames) return;  // preparing failed: no mark this paint
  ImagePrimitive image;
  image.rect = square;
  image.image = (*frames)->frame_at(loop().frame_at(**frames, elapsed(mark, now)));
  out.images.push_back(std::move(image));
}

std::optional<Instant> celebration_deadline(const CelebrationMark& mark, Instant now) {
  if (!mark.animation || !mark.date) return std::nullopt;
  const auto* meta = std::get_if<qim::vantrel_lottie::LottieMetadata>(&mark.animation->metadata());
  if (!meta) return std::nullopt;
  // The inner floor limits a step to one second at a very low or zero frame rate, the outer one to
  // 1/120 s at a high one.
  const double period = std::max(1.0 / std::max(double(meta->frame_rate) * kSpeed, 1.0), 1.0 / 120);
  const Instant start = mark.start.value_or(now);
  // The added step puts the deadline after now: at 60 frames per second a step is 1/51 s, so 50 ms
  // in gives floor(2.55) + 1 = 3 steps, about 58.8 ms after the start.
  const double steps = std::floor(std::max(std::chrono::duration<double>(now - start).count(), 0.0) / period) + 1;
  return start + std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(steps * period));
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
