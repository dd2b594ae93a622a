/*
 * Turns the process environment and a window's refresh rate into the settings a dispatch starts
 * with, and words the log messages that report them. A bad setting comes back as a failed Result
 * naming the variable, so the caller decides whether creation stops. Periods are whole
 * nanoseconds, and the paths that turn a refresh rate into one share a single rounding rule. Apart
 * from the serial counter, which is atomic and process-wide, the functions keep no state between
 * calls.
 */
#include "vantrel_app/render_dispatch/config.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "platform/window.h"
#include "base/quoted_text.h"

namespace qim::vantrel_app::runtime::render_dispatch {
namespace {

std::atomic<std::uint64_t> g_dispatch_serial{0};

// Decimal floating-point text as a whole: digits with optional fraction and
// exponent, or the words for infinity and not-a-number; no blanks, no hex.
bool parse_decimal_number(std::string_view text, double& out) {
  // Without this test empty text would pass: strtod consumes nothing, so end equals the start,
  // which is also the end of the string.
  if (text.empty()) return false;
  for (const char c : text) {
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' ||
                         (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Letters are let through for "inf", "nan" and the exponent. Barring x and p keeps out the
    // hexadecimal floats strtod would accept, and a blank fails because strtod would skip leading
    // ones.
    if (!allowed || c == 'x' || c == 'X' || c == 'p' || c == 'P') return false;
  }
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  // strtod stops at the first character it cannot use, so "60hz" ends at the h and is refused.
  return end == copy.c_str() + copy.size();
}

}  // namespace

Result<ExecutorSelection> render_executor_kind_from_env() {
  const char* raw = std::getenv("QIM_RENDER_EXECUTOR");
  if (raw == nullptr) return ExecutorSelection{RenderExecutorKind::Threaded, "build"};
  const std::string_view value(raw);
  if (!utf8::is_valid(value)) return fail("QIM_RENDER_EXECUTOR is not valid Unicode");
  if (value == "inline") return ExecutorSelection{RenderExecutorKind::Inline, "runtime"};
  if (value == "threaded") return ExecutorSelection{RenderExecutorKind::Threaded, "runtime"};
  return fail("unsupported runtime QIM_RENDER_EXECUTOR=" + quoted_text(value) + "; expected inline or threaded");
}

Nanos display_interval_from_millihertz(std::uint32_t millihertz) {
  if (millihertz == 0) return kFallbackDisplayInterval;
  // Adding half the divisor rounds to nearest: 60000 mHz gives 16,666,667 ns, where plain division
  // would give 16,666,666.
  const std::uint64_t ns = (1'000'000'000'000ull + millihertz / 2) / millihertz;
  return Nanos(static_cast<std::int64_t>(ns));
}

Nanos display_frame_interval(const platform::Window& window) {
  const std::optional<std::uint32_t> millihertz = window.refresh_rate_millihertz();
  if (!millihertz) return kFallbackDisplayInterval;
  return display_interval_from_millihertz(*millihertz);
}

Result<Nanos> max_fps_interval_from_env() {
  const char* raw = std::getenv("QIM_MAX_FPS");
  if (raw == nullptr) return Nanos(0);
  const std::string_view value(raw);
  // Invalid Unicode means no cap here, while the executor setting treats it as an error.
  if (!utf8::is_valid(value)) return Nanos(0);
  if (value == "display") return Nanos(0);
  double fps = 0;
  if (!parse_decimal_number(value, fps)) return fail("invalid QIM_MAX_FPS=" + quoted_text(value));
  // The parser accepts "nan", and both range comparisons are false for it, so the finiteness test
  // is what refuses it.
  if (!std::isfinite(fps) || fps < 1.0 || fps > 10000.0) {
    return fail("QIM_MAX_FPS must be finite and between 1 and 10000");
  }
  // A cap of 60 becomes 16,666,667 ns; the largest, 10000, becomes 100,000 ns.
  return Nanos(std::llround(1e9 / fps));
}

Nanos frame_interval_floor(Nanos interval) {
  constexpr Nanos kFloor{100'000};
  return interval <= kFloor ? kFloor : interval;
}

// fetch_add returns the value before the increment, so concurrent callers get distinct serials.
std::uint64_t take_render_dispatch_serial() { return g_dispatch_serial.fetch_add(1); }

std::string executor_selection_message(const ExecutorSelection& selection, std::uint64_t serial) {
  std::string message = kExecutorBuildAnnouncement;
  message += "; QIM renderer selected=";
  message += selection.kind == RenderExecutorKind::Inline ? "inline" : "threaded";
  message += " source=" + selection.source + " window=" + std::to_string(serial);
  return message;
}

std::string display_target_message(const platform::Window& window) {
  const std::optional<std::uint32_t> millihertz = window.refresh_rate_millihertz();
  std::string message = "windows display target: monitor_refresh_millihertz=";
  message += millihertz ? "Some(" + std::to_string(*millihertz) + ")" : "None";
  char interval[64];
  const Nanos display = millihertz ? display_interval_from_millihertz(*millihertz) : kFallbackDisplayInterval;
  std::snprintf(interval, sizeof interval, " frame_interval=%.2fms", static_cast<double>(display.count()) / 1e6);
  message += interval;
  return message;
}

}  // namespace qim::vantrel_app::runtime::render_dispatch
