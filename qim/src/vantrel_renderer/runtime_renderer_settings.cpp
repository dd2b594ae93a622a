/*
 * Turns environment text into typed tuning values that fall back to a default instead of reporting
 * an error. Each parser passes its text through trimmed, directly or by way of parse_u64, before
 * it looks at the content. The getters further down pair a variable with a parser and a default
 * and hold the result in a local static, so a change to the environment after the first call goes
 * unnoticed. The parsers themselves keep no state and can be called in any order.
 */
#include "vantrel_renderer/runtime_renderer_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/ascii_case.h"
#include "base/utf8.h"

namespace qim::vantrel_renderer::settings {

namespace {

// The view points at the storage getenv returned, so it must be parsed before the environment is
// modified; the getters do so in the same expression.
std::optional<std::string_view> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string_view(v);
}

/// Length of the Unicode white-space character at the start of `s`, or 0.
std::size_t white_space_prefix(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
  // substr clamps its count, so text shorter than the pattern compares unequal instead of reading
  // past the end.
  auto starts = [&](std::string_view p) { return s.substr(0, p.size()) == p; };
  if (starts("\xc2\x85") || starts("\xc2\xa0")) return 2;                        // NEL, NBSP
  if (starts("\xe1\x9a\x80")) return 3;                                          // ogham space
  // The third byte selects the character: 80 to 8a are U+2000 to U+200A, a8 and a9 the line and
  // paragraph separators, af the narrow no-break space. The zero width space, 8b, does not count
  // as white space.
  if (s.size() >= 3 && c == 0xe2 && static_cast<unsigned char>(s[1]) == 0x80) {  // U+2000..U+202F
    const auto d = static_cast<unsigned char>(s[2]);
    if ((d >= 0x80 && d <= 0x8a) || d == 0xa8 || d == 0xa9 || d == 0xaf) return 3;
  }
  if (starts("\xe2\x81\x9f") || starts("\xe3\x80\x80")) return 3;  // medium math space, ideographic
  return 0;
}

// Tries tails of one to three bytes and accepts a tail only when one white-space character fills
// it exactly. For "a b" the two-byte tail " b" gives a prefix of 1, not 2, so the inner space and
// the letter stay.
std::size_t white_space_suffix(std::string_view s) {
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
    if (white_space_prefix(s.substr(s.size() - n)) == n) return n;
  return 0;
}

// Invalid UTF-8 gives nullopt, just like an unset variable, while text made only of white space
// gives an empty string. Callers have to handle both.
std::optional<std::string> trimmed(std::optional<std::string_view> value) {
  if (!value || !utf8::is_valid(*value)) return std::nullopt;
  std::string_view s = *value;
  for (std::size_t n; (n = white_space_prefix(s)) != 0;) s.remove_prefix(n);
  for (std::size_t n; (n = white_space_suffix(s)) != 0;) s.remove_suffix(n);
  return std::string(s);
}

}  // namespace

// Zero counts as malformed, so no caller can receive it unless its own fallback is zero. " +0016 "
// gives 16, while "-5", "1 000" and "0" give the fallback.
std::uint64_t parse_u64(std::optional<std::string_view> value, std::uint64_t fallback) {
  auto text = trimmed(value);
  if (!text || text->empty()) return fallback;
  std::string_view digits = *text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return fallback;
  for (char c : digits)
    if (c < '0' || c > '9') return fallback;
  std::uint64_t out = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  // Overflow shows up in ec: 18446744073709551616 is one above the largest value and gives the
  // fallback, not a wrapped number.
  if (ec != std::errc{} || end != digits.data() + digits.size() || out == 0) return fallback;
  return out;
}

// An unrecognised word gives the fallback, not false, so " Off " turns off a setting that defaults
// to on but "disabled" leaves it on.
bool parse_flag(std::optional<std::string_view> value, bool fallback) {
  auto text = trimmed(value);
  if (!text) return fallback;
  const std::string t = ascii_lower(*text);
  if (t == "1" || t == "on" || t == "yes" || t == "true") return true;
  if (t == "0" || t == "no" || t == "off" || t == "false") return false;
  return fallback;
}

bool parse_metrics(std::optional<std::string_view> value) {
  auto text = trimmed(value);
  if (!text) return false;
  const std::string t = ascii_lower(*text);
  return t == "1" || t == "on" || t == "yes" || t == "true";
}

// The whole text must be a number: "+1.5" gives 1.5, but "1.5px" stops short of the end and gives
// the default. "inf" and "nan" do parse, and the isnormal check then rejects them.
float parse_quantum(std::optional<std::string_view> value) {
  constexpr float kDefault = 2.0f;
  auto text = trimmed(value);
  if (!text || text->empty()) return kDefault;
  std::string_view s = *text;
  if (s.front() == '+') s.remove_prefix(1);  // from_chars takes no plus sign
  float out = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  if (ec != std::errc{} || end != s.data() + s.size()) return kDefault;
  // Only normal positive steps: a subnormal quantum would turn every rounded
  // length into an overflow-prone division, so it gives the default too.
  if (!std::isnormal(out) || out <= 0.0f) return kDefault;
  return out;
}

std::chrono::milliseconds parse_millis(std::optional<std::string_view> value, std::uint64_t fallback_ms) {
  const std::uint64_t ms = parse_u64(value, fallback_ms);
  // The millisecond count is signed, so a larger unsigned value would turn negative when cast:
  // 18446744073709551615 would become -1 ms. Clamping makes it the longest duration instead.
  const auto max = static_cast<std::uint64_t>(std::chrono::milliseconds::max().count());
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::min(ms, max)));
}

// Function-local statics give the once-per-process, thread-safe first read.
bool metrics_enabled() {
  static const bool v = parse_metrics(env("QIM_ENABLE_METRICS"));
  return v;
}
std::uint64_t text_layout_cache_soft_limit() {
  static const std::uint64_t v = parse_u64(env("QIM_TEXT_LAYOUT_CACHE_SOFT_LIMIT"), 1024);
  return v;
}
std::uint64_t text_layout_cache_retention_epochs() {
  static const std::uint64_t v = parse_u64(env("QIM_TEXT_LAYOUT_CACHE_RETENTION_EPOCHS"), 16);
  return v;
}
float text_layout_cache_quantum_physical() {
  static const float v = parse_quantum(env("QIM_TEXT_LAYOUT_CACHE_QUANTUM_PHYSICAL"));
  return v;
}
std::uint64_t gpu_glyph_cache_soft_limit() {
  static const std::uint64_t v = parse_u64(env("QIM_GPU_GLYPH_CACHE_SOFT_LIMIT"), 4096);
  return v;
}
std::uint64_t gpu_glyph_cache_retention_epochs() {
  static const std::uint64_t v = parse_u64(env("QIM_GPU_GLYPH_CACHE_RETENTION_EPOCHS"), 180);
  return v;
}
std::uint64_t gpu_image_cache_soft_limit() {
  static const std::uint64_t v = parse_u64(env("QIM_GPU_IMAGE_CACHE_SOFT_LIMIT"), 256);
  return v;
}
std::uint64_t gpu_image_cache_retention_epochs() {
  static const std::uint64_t v = parse_u64(env("QIM_GPU_IMAGE_CACHE_RETENTION_EPOCHS"), 1200);
  return v;
}
std::uint64_t render_resource_drain_polls() {
  // Setting the variable to 0 gives 2 polls, since parse_u64 treats zero as malformed.
  static const std::uint64_t v = parse_u64(env("QIM_RENDER_RESOURCE_DRAIN_POLLS"), 2);
  return v;
}
bool render_resource_cleanup_poll() {
  static const bool v = parse_flag(env("QIM_RENDER_RESOURCE_CLEANUP_POLL"), true);
  return v;
}
bool render_slow_submit_poll() {
  static const bool v = parse_flag(env("QIM_RENDER_SLOW_SUBMIT_POLL"), false);
  return v;
}
std::chrono::milliseconds render_slow_submit_poll_threshold() {
  static const auto v = parse_millis(env("QIM_RENDER_SLOW_SUBMIT_POLL_MS"), 8);
  return v;
}
bool render_poll_probe() {
  static const bool v = parse_flag(env("QIM_RENDER_POLL_PROBE"), false);
  return v;
}
std::chrono::milliseconds render_phase_log_threshold() {
  static const auto v = parse_millis(env("QIM_RENDER_PHASE_LOG_MS"), 50);
  return v;
}
std::chrono::milliseconds text_prepare_batch_log_threshold() {
  static const auto v = parse_millis(env("QIM_TEXT_PREPARE_BATCH_LOG_MS"), 10);
  return v;
}

}  // namespace qim::vantrel_renderer::settings
