#pragma once
// The habit-log writes of the wellbeing service on top of the loopback
// calendar service: each write is applied once per operation (or batch item)
// uuid, a repeat is answered "replayed", and every reply carries a new write
// receipt. Installed as scripts, so queued replies still win for faults.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"

namespace tavik::testing {

class FakeWellbeing {
 public:
  FakeWellbeing(FakeCalendarService& service, std::string generation);

  /// Payload texts applied, in the order the service applied them.
  std::vector<std::string> applied() const;
  /// How many requests named this uuid, repeats included.
  std::size_t deliveries(const std::string& uuid) const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::string generation;
    std::map<std::string, std::size_t> seen;
    std::vector<std::string> applied;
    std::size_t receipts = 0;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
