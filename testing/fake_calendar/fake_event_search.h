#pragma once
// Event search on top of the loopback calendar service: a search answers
// the stored events whose title contains the text (ASCII letters compared
// without case), at most as many as the request's third text allows, in id
// order. Installed as a script, so queued replies still win for faults; a
// slow service is the server's route delay.

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

/// Whose events a search may answer.
enum class EventSearchScope {
  /// Every stored event, whoever asks: for tests that store bare events.
  every_event,
  /// Only a signed-in caller's, in the calendars the caller owns or that are
  /// shared with the caller; another session is refused, as the service's
  /// own operations refuse it.
  callers_calendars,
};

/// Installs the search operation on `service`, which must outlive its requests.
void install_fake_event_search(FakeCalendarService& service, EventSearchScope scope = EventSearchScope::every_event);

}  // namespace tavik::testing
