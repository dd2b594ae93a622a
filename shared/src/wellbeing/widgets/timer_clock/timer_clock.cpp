/*
 * Derives the timer's text and its next frame time from the start instant, the accumulated time
 * and the clock, so no tick counter has to be kept. Rendering and deadlines read the injected
 * clock, while the text and elapsed time take their instant from the caller.
 */
#include "wellbeing/widgets/timer_clock/timer_clock.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::wellbeing::timer_clock {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

// A start later than `now` counts as 0 rather than wrapping to a huge unsigned value.
std::uint64_t run_ms(Instant start, Instant now) {
  const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
  return d > 0 ? static_cast<std::uint64_t>(d) : 0;
}

}  // namespace

std::string format_clock(std::uint64_t ms) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(ms / 3'600'000),
                static_cast<unsigned long long>(ms / 60'000 % 60), static_cast<unsigned long long>(ms / 1000 % 60));
  return buf;
}

std::uint64_t VantrelWellbeingTimerClock::elapsed_ms(Instant now) const {
  return running ? saturating_add(accumulated_ms, run_ms(start, now)) : accumulated_ms;
}

std::string VantrelWellbeingTimerClock::shown_text(Instant now) const {
  const std::uint64_t elapsed = elapsed_ms(now);
  if (!countdown_ms) return format_clock(elapsed);
  // Subtracting at most the countdown itself keeps the unsigned result from wrapping once time is
  // up.
  const std::uint64_t remaining = *countdown_ms - std::min(*countdown_ms, elapsed);
  // Rounds up to a full second: 88,500 + 999 = 89,499, cut to 89,000, shows 00:01:29. Zero stays
  // zero.
  const std::uint64_t rounded = saturating_add(remaining, 999);
  return format_clock(rounded - rounded % 1000);
}

void VantrelWellbeingTimerClock::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const Instant now = clock();
  const std::uint64_t elapsed = elapsed_ms(now);
  m_shown_ms = countdown_ms ? std::min(elapsed, *countdown_ms) : elapsed;
  vantrel_text::VantrelText text(shown_text(now));
  text.font_size = 32.0f;
  text.line_height = 42.0f;
  text.colour = vantrel_theme::theme().text_colour;
  text.alignment = 2;
  text.render(out, local, ctx);
}

std::optional<Instant> VantrelWellbeingTimerClock::next_deadline() const {
  if (!running) return std::nullopt;
  const Instant now = clock();
  // A finished countdown shows zero from here on and needs no more frames.
  if (countdown_ms && std::min(elapsed_ms(now), *countdown_ms) >= *countdown_ms) return std::nullopt;
  // Whole seconds since `start` plus one: 1,500 ms into the run gives 1 + 1, the boundary at 2,000
  // ms.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start);
  return start + (seconds.count() > 0 ? seconds : std::chrono::seconds(0)) + std::chrono::seconds(1);
}

}  // namespace qim::vantrel_widgets::wellbeing::timer_clock
