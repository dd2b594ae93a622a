#pragma once
// Errors of the import: a fixed message and, where another failure lies
// beneath it, that failure's text as the cause. Shown as "message: cause".

#include <string>

#include "base/error.h"

namespace qim_app_shared::calendar_import {

/// An error with `message` whose cause is `inner`'s display text.
qim::Error import_error_with_cause(std::string message, const qim::Error& inner);
/// The message followed by the cause after ": " (the message alone without one).
std::string import_error_text(const qim::Error& error);

}  // namespace qim_app_shared::calendar_import
