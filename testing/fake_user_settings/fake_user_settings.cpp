/*
 * Serves listing and batch-setting of user settings from rows in memory, through routes on a
 * FakeServer. Both operations enter State::handle(), which decodes and logs the request, applies a
 * scripted failure, checks the session, stores any changes and answers a snapshot. The methods
 * that tests call change the same State under the same mutex. Scripted faults are kept per
 * operation and used up by the request they hit, while a delay stays.
 */
#include "testing/fake_user_settings/fake_user_settings.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "testing/fake_calendar/fake_row_columns.h"

namespace tavik::testing {
namespace {

// The row of the working time zone in a snapshot.
constexpr std::size_t kZoneRow = 2;

// Order matters: kZoneRow and the indexes in snapshot_reply() find rows by position, so a row
// added or moved here must be matched there.
FakeRows default_rows() {
  return {{"tavik", "preferred_locale", "en-GB"},
          {"tavik", "theme_mode", "system"},
          {"horlane", "working_time_zone", "UTC"},  // kZoneRow
          {"horlane", "allow_contact_calendar_direct_share", "0"},
          {"horlane", "allow_group_reminders", "1"},
          {"messaging", "allow_messages", "none"},
          {"messaging", "message_notifications", "0"},
          {"messaging", "read_receipts", "0"}};
}

HttpReply reply_of(const FakeEnvelope& envelope, int status = 200) { return HttpReply::json(envelope.to_json(), status); }

}  // namespace

struct FakeUserSettingsService::State {
  // Guards the members below. rows_of(), store_value() and snapshot_reply() expect the caller to
  // hold it and must not lock it again.
  mutable std::mutex mutex;
  // Pairs of user id and token, consulted only when `accepts` is empty.
  std::set<std::pair<std::string, std::string>> sessions;
  SessionCheck accepts;
  std::map<std::string, FakeRows> rows;
  std::map<std::string, std::string> fail_codes;
  std::map<std::string, BadSnapshot> bad;
  std::vector<std::pair<std::string, FakeEnvelope>> log;
  std::set<std::string> drop_ops;
  FakeServer* server = nullptr;
  std::optional<SharedZone> shared_zone;

  // The user's rows, the working zone as the service sharing it keeps it.
  FakeRows& rows_of(const std::string& user) {
    auto found = rows.find(user);
    // A user gets default rows on first use, signed in or not.
    if (found == rows.end()) found = rows.emplace(user, default_rows()).first;
    if (shared_zone) {
      // Read afresh on each access; an empty answer leaves the stored zone standing. The callback
      // runs under the mutex, so it must not call back into this service.
      if (std::string zone = shared_zone->read(user); !zone.empty()) {
        found->second[kZoneRow][setting_column::value] = std::move(zone);
      }
    }
    return found->second;
  }

  // Sets one stored value; a changed working zone reaches the service sharing it.
  void store_value(const std::string& user, const std::string& name_space, const std::string& key,
                   const std::string& value) {
    // Refreshes the zone first, so `changed` compares with the shared value. With "UTC" stored
    // here and "Europe/Paris" there, setting "UTC" is a change and is written through.
    FakeRows& stored = rows_of(user);
    for (std::size_t i = 0; i < stored.size(); ++i) {
      FakeTexts& row = stored[i];
      // A namespace and key that match no row change nothing, so the row count stays at eight.
      if (row[setting_column::name_space] != name_space || row[setting_column::key] != key) continue;
      const bool changed = row[setting_column::value] != value;
      row[setting_column::value] = value;
      if (i == kZoneRow && changed && shared_zone) shared_zone->write(user, value);
    }
  }

  FakeEnvelope snapshot_reply(const std::string& op, const std::string& user, std::optional<BadSnapshot> how) {
    // A copy, so the faults below spoil this one answer and not the stored rows.
    FakeRows snapshot = rows_of(user);
    std::string owner = user;
    if (how == BadSnapshot::SevenRows) snapshot.pop_back();
    if (how == BadSnapshot::OtherOwner) owner = "someone-else";
    // Row 4 is allow_group_reminders and column 2 its value, normally "0" or "1".
    if (how == BadSnapshot::FlagNotBinary) snapshot[4][2] = "yes";
    if (how == BadSnapshot::EmptyZone) snapshot[2][2] = "";
    // Taken after the fault: SevenRows reports "7", in agreement with the rows it sends.
    const std::string count = std::to_string(snapshot.size());
    FakeEnvelope reply = FakeEnvelope::success(op, {owner, count}, std::move(snapshot));
    reply.p2 = "200000";
    return reply;
  }

  HttpReply handle(const std::string& op, const HttpRequestRecord& record) {
    auto request = FakeEnvelope::from_json(record.body);
    std::lock_guard lock(mutex);
    // A dropped request is still applied; the connection closes after it.
    if (drop_ops.erase(op) > 0) server->clear_behaviour(op);
    if (!request) return HttpReply::json("not an envelope", 400);
    // Logged before the failure and session checks, so requests() also returns refused requests.
    log.emplace_back(op, *request);
    if (auto code = fail_codes.find(op); code != fail_codes.end()) {
      // Copied first, because erase() destroys the string `code` points to.
      const std::string failure = code->second;
      fail_codes.erase(code);
      // Only the session code changes the HTTP status; other failures travel in the envelope with
      // a 200.
      return reply_of(FakeEnvelope::failure(op, failure), failure == "200003" ? 401 : 200);
    }
    // When `accepts` is set it decides alone, and sign_in() has no effect.
    const bool signed_in = accepts ? accepts(request->p1, request->p2) : sessions.count({request->p1, request->p2}) > 0;
    if (!signed_in) return reply_of(FakeEnvelope::failure(op, "200003"), 401);
    // Reached only past the failure and session checks, so a request refused there leaves the bad
    // snapshot armed for the next.
    std::optional<BadSnapshot> how;
    if (auto found = bad.find(op); found != bad.end()) {
      how = found->second;
      bad.erase(found);
    }
    if (op == kBatchSetMySettings) {
      if (request->p4.empty() || request->p3.size() != 1) return reply_of(FakeEnvelope::failure(op, "400001"));
      for (const auto& change : request->p4) {
        // Checked before the three columns are indexed.
        if (change.size() != 3) return reply_of(FakeEnvelope::failure(op, "400001"));
        store_value(request->p1, change[setting_column::name_space], change[setting_column::key],
                    change[setting_column::value]);
      }
    }
    // Built after the changes, so a batch set answers with the new values.
    return reply_of(snapshot_reply(op, request->p1, how));
  }
};

FakeUserSettingsService::FakeUserSettingsService()
    : m_own_server(std::make_unique<FakeServer>()), m_server(m_own_server.get()), m_state(std::make_shared<State>()) {
  route_operations();
}

// The server is borrowed and must outlive this object; m_own_server stays null.
FakeUserSettingsService::FakeUserSettingsService(FakeServer& server, SessionCheck accepts)
    : m_server(&server), m_state(std::make_shared<State>()) {
  // Set before routing, so that no request is checked against the empty session set instead.
  m_state->accepts = std::move(accepts);
  route_operations();
}

void FakeUserSettingsService::route_operations() {
  m_state->server = m_server;
  for (const std::string op : {kListMySettings, kBatchSetMySettings}) {
    // The handler shares ownership of the State, so on a borrowed server it still has valid state
    // after this object is gone.
    m_server->route_operation(op, [state = m_state, op](const HttpRequestRecord& r) { return state->handle(op, r); });
  }
}

FakeUserSettingsService::~FakeUserSettingsService() = default;

std::string FakeUserSettingsService::base_url() const { return m_server->base_url(); }
FakeServer& FakeUserSettingsService::server() { return *m_server; }

void FakeUserSettingsService::sign_in(const std::string& user_id, const std::string& token) {
  std::lock_guard lock(m_state->mutex);
  m_state->sessions.insert({user_id, token});
}

void FakeUserSettingsService::set_value(const std::string& user_id, const std::string& name_space,
                                        const std::string& key, std::string value) {
  std::lock_guard lock(m_state->mutex);
  // Takes the same path as a batch set, so a changed zone reaches the shared service too.
  m_state->store_value(user_id, name_space, key, value);
}

void FakeUserSettingsService::share_working_zone(SharedZone shared) {
  std::lock_guard lock(m_state->mutex);
  m_state->shared_zone = std::move(shared);
}

FakeRows FakeUserSettingsService::snapshot(const std::string& user_id) const {
  std::lock_guard lock(m_state->mutex);
  // May create the default rows or refresh the zone, although the method is const.
  return m_state->rows_of(user_id);
}

void FakeUserSettingsService::fail_next(const std::string& op, const std::string& code) {
  std::lock_guard lock(m_state->mutex);
  m_state->fail_codes[op] = code;
}

void FakeUserSettingsService::bad_snapshot_next(const std::string& op, BadSnapshot how) {
  std::lock_guard lock(m_state->mutex);
  m_state->bad[op] = how;
}

void FakeUserSettingsService::drop_next(const std::string& op) {
  {
    std::lock_guard lock(m_state->mutex);
    // Recorded before the server is told to drop. In the other order, a request arriving in
    // between would be dropped without clearing the behaviour, and the one after it would be
    // dropped as well.
    m_state->drop_ops.insert(op);
  }
  m_server->set_behaviour(op, {.drop_after_handler = true});
}

void FakeUserSettingsService::delay(const std::string& op, std::chrono::milliseconds wait) {
  // Not recorded in drop_ops, so handle() does not clear it after one request.
  m_server->set_behaviour(op, {.delay = wait});
}

std::vector<FakeEnvelope> FakeUserSettingsService::requests(const std::string& op) const {
  std::lock_guard lock(m_state->mutex);
  std::vector<FakeEnvelope> out;
  for (const auto& [name, envelope] : m_state->log) {
    if (name == op) out.push_back(envelope);
  }
  return out;
}

}  // namespace tavik::testing
