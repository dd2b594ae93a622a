#include "core/usersettings/client/user_settings_client.h"

#include <thread>

#include "base/utf8.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/transport.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::usersettings::client {
namespace {

namespace ks = kd_sockets;
using ks::RObj;

constexpr const char* kBatchSet = "HOAPI_UserSettings_BatchSetMySettings";

struct Expected {
  const char* name_space;
  const char* key;
  bool (*accepts)(const std::string&);
};

bool locale_ok(const std::string& v) {
  return qim::utf8::is_valid(v) && qim::utf8::char_count(v) <= 16;
}
bool theme_ok(const std::string& v) { return v == "system" || v == "dark" || v == "light"; }
bool non_empty(const std::string& v) { return !v.empty(); }
bool flag_ok(const std::string& v) { return v == "0" || v == "1"; }
bool none_ok(const std::string& v) { return v == "none"; }
bool zero_ok(const std::string& v) { return v == "0"; }

constexpr std::array<Expected, 8> kRows = {{
    {"tavik", "preferred_locale", locale_ok},
    {"tavik", "theme_mode", theme_ok},
    {"horlane", "working_time_zone", non_empty},
    {"horlane", "allow_contact_calendar_direct_share", flag_ok},
    {"horlane", "allow_group_reminders", flag_ok},
    {"messaging", "allow_messages", none_ok},
    {"messaging", "message_notifications", zero_ok},
    {"messaging", "read_receipts", zero_ok},
}};

}  // namespace

void sleep_for(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void user_settings_end_session(const std::string& user_uuid, const std::string& session_token) {
  auto guard = kd_core::client_state_lock();
  auto& s = guard.session();
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty()) return;
  if (s.user_uuid != user_uuid || s.session_token != session_token) return;
  kd_core::client_sign_out_local(s);
}

qim::Result<RObj> user_settings_call(std::vector<std::string> p3, ks::TextTable p4,
                                     const UserSettingsClient& client,
                                     const std::string& operation) {
  const auto& snap = client.snapshot;
  if (!snap.signed_in()) return qim::fail("User settings client is not authenticated");
  RObj request;
  request.req = operation;
  request.p1 = snap.user_uuid;
  request.p2 = snap.session_token;
  request.p3 = std::move(p3);
  request.p4 = std::move(p4);
  auto url = ks::kd_build_url(client.config->base_url, operation);
  if (!url) return tl::unexpected(url.error());
  auto body = ks::robj_encode(request);
  if (!body) return qim::fail("failed to encode RObj to JSON", std::nullopt, body.error().message);
  auto reply = ks::kd_post(*client.config, *url, *body);
  // A batch set goes out once more only when nothing at all came back; an
  // answer that broke off means the service got it, and may have applied it.
  if (!reply && reply.error().answer == qim::AnswerArrived::No && operation == kBatchSet) {
    client.wait_before_retry(std::chrono::milliseconds(250));
    reply = ks::kd_post(*client.config, *url, *body);
  }
  if (!reply) return tl::unexpected(reply.error());
  const std::string http_text = operation + " HTTP " + std::to_string(reply->status);
  if (reply->status >= 400) {
    auto decoded = ks::robj_decode(reply->body);
    if (!decoded) return qim::fail(http_text);
    ks::note_update_required(*decoded);
    if (ks::robj_is_session_invalid(*decoded)) user_settings_end_session(request.p1, request.p2);
    return qim::fail(ks::robj_failure_text(*decoded, http_text));
  }
  auto decoded = ks::robj_decode(reply->body);
  if (!decoded) {
    return qim::fail("failed to decode " + operation + " response JSON", std::nullopt,
                     decoded.error().cause);
  }
  ks::note_update_required(*decoded);
  if (ks::robj_is_session_invalid(*decoded)) user_settings_end_session(request.p1, request.p2);
  if (decoded->req == operation && decoded->p1 == "Success" && decoded->p2 == "200000") {
    return decoded;
  }
  return qim::fail(ks::robj_failure_text(*decoded, operation + " failed"));
}

qim::Result<UserSettingsSnapshot> user_settings_parse_snapshot(RObj reply,
                                                               const std::string& owner) {
  if (reply.p3.size() != 2 || reply.p3[0] != owner || reply.p3[1] != "8" ||
      reply.p4.size() != 8 || !reply.p5.empty() || !reply.p6.empty()) {
    return qim::fail("User settings response has an invalid snapshot header");
  }
  UserSettingsSnapshot snapshot;
  snapshot.owner = reply.p3[0];
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    auto& row = reply.p4[i];
    if (row.size() != 3 || row[setting_column::name_space] != kRows[i].name_space ||
        row[setting_column::key] != kRows[i].key) {
      return qim::fail("User settings response has an invalid row at index " + std::to_string(i));
    }
    if (!kRows[i].accepts(row[setting_column::value])) {
      return qim::fail("User settings response has an invalid value at index " + std::to_string(i));
    }
    snapshot.rows[i] = {std::move(row[setting_column::name_space]), std::move(row[setting_column::key]),
                        std::move(row[setting_column::value])};
  }
  return snapshot;
}

qim::Result<CalendarUserSettings> user_settings_calendar_values(const UserSettingsSnapshot& s) {
  auto find = [&](const char* key) -> const UserSettingRow* {
    for (const auto& row : s.rows) {
      if (row.name_space == "horlane" && row.key == key) return &row;
    }
    return nullptr;
  };
  CalendarUserSettings out;
  for (const char* key : {"working_time_zone", "allow_contact_calendar_direct_share",
                          "allow_group_reminders"}) {
    if (!find(key)) return qim::fail(std::string("Missing Horlane setting: ") + key);
  }
  out.working_time_zone = find("working_time_zone")->value;
  out.allow_contact_calendar_direct_share = find("allow_contact_calendar_direct_share")->value == "1";
  out.allow_group_reminders = find("allow_group_reminders")->value == "1";
  return out;
}

namespace {

UserSettingRow calendar_flag_row(const std::string& key, bool flag) { return {"horlane", key, flag ? "1" : "0"}; }

}  // namespace

std::vector<UserSettingRow> calendar_setting_changes(const CalendarUserSettings& requested,
                                                     const CalendarUserSettings& loaded) {
  std::vector<UserSettingRow> rows;
  if (requested.working_time_zone != loaded.working_time_zone) {
    rows.push_back({"horlane", "working_time_zone", requested.working_time_zone});
  }
  if (requested.allow_contact_calendar_direct_share != loaded.allow_contact_calendar_direct_share) {
    rows.push_back(
        calendar_flag_row("allow_contact_calendar_direct_share", requested.allow_contact_calendar_direct_share));
  }
  if (requested.allow_group_reminders != loaded.allow_group_reminders) {
    rows.push_back(calendar_flag_row("allow_group_reminders", requested.allow_group_reminders));
  }
  return rows;
}

qim::Result<CalendarUserSettings> user_settings_batch_set(const std::vector<UserSettingRow>& settings,
                                                          const UserSettingsClient& client) {
  if (settings.empty()) return qim::fail("at least one user setting is required");
  ks::TextTable rows;
  rows.reserve(settings.size());
  for (const auto& s : settings) rows.push_back({s.name_space, s.key, s.value});
  auto reply = user_settings_call({ks::uuid_v7()}, std::move(rows), client, kBatchSet);
  if (!reply) return tl::unexpected(reply.error());
  // The reply is the settings as stored after the write: used directly, with
  // no second load.
  auto parsed = user_settings_parse_snapshot(std::move(*reply), client.snapshot.user_uuid);
  if (!parsed) return tl::unexpected(parsed.error());
  return user_settings_calendar_values(*parsed);
}

void user_settings_list(std::shared_ptr<CalendarSettingsSlot> slot, std::uint64_t slot_generation,
                        kd_core::SessionSnapshot snapshot) {
  UserSettingsClient client{snapshot, ks::backend_config()};
  auto outcome = [&]() -> qim::Result<CalendarUserSettings> {
    auto reply = user_settings_call({}, {}, client, "HOAPI_UserSettings_ListMySettings");
    if (!reply) return tl::unexpected(reply.error());
    auto parsed = user_settings_parse_snapshot(std::move(*reply), snapshot.user_uuid);
    if (!parsed) return tl::unexpected(parsed.error());
    return user_settings_calendar_values(*parsed);
  }();
  if (outcome) {
    slot->finish(slot_generation, std::move(*outcome));
  } else {
    slot->finish(slot_generation, tl::unexpected(outcome.error().message));
  }
}

}  // namespace qim_app_shared::core::usersettings::client
