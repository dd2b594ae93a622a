#pragma once
// The checks that the signed-in user still owns a series operation, made
// before each of its requests and writes.

#include <string>

#include "base/error.h"

namespace qim_app_shared::external_calendars::google_series {

/// "Google change belongs to another account" when the two owners differ;
/// then the session's own error, or "Account changed before saving calendar
/// changes" when someone else is signed in.
qim::Result<void> check_change_owner(const std::string& caller_owner, const std::string& record_owner);
/// The signed-in account is `owner`.
qim::Result<void> check_session_owner(const std::string& owner);

}  // namespace qim_app_shared::external_calendars::google_series
