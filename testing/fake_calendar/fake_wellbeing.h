#pragma once
// The wellbeing service on top of the loopback calendar service, over the
// model of FakeWellbeingModel: habit reads answer the habit and its policies;
// the two habit-log writes are checked and applied by the model once per
// operation (or batch item) uuid, a repeat is answered "replayed", and every
// write renews the write receipt. Each account reads and writes only its own
// records (and those seeded without an account); what it writes is its own. Requests need a signed-in session and the
// service's generation. Faults queued with `inject` spoil the next reply of
// an operation. Installed as scripts, so queued replies still win.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_seen_operations.h"
#include "testing/fake_calendar/fake_wellbeing_faults.h"
#include "testing/fake_calendar/fake_wellbeing_model.h"

namespace tavik::testing {

class FakeWellbeing {
 public:
  /// `seen` keeps the applied uuids (in memory when null).
  FakeWellbeing(FakeCalendarService& service, std::string generation,
                std::shared_ptr<SeenOperations> seen = nullptr);

  /// Stores one record row (kind, uuid, version, revision, deleted, parent
  /// uuid, date, body), replacing a stored record of the same uuid.
  void put_record(FakeTexts record);
  /// Changes the model under the service's lock.
  void edit(const std::function<void(FakeWellbeingModel&)>& change);
  /// A copy of the model as it is now.
  FakeWellbeingModel model() const;
  /// A copy of what `owner` sees of it (FakeWellbeingModel::seen_by).
  FakeWellbeingModel model_for(const std::string& owner) const;
  /// The service clock sent with every reply.
  void set_server_now_ms(std::int64_t ms);
  /// From now on the service clock is the system clock (until set again).
  void use_system_clock();
  /// The write receipts that habit reads carried, in order.
  std::vector<std::string> read_receipts() const;

  /// Spoils the next reply of `op` (faults of one operation queue up).
  void inject(const std::string& op, WellbeingFault fault);
  /// The next request of `op` is held for `how_long` before it is handled
  /// (and applied); requests of `op` that arrive meanwhile wait too.
  void hang_next(const std::string& op, std::chrono::milliseconds how_long);

  /// Payload texts applied, in the order the service applied them.
  std::vector<std::string> applied() const;
  /// How many requests named this uuid, repeats included.
  std::size_t deliveries(const std::string& uuid) const;

  /// The cells a write's log entries touch: given the entry records a write
  /// request stored (deleted ones too), the day cell rows and the period
  /// cell rows to send with its reply. Called outside the model's lock.
  using CellRecompute = std::function<std::pair<FakeRows, FakeRows>(const std::vector<FakeRecord>& entries)>;
  void on_entries_written(CellRecompute recompute);

 private:
  struct State {
    mutable std::mutex mutex;
    FakeCalendarService* service = nullptr;
    FakeWellbeingModel model{""};
    std::shared_ptr<SeenOperations> seen;
    std::map<std::string, std::size_t> deliveries;
    std::vector<std::string> applied;
    std::int64_t server_now_ms = 0;
    bool system_clock = false;
    std::vector<std::string> read_receipts;
    std::map<std::string, std::deque<WellbeingFault>> faults;
    std::map<std::string, bool> hung;
    CellRecompute recompute_cells;

    HttpReply write(const FakeEnvelope& request);
    HttpReply read_habit(const FakeEnvelope& request);
    /// A reply answered instead of handling the request, if a fault says so.
    std::optional<HttpReply> refusal(const FakeEnvelope& request, std::optional<WellbeingFault>& fault);
    FakeEnvelope reply_for(const std::string& op, bool success, const std::string& code) const;
    HttpReply finish(FakeEnvelope reply, const std::optional<WellbeingFault>& fault) const;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
