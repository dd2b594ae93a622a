/*
 * Holds a device loss record shared between threads under a mutex, a frame context kept per
 * thread, and the parsing of the metrics switch.
 */
#include "vantrel_renderer/renderer_port/renderer_port.h"

#include <cstdlib>
#include <string_view>

namespace qim::vantrel_app::renderer_port {

std::optional<DeviceLossReport> DeviceHealth::lost_reason() const {
  std::lock_guard lock(m_mutex);
  // Copied while the lock is held, so the caller's report stays unaffected by a concurrent
  // record_loss.
  return m_loss;
}

void DeviceHealth::record_loss(DeviceLossReport report) {
  std::lock_guard lock(m_mutex);
  if (!m_loss) m_loss = std::move(report);
}

namespace {
thread_local FrameContext t_frame_context;
}

FrameContext current_frame_context() { return t_frame_context; }

// The initialiser saves the old context before the body overwrites it, so scopes nest; end them in
// reverse order on the thread that opened them.
ScopedFrameContext::ScopedFrameContext(std::uint64_t texture_registry) : m_previous(t_frame_context) {
  t_frame_context = FrameContext{true, texture_registry};
}

ScopedFrameContext::~ScopedFrameContext() { t_frame_context = m_previous; }

bool metrics_switch_value(const char* value) {
  if (value == nullptr) return false;
  std::string_view v(value);
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!v.empty() && blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && blank(v.back())) v.remove_suffix(1);
  std::string lower(v);
  for (char& c : lower) {
    // ASCII only, independent of locale: " On\n" is trimmed to "On", lowered to "on" and accepted,
    // while a blank value ends up empty and gives false.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "1" || lower == "on" || lower == "yes" || lower == "true";
}

bool metrics_enabled() {
  static const bool enabled = metrics_switch_value(std::getenv("QIM_ENABLE_METRICS"));
  return enabled;
}

std::string error_chain_text(const Error& error) {
  if (error.cause.empty()) return error.message;
  return error.message + ": " + error.cause;
}

}  // namespace qim::vantrel_app::renderer_port
