/*
 * Compares the two given owners before asking the session who is signed in, so a mismatch between
 * them is reported first, and a session error is passed on unchanged.
 */
#include "external_calendars/google_series/series_owner.h"

#include "external_calendars/session.h"

namespace qim_app_shared::external_calendars::google_series {

qim::Result<void> check_change_owner(const std::string& caller_owner, const std::string& record_owner) {
  if (caller_owner != record_owner) return qim::fail("Google change belongs to another account");
  return check_session_owner(record_owner);
}

qim::Result<void> check_session_owner(const std::string& owner) {
  auto signed_in = external_calendar_session();
  if (!signed_in) return tl::unexpected(signed_in.error());
  if (*signed_in != owner) return qim::fail("Account changed before saving calendar changes");
  return {};
}

}  // namespace qim_app_shared::external_calendars::google_series
