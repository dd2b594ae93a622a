#pragma once
// A loopback user-settings service for client tests, over real HTTP on
// 127.0.0.1. Each signed-in user has the eight-row settings snapshot (locale,
// theme, three calendar settings, three messaging settings); listing answers
// it, a batch set applies its rows and answers it. Faults, each for the next
// request of an operation: a service error code (200003 ends the session),
// a dropped connection, or a snapshot that breaks the rules. Requests are
// logged decoded. It listens on a port of its own, or routes on another
// service's server and takes that service's sessions. The working time zone
// can be one value with another service's (the calendar service answers the
// same setting).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

inline constexpr const char* kListMySettings = "HOAPI_UserSettings_ListMySettings";
inline constexpr const char* kBatchSetMySettings = "HOAPI_UserSettings_BatchSetMySettings";

/// How a scripted bad snapshot breaks the rules.
enum class BadSnapshot { SevenRows, OtherOwner, FlagNotBinary, EmptyZone };

class FakeUserSettingsService {
 public:
  FakeUserSettingsService();
  /// Sessions are those `accepts` (user id, session token) takes.
  using SessionCheck = std::function<bool(const std::string&, const std::string&)>;
  FakeUserSettingsService(FakeServer& server, SessionCheck accepts);
  ~FakeUserSettingsService();
  FakeUserSettingsService(const FakeUserSettingsService&) = delete;
  FakeUserSettingsService& operator=(const FakeUserSettingsService&) = delete;

  std::string base_url() const;
  FakeServer& server();

  /// Accepts this user id and session token; others get "200003".
  void sign_in(const std::string& user_id, const std::string& token);
  /// Sets one stored value of `user_id` (namespace, key, value).
  void set_value(const std::string& user_id, const std::string& name_space, const std::string& key, std::string value);
  /// The user's eight rows as stored.
  FakeRows snapshot(const std::string& user_id) const;

  /// The working time zone as another service keeps it: `read` gives a
  /// user's zone there (empty when it keeps none; the value stored here
  /// stands then), `write` takes a zone a change here gave the user.
  struct SharedZone {
    std::function<std::string(const std::string& user_id)> read;
    std::function<void(const std::string& user_id, const std::string& zone)> write;
  };
  /// From now on the working time zone listed and changed is `shared`'s.
  void share_working_zone(SharedZone shared);

  /// The next request of `op` is answered "Fail" with `code`.
  void fail_next(const std::string& op, const std::string& code);
  /// The next request of `op` is answered with a broken snapshot.
  void bad_snapshot_next(const std::string& op, BadSnapshot how);
  /// The next request of `op` is applied, then its connection is closed unanswered.
  void drop_next(const std::string& op);
  /// Every request of `op` waits this long before it is answered.
  void delay(const std::string& op, std::chrono::milliseconds wait);

  /// Decoded requests of `op`, oldest first.
  std::vector<FakeEnvelope> requests(const std::string& op) const;

 private:
  struct State;
  void route_operations();

  std::unique_ptr<FakeServer> m_own_server;
  FakeServer* m_server = nullptr;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
