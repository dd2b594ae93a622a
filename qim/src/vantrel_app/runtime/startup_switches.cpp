#include "vantrel_app/runtime/startup_switches.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal.h"
#include "base/utf8.h"
#include "base/quoted_text.h"

namespace qim::vantrel_app::runtime {
namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool apply_force_gl(std::FILE* notices) {
  if (std::getenv(kGpuBackendVariable) != nullptr) return false;
  const char* raw = std::getenv("QIM_FORCE_GL");
  if (raw == nullptr) return false;
  const std::string_view value(raw);
  if (!utf8::is_valid(value)) return false;
  if (value != "1" && !equals_ignoring_ascii_case(value, "true")) return false;
  if (::setenv(kGpuBackendVariable, "gl", 1) != 0) {
    std::string message = "failed to set ";
    message += kGpuBackendVariable;
    message += "=gl: ";
    message += std::strerror(errno);
    fatal(message);
  }
  std::fprintf(notices, "QIM_FORCE_GL forced %s=gl (OpenGL backend)\n", kGpuBackendVariable);
  return true;
}

WindowFrameMode window_frame_mode_from_env(std::FILE* warnings) {
  const char* raw = std::getenv("QIM_WINDOW_FRAME");
  if (raw == nullptr) return WindowFrameMode::Frameless;
  const std::string_view value(raw);
  if (!utf8::is_valid(value)) return WindowFrameMode::Frameless;
  if (equals_ignoring_ascii_case(value, "system")) return WindowFrameMode::System;
  if (equals_ignoring_ascii_case(value, "frameless")) return WindowFrameMode::Frameless;
  const std::string quoted = quoted_text(value);
  std::fprintf(warnings, "Ignoring unsupported QIM_WINDOW_FRAME=%s; expected 'system' or 'frameless'.\n",
               quoted.c_str());
  return WindowFrameMode::Frameless;
}

}  // namespace qim::vantrel_app::runtime
