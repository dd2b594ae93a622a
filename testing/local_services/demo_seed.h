#pragma once
// The demo account that a new user signs in with, and what it holds: three
// calendars of its own (one primary) and one that another account shares to
// read, events over the month of the seed day and the months around it
// (timed, all-day, multi-day, a weekly and a monthly series each with an
// exception, events across the zone's next daylight-saving change, a private
// event on the shared calendar), reminder definitions and notifications.
// The account that shares that calendar can sign in too, so two windows can
// act on each other. Everything but the passwords follows from the seed day
// alone.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_notifications/fake_notification_service.h"

namespace tavik::testing {

struct DemoAccount {
  std::string email;
  std::string password;
  std::string user_uuid;
  /// The user who shares the team calendar with the demo account; an
  /// account of its own that owns that calendar.
  std::string sharer_uuid;
  std::string sharer_email;
  std::string sharer_password;
  bool operator==(const DemoAccount&) const = default;
};

inline constexpr const char* kDemoEmail = "demo@tavik.cal";
inline constexpr const char* kSharerEmail = "robin.vale@tavik.cal";
inline constexpr const char* kDemoZone = "Europe/Berlin";
/// The demo's events across its zone's next clock change: a night event
/// spanning it, one on the day before and one on the day of the change.
inline constexpr std::array<const char*, 3> kDemoClockChangeTitles{"Night train", "Brunch",
                                                                   "Clocks changed: late breakfast"};

struct DemoServices {
  FakeIdentity& identity;
  FakeCalendarService& calendar;
  FakeCalendarSeries& series;
  FakeNotificationService& notifications;
};

/// Today in the demo account's zone, the day the program shows it as today:
/// in the last hour or two of a UTC day that zone is already on the next.
std::int64_t demo_today(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

/// Writes the demo data for the day `seed_day` (days since 1970-01-01); the
/// demo account signs in with `password`, the sharing one with `sharer_password`.
DemoAccount seed_demo(const DemoServices& services, std::int64_t seed_day, const std::string& password,
                      const std::string& sharer_password);

}  // namespace tavik::testing
