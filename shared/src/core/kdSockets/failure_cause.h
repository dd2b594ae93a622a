#pragma once
// Why something failed, read from the English detail the failing layer
// wrote for the log, and the sentence the user reads for it. The transport,
// the service clients and the file layer write their failures in fixed
// forms ("HTTP POST failed for …", "… HTTP 404", "invalid reply from …", a
// path of this device as in "Could not write /…"), so their cause survives
// the words callers put in front; a sentence written elsewhere is read by its
// words.

#include <string>
#include <string_view>

namespace qim_app_shared::core::kd_sockets {

enum class FailureCause {
  /// No answer: the service could not be reached.
  Network,
  /// The service answered that it cannot serve now (a 5xx status).
  Unavailable,
  /// The service refused the request without saying why in a code.
  Refused,
  NotFound,
  Permission,
  /// An answer came that could not be read.
  InvalidData,
  /// This device's files or databases failed.
  Storage,
  Unknown,
};

FailureCause failure_cause(std::string_view detail);

/// The cause's sentence in the UI language.
std::string failure_cause_text(FailureCause cause);

}  // namespace qim_app_shared::core::kd_sockets
