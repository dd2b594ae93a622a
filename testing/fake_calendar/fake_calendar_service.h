#pragma once
// A loopback calendar service for client tests. It answers the calendar
// operations over real HTTP on 127.0.0.1:
// - modelled: calendar listings (paged), shared calendars, the working time
//   zone, sync-client registration and acknowledgement, the seven journaled
//   event mutations, which it applies at most once per request id (a repeat
//   gets the first reply again, as the real service promises), event windows
//   with sync tokens and paging, recurrence projection, free/busy, and
//   density windows counted per day in the zone asked for;
// - scripted: any operation can be given a queue of replies or a handler,
//   which win over the model;
// - misbehaving: "apply, then drop the connection" for the next request of an
//   operation, and everything the underlying FakeServer can do.
// Requests are logged decoded. Credentials must match a signed-in pair.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_calendar/fake_calendar_sync.h"
#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

/// One applied event mutation, as the service announces it to everyone
/// who sees the calendar. Imported events are announced a batch at a time
/// as "HAPI_HorlaneSyncDirty", naming their calendar and no event: the
/// readers' windows sync the calendar to see them.
struct FakeCalendarChange {
  std::string operation;  // "HAPI_CreateEvent", "HAPI_PatchEvent", ...
  std::string actor;      // the user who made it
  std::string calendar_id;
  std::string event_id;   // empty for an import's batch
  /// The client that made it, as its request named itself (may be empty).
  std::string origin_client;
  /// The sync position just after the change.
  std::string sync_token;
  /// The event row as the change left it, or as it was before a deletion;
  /// empty when the change names no row.
  FakeTexts event;
};

class FakeCalendarService {
 public:
  using Script = std::function<HttpReply(const FakeEnvelope& request)>;

  FakeCalendarService();
  /// Listens on this loopback port (0: any free one).
  explicit FakeCalendarService(std::uint16_t port);
  ~FakeCalendarService();
  FakeCalendarService(const FakeCalendarService&) = delete;
  FakeCalendarService& operator=(const FakeCalendarService&) = delete;

  std::string base_url() const;
  FakeServer& server();
  /// The change log `HAPI_SyncHorlane` answers from; every write feeds it.
  FakeSyncLog& sync_log();

  /// Accepts requests whose p1 and p2 are this user id and session token;
  /// others are answered "Fail" with "200003" (status 401).
  void sign_in(const std::string& user_id, const std::string& token);
  /// Whether requests with this p1 and p2 are accepted.
  bool accepts(const std::string& user_id, const std::string& token) const;
  /// A session token the service accepts for this user, if one is signed in.
  std::optional<std::string> session_of(const std::string& user_id) const;
  /// Forgets every session: their requests are refused from now on.
  void sign_out_everyone();
  /// Forgets one session, as a sign-out does.
  void sign_out(const std::string& user_id, const std::string& token);

  // The model.
  void add_calendar(const std::string& user_id, FakeTexts row);
  /// The user's own calendar rows, in listing order.
  FakeRows calendars(const std::string& user_id) const;
  /// Replaces the user's own calendar rows.
  void set_calendars(const std::string& user_id, FakeRows rows);
  void add_shared_calendar(const std::string& user_id, FakeTexts row);
  /// The calendars shared with the user, in listing order.
  FakeRows shared_calendars(const std::string& user_id) const;
  void set_shared_calendars(const std::string& user_id, FakeRows rows);
  /// The user who owns the calendar and its row as they list it, or nothing.
  std::optional<std::pair<std::string, FakeTexts>> calendar_owner(const std::string& calendar_id) const;
  /// Called, outside the service's lock, after each applied event mutation
  /// (a repeated request id is not applied again).
  void on_change(std::function<void(const FakeCalendarChange&)> hook);
  /// Hands `change`, applied by a write outside the event mutations (an
  /// import's batch), to the same hook; call it without the service's lock.
  void announce(const FakeCalendarChange& change);
  void set_working_zone(const std::string& user_id, FakeTexts zone);
  FakeTexts working_zone(const std::string& user_id) const;
  /// Event rows (36 columns) by id, as the mutations left them.
  std::map<std::string, FakeTexts> events() const;
  /// The rows of `ids` and those that name one of them as their series (its
  /// occurrences and exceptions), by id: a few rows without a copy of all.
  std::map<std::string, FakeTexts> events_of(const std::set<std::string>& ids) const;
  /// Adds an event row (36 columns; column 1 its calendar, 9 and 10 its
  /// instants). A series master with a rule brings its occurrences; an
  /// exception takes its occurrence's place.
  void add_event(FakeTexts row);
  /// Windows of this calendar are answered "stale" (they need a projection).
  void set_calendar_stale(const std::string& calendar_id, bool stale);
  /// A busy period free/busy queries answer beside the calendar's events.
  void add_busy(const std::string& calendar_id, std::int64_t start_ms, std::int64_t end_ms);
  /// The sync token a window of `calendar_id` over [start_ms, end_ms) has now;
  /// it changes whenever an event of the calendar does.
  std::string window_token(const std::string& calendar_id, std::int64_t start_ms,
                           std::int64_t end_ms) const;
  /// Event windows answered with their rows so far. A known token that was
  /// handed out for another calendar's window is answered "invalid_token",
  /// with no window.
  std::size_t windows_sent() const;
  /// The role density answers give for a calendar ("owner" unless set).
  void set_density_role(const std::string& calendar_id, const std::string& role);
  /// Density requests for this calendar are answered "forbidden".
  void forbid_density(const std::string& calendar_id);
  /// Rows of the acknowledgements received, oldest first.
  std::vector<FakeTexts> acknowledged() const;
  /// How many mutations were applied (repeats of a request id are not).
  std::size_t applied_mutations() const;
  /// (sync owner, client id) of each registration, oldest first.
  std::vector<FakeTexts> registrations() const;

  // Scripts, consulted before the model.
  /// Replies given to the next requests of `op`, first in first out.
  void queue_reply(const std::string& op, FakeEnvelope reply, int status = 200);
  void queue_http(const std::string& op, HttpReply reply);
  /// Answers every request of `op` that the queue does not; an empty handler
  /// hands `op` back to the model.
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
