#pragma once
// The demo Google account of the local services: calendars of three access
// roles and a weekly series around the seed day.

#include <cstdint>
#include <string>

#include "testing/fake_google/fake_google.h"

namespace tavik::testing {

inline constexpr const char* kDemoGoogleAccount = "demo.calendar@example.com";
inline constexpr const char* kDemoGoogleRefreshToken = "demo-google-refresh-token";
/// The OAuth client that scripts/run-local-services gives the application.
inline constexpr const char* kLocalGoogleClientId = "tavikcal-local-services";
inline constexpr const char* kLocalGoogleClientSecret = "local-services-secret";

/// Grants the demo refresh token, lets the local client connect the demo
/// account through the consent page, and fills the account; `day` is the seed
/// day in days since 1970-01-01.
void seed_google_demo(FakeGoogle& google, std::int64_t day);
/// A calendar to import: a series with an EXDATE, an RDATE period, a moved
/// and a cancelled occurrence, a single event and one record the import
/// must exclude. The series starts on the Monday of the week before `day`
/// (days since 1970-01-01), the rest follows within six weeks.
void seed_google_import_demo(FakeGoogle& google, std::int64_t day);
/// The same with the series starting on Monday 2026-01-05.
void seed_google_import_demo(FakeGoogle& google);

}  // namespace tavik::testing
