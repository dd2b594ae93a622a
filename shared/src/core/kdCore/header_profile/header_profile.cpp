#include "core/kdCore/header_profile/header_profile.h"

#include <condition_variable>
#include <mutex>

#include "core/kdCore/auth_record.h"
#include "core/kdCore/eauth/account_identity_load.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;

std::string entry(const std::vector<std::string>& p3, std::size_t i) { return i < p3.size() ? p3[i] : std::string(); }

bool accepted(const std::optional<ks::RObj>& reply, const char* operation) {
  return reply && reply->req == operation && reply->p1 == "Success";
}

}  // namespace

HeaderProfile header_profile_load(const SessionSnapshot& snapshot) {
  static constexpr const char* kOperations[] = {"API_GetConfig", "API_ProfileBasic", "API_PublicIdentity",
                                                "API_ProfileSmallPic"};
  struct Joined {
    std::mutex mutex;
    std::condition_variable cv;
    std::array<std::optional<ks::RObj>, 4> replies;
    int done = 0;
  };
  auto joined = std::make_shared<Joined>();
  const auto config = ks::backend_config();
  AuthRecord record;
  record.primary_login_identifier = snapshot.primary_login_identifier;
  record.session_token = snapshot.session_token;
  record.user_uuid = snapshot.user_uuid;
  record.email = snapshot.email;
  record.identity_token = snapshot.identity_token;
  record.identity_refresh_token = snapshot.identity_refresh_token;
  record.zun_session_key = snapshot.zun_session_key;
  record.zun_identity_token = snapshot.zun_identity_token;
  for (int i = 0; i < 4; ++i) {
    ks::spawn_task([joined, config, record, snapshot, i] {
      const std::string operation = kOperations[i];
      auto reply = operation == "API_PublicIdentity" ? ks::kd_request(snapshot, ks::RObj{}, operation)
                                                     : eauth::hub_session_request(ks::RObj{}, *config, record, operation);
      std::lock_guard lock(joined->mutex);
      if (reply) joined->replies[i] = std::move(*reply);
      ++joined->done;
      joined->cv.notify_all();
    });
  }
  std::unique_lock lock(joined->mutex);
  joined->cv.wait(lock, [&] { return joined->done == 4; });
  HeaderProfile profile;
  profile.session = snapshot;
  auto& r = joined->replies;
  if (accepted(r[0], "API_GetConfig")) profile.config = std::array{entry(r[0]->p3, 1), entry(r[0]->p3, 2)};
  if (accepted(r[1], "API_ProfileBasic")) profile.profile_basic = r[1];
  profile.public_identity = r[2];
  if (accepted(r[3], "API_ProfileSmallPic")) profile.small_picture = r[3];
  return profile;
}

bool header_profile_load_start(const std::shared_ptr<HeaderProfileSlot>& slot, const SessionSnapshot& snapshot) {
  if (!snapshot.signed_in() || slot->in_flight()) return false;
  return bool(client_task::launch_task(slot, "Loading profile header...", [snapshot]() -> client_task::TaskResult<HeaderProfile> {
    return header_profile_load(snapshot);
  }));
}

bool header_profile_apply(const HeaderProfile& profile, ProfileCell& cell) {
  ProfileHeader header;
  std::optional<CachedProfile> cached;
  {
    auto guard = client_state_lock();
    auto& s = guard.session();
    const auto& mine = profile.session;
    if (s.user_uuid.empty() || s.user_uuid != mine.user_uuid || s.session_token.empty() ||
        s.sign_in_generation != mine.sign_in_generation) {
      return false;
    }
    if (profile.config) s.config_texts = *profile.config;
    if (!s.profile_reply && profile.profile_basic) s.profile_reply = profile.profile_basic;
    if (!s.profile_small_pic_reply && profile.small_picture) s.profile_small_pic_reply = profile.small_picture;
    const auto& id = profile.public_identity;
    if (id && id->req == "API_PublicIdentity" && id->p1 == "Success" && id->p3.size() == 5 &&
        id->p3[0] == s.user_uuid) {
      cached = CachedProfile{s.user_uuid, id->p3[2], id->p3[1]};
    }
    header.owner_key = s.user_uuid;
    header.credentials = {s.primary_login_identifier, s.session_token, s.user_uuid, s.email,
                          s.identity_token, s.identity_refresh_token, s.zun_session_key, s.zun_identity_token};
    header.account_text = s.user_uuid;
  }
  cell.set_header(header);
  if (cached) cell.set_cached_profile(cached);
  return true;
}

}  // namespace qim_app_shared::core::kd_core
