#pragma once
// Who may use which calendar, on top of the loopback calendar service: each
// calendar has an owner and a list of grants (permission, subject kind,
// subject, source). `HAPI_ListCalendarAccess` pages the grants with their
// subjects' profiles; `HAPI_BatchApplyCalendarAccess` applies revokes and
// grants in order, only for the owner or an admin, once per change id (a
// repeat gets the first reply). A calendar the access list was not told of
// is looked up among the service's own calendars, so any calendar can be
// shared by its owner. Each grant or revoke of a person updates that
// person's shared calendars and their sync, and is handed to the notice hook.
// Installed as scripts, so queued replies still win for faults.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "testing/fake_calendar/fake_calendar_service.h"
namespace tavik::testing {
struct FakeAccessGrant {
  std::string permission;
  std::string kind = "user";
  std::string subject;
  std::string source = "direct";
  bool operator==(const FakeAccessGrant&) const = default;
};
/// One person gained or lost access: "HAPI_CalendarAccessGranted" or "HAPI_CalendarAccessRevoked".
struct FakeAccessNotice {
  std::string event;
  std::string user;
  std::string calendar_id;
  std::string permission;
  /// Who changed the access, and the calendar's name as its owner lists it.
  std::string actor;
  std::string calendar_name;
};
class FakeCalendarAccess {
 public:
  explicit FakeCalendarAccess(FakeCalendarService& service);
  /// `row` is the calendar's row as its owner lists it; grantees list it
  /// with their permission in column 15.
  void set_calendar(const std::string& calendar_id, const std::string& owner, FakeTexts row);
  /// Adds a grant without any notice (seeding).
  void add_grant(const std::string& calendar_id, FakeAccessGrant grant);
  std::vector<FakeAccessGrant> grants(const std::string& calendar_id) const;
  /// Everyone who sees the calendar: its owner, then each person granted it.
  std::vector<std::string> readers(const std::string& calendar_id) const;
  /// The fourteen profile texts of a subject (default: its id, then blanks).
  void set_profiles(std::function<FakeTexts(const std::string& subject)> lookup);
  /// Called (outside the lock) for each grant or revoke of a person.
  void on_notice(std::function<void(const FakeAccessNotice&)> hook);
  /// Batches applied (repeats of a change id are not counted).
  std::size_t applied_batches() const;
 private:
  struct State;
  std::shared_ptr<State> m_state;
};
}  // namespace tavik::testing
