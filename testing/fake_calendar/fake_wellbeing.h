#pragma once
// The wellbeing service on top of the loopback calendar service: habit reads
// answer the stored records of the habit and its policies; each habit-log
// write is applied once per operation (or batch item) uuid, a repeat is
// answered "replayed", and every write reply carries a new write receipt.
// Installed as scripts, so queued replies still win for faults.

#include <cstddef>
#include <cstdint>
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

  /// Stores one record row (kind, uuid, version, revision, deleted, parent
  /// uuid, date, body), replacing a stored record of the same uuid.
  void put_record(FakeTexts record);
  /// The service clock sent with every reply.
  void set_server_now_ms(std::int64_t ms);
  /// The write receipts that habit reads carried, in order.
  std::vector<std::string> read_receipts() const;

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
    std::vector<FakeTexts> records;
    std::int64_t server_now_ms = 0;
    std::vector<std::string> read_receipts;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
