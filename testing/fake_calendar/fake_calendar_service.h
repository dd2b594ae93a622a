#pragma once
// A loopback calendar service for client tests. It answers the calendar
// operations over real HTTP on 127.0.0.1:
// - modelled: calendar listings (paged), shared calendars, the working time
//   zone, sync-client registration and acknowledgement, and the seven
//   journaled event mutations, which it applies at most once per request id
//   (a repeat gets the first reply again, as the real service promises);
// - scripted: any operation can be given a queue of replies or a handler,
//   which win over the model (the event-window, paging, projection,
//   free/busy and density operations are scripted only);
// - misbehaving: "apply, then drop the connection" for the next request of an
//   operation, and everything the underlying FakeServer can do.
// Requests are logged decoded. Credentials must match a signed-in pair.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

class FakeCalendarService {
 public:
  using Script = std::function<HttpReply(const FakeEnvelope& request)>;

  FakeCalendarService();
  ~FakeCalendarService();
  FakeCalendarService(const FakeCalendarService&) = delete;
  FakeCalendarService& operator=(const FakeCalendarService&) = delete;

  std::string base_url() const;
  FakeServer& server();

  /// Accepts requests whose p1 and p2 are this user id and session token;
  /// others are answered "Fail" with "200003" (status 401).
  void sign_in(const std::string& user_id, const std::string& token);

  // The model.
  void add_calendar(const std::string& user_id, FakeTexts row);
  void add_shared_calendar(const std::string& user_id, FakeTexts row);
  void set_working_zone(const std::string& user_id, FakeTexts zone);
  FakeTexts working_zone(const std::string& user_id) const;
  /// Event rows (36 columns) by id, as the mutations left them.
  std::map<std::string, FakeTexts> events() const;
  /// How many mutations were applied (repeats of a request id are not).
  std::size_t applied_mutations() const;
  /// (sync owner, client id) of each registration, oldest first.
  std::vector<FakeTexts> registrations() const;

  // Scripts, consulted before the model.
  /// Replies given to the next requests of `op`, first in first out.
  void queue_reply(const std::string& op, FakeEnvelope reply, int status = 200);
  void queue_http(const std::string& op, HttpReply reply);
  /// Answers every request of `op` that the queue does not.
  void script(const std::string& op, Script handler);
  /// The next request of `op` is handled (and applied), then the connection
  /// is closed without an answer.
  void apply_then_drop_next(const std::string& op);

  /// Decoded requests of `op` (all when empty), oldest first.
  std::vector<FakeEnvelope> requests(const std::string& op = {}) const;

 private:
  struct State;
  FakeServer m_server;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
