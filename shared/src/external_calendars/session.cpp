/*
 * Gives the current user's id, or one fixed sign-in message in place of whatever kept it from
 * being found.
 */
#include "external_calendars/session.h"

#include "core/user_metadata/user_metadata.h"

namespace qim_app_shared::external_calendars {

qim::Result<std::string> external_calendar_session() {
  auto user = core::user_metadata::current_user_uuid();
  if (!user) return qim::fail("Sign in before using connected calendars");
  return *user;
}

}  // namespace qim_app_shared::external_calendars
