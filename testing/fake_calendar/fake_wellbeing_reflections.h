#pragma once
// The day reads of the "Three Good Things" journal on the loopback wellbeing
// service: HAPI_GetMyThreeGoodThings answers the owner's reflection record of
// the day, kept in FakeWellbeing's model, or the never-written tombstone
// (version 0, deleted). Faults queued with `inject` answer instead.

#include <cstdint>
#include <memory>
#include <string>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace tavik::testing {

class FakeWellbeingReflections {
 public:
  FakeWellbeingReflections(FakeCalendarService& service, FakeWellbeing& wellbeing);

  /// Stores the owner's reflection of `date` with `body`, version and deletion mark.
  void put(const std::string& owner, const std::string& date, const std::string& body, std::int64_t version,
           bool deleted = false);
  /// An extra record sent with every reply (a reply the client must refuse).
  void add_stray_record(FakeRecord record);
  void set_server_now_ms(std::int64_t ms);
  /// The next read answers with this six-digit code.
  void fail_next(const std::string& code);

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
