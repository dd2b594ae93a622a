#pragma once
// The owner of all connected-calendar state: the signed-in user.

#include <string>

#include "base/error.h"

namespace qim_app_shared::external_calendars {

/// The signed-in user's id as stored; "Sign in before using connected
/// calendars" when nobody is fully signed in.
qim::Result<std::string> external_calendar_session();

}  // namespace qim_app_shared::external_calendars
