#pragma once
// The affirmation preview of the loopback wellbeing service:
// HAPI_PreviewMyAffirmation answers, for the automation, date and delivery
// time it is sent, the selection record of its first enabled text (a fixed
// choice) delivered at that time of that day in the automation's zone.

#include <memory>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace tavik::testing {

class FakeAffirmationPreview {
 public:
  FakeAffirmationPreview(FakeCalendarService& service, FakeWellbeing& wellbeing);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
