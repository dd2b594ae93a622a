#pragma once
// The relationships operations on top of the loopback calendar service,
// over FakeRelationshipsModel: requests need a signed-in pair (else "Fail"
// with "200003"); actions apply once per request id; faults queued per
// operation spoil its next reply; every relationship change is handed to
// the notice hook (the local services push it to the other party). Pictures
// are served on their paths to requests carrying the person's token in
// "x-tavik-token", and the routes count how many GETs run at once.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_relationships_model.h"

namespace tavik::testing {

/// How the next reply of an operation misbehaves.
struct FakeRelationshipFault {
  enum class Kind { NotJson500, FailCode, ForeignReq, EmptyReq, Drop };
  Kind kind = Kind::FailCode;
  std::string code;  // FailCode: the six-digit code
};

class FakeRelationships {
 public:
  static const std::vector<std::string>& operations();

  explicit FakeRelationships(FakeCalendarService& service);

  /// Changes the model under the service's lock.
  void edit(const std::function<void(FakeRelationshipsModel&)>& change);
  /// Changes how the person `id` appears and tells the notice hook whom it concerns.
  void change_person(const std::string& id, const FakePersonChange& change);
  /// Serves pictures under this base (the plain or TLS address of the server).
  void set_media_base(const std::string& base);
  void inject(const std::string& op, FakeRelationshipFault fault);
  /// Every request of `op` waits this long before it is handled (0: none).
  void slow(const std::string& op, std::chrono::milliseconds delay);
  /// Every picture GET is held this long before it is answered.
  void set_media_delay(std::chrono::milliseconds delay);
  /// Called (outside the lock) for each relationship change an action makes.
  void on_notice(std::function<void(const FakeRelationshipNotice&)> hook);

  /// The most relationship requests that were being handled at once.
  std::size_t most_requests_at_once() const;
  /// The most picture GETs that were being handled at once, and how many came.
  std::size_t most_pictures_at_once() const;
  std::size_t picture_requests() const;

 private:
  /// Routes every person's picture path (new paths after a change).
  void serve_pictures();

  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
