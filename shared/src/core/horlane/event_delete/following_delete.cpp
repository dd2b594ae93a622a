/*
 * Builds and sends the request that deletes an occurrence and those after it. The request is
 * checked and hashed into an identity before the call, so incomplete input fails without reaching
 * the service. That identity then goes both into the client and into the last request field.
 */
#include "core/horlane/event_delete/following_delete.h"

#include <charconv>

#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace {

constexpr const char* kInvalidDeletion = "Invalid recurrence deletion";

bool positive_count(std::string_view text) {
  // from_chars takes no leading plus, so "+7" loses it here; a lone "+" becomes empty and fails on
  // the next line.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A count too large for 64 bits sets error, and "0" or "000" parses but fails the last test.
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

std::string canonical_json_texts(const std::vector<std::string>& texts) {
  std::string out;
  kd_sockets::append_json_string_list(out, texts);
  return out;
}

qim::Result<std::string> following_deletion_identity(const std::string& user_id, const FollowingDeletionRequest& r) {
  if (user_id.empty() || r.calendar_id.empty() || r.series_id.empty() || r.occurrence_start.empty() ||
      !positive_count(r.series_revision)) {
    return qim::fail(kInvalidDeletion);
  }
  // The revision is hashed as written, so "7" and "+7" give different identities. Changing the
  // tag, the order or the writer would give a repeated deletion a new one.
  const std::string key = canonical_json_texts({"tavik:delete-following:v1", user_id, r.calendar_id, r.series_id,
                                                r.occurrence_start, r.series_revision});
  return kd_sockets::uuid_v8_sha256(key);
}

qim::Result<Texts> delete_recurring_following(HorlaneClient client, const FollowingDeletionRequest& r) {
  auto identity = following_deletion_identity(client.credentials.user_uuid, r);
  if (!identity) return tl::unexpected(identity.error());
  client.edit_identity = *identity;
  auto reply = horlane_call(client, "HAPI_DeleteRecurringFollowing",
                            {r.calendar_id, r.series_id, r.occurrence_start, r.series_revision, *identity}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  // A reply about another series or calendar is not taken as success.
  if (reply->p3.size() != 36 || reply->p3[0] != r.series_id || reply->p3[1] != r.calendar_id) {
    return qim::fail("Invalid Horlane following-deletion response; retry the same deletion");
  }
  return std::move(reply->p3);
}

}  // namespace qim_app_shared::core::horlane::event_delete
