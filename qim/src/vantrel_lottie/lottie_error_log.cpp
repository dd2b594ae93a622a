/*
 * Checks and records each message under one lock, so two threads cannot both log the same text,
 * and releases it before logging.
 */
#include "vantrel_lottie/lottie_error_log.h"

#include <mutex>
#include <set>
#include <string>

#include "base/log.h"

namespace qim::vantrel_lottie {

bool log_lottie_error_once(std::string_view message) {
  static std::mutex mutex;
  static std::set<std::string, std::less<>> logged;
  {
    std::lock_guard lock(mutex);
    if (logged.contains(message)) return false;
    logged.emplace(message);
  }
  log::error(kLottieLogTarget, message);
  return true;
}

}  // namespace qim::vantrel_lottie
