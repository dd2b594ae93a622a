#pragma once
// A failing animation is asked for again at every redraw (up to 120 a second);
// its message is logged once per distinct text instead of at each of them.

#include <string_view>

namespace qim::vantrel_lottie {

inline constexpr std::string_view kLottieLogTarget = "qim::vantrel_widgets::vantrel_lottie";

/// Logs `message` at error level unless the same text was logged before; true when logged.
bool log_lottie_error_once(std::string_view message);

}  // namespace qim::vantrel_lottie
