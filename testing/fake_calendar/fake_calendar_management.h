#pragma once
// Calendar management on top of the loopback calendar service: creating a
// calendar (a 23-column row with a new id), setting its text policy,
// patching it (non-empty texts replace their columns; a primary calendar
// makes the others not primary) and deleting it, plus the workspace lookup
// of the directory service that creation needs. Installed as scripts, so
// queued replies still win for faults. Requests need a signed-in pair.

#include <string>

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

/// Installs the operations on `service`, which must outlive its requests;
/// `workspace` is the workspace uuid the directory lookup answers.
void install_fake_calendar_management(FakeCalendarService& service, std::string workspace = "ws-1");

}  // namespace tavik::testing
