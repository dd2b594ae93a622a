/*
 * Carries a change a user made to their own profile over to the copy others open and, for names
 * and pictures, to the contact rows. share_profile_change takes an answered request first as a
 * media upload, by its address, then as an enveloped operation, by its name, and leaves other
 * requests alone. The user's own profile in services.profile is the source: publish_profile reads
 * it afresh, so it has to be up to date before that call.
 */
#include "testing/local_services/profile_sharing.h"

#include <optional>
#include <utility>

#include "testing/local_services/local_services.h"

namespace tavik::testing {

namespace {

constexpr const char* kUploadPrefix = "/media-upload/";

// The user and kind of a picture or banner upload, from its address:
// "/media-upload/<user>/<picture|banner>/...".
std::optional<std::pair<std::string, bool>> upload_target(const std::string& path) {
  if (path.rfind(kUploadPrefix, 0) != 0) return std::nullopt;
  const std::string rest = path.substr(std::string(kUploadPrefix).size());
  const auto slash = rest.find('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  // For "/media-upload/u1/banner/x" rest is "u1/banner/x" with slashes at 2 and 9, so the 6
  // characters from 3 give "banner". With no second slash the length is huge and substr stops at
  // the end of the string.
  const std::string kind = rest.substr(slash + 1, rest.find('/', slash + 1) - slash - 1);
  if (kind != "picture" && kind != "banner") return std::nullopt;
  return std::pair{rest.substr(0, slash), kind == "banner"};
}

}  // namespace

void publish_profile(LocalServices& services, const std::string& user_uuid) {
  const FakeOwnProfile own = services.profile->profile(user_uuid);
  FakePeer peer;
  peer.display_name = own.display_name;
  peer.headline = own.headline;
  peer.public_email = own.public_email;
  peer.telephone = own.telephone;
  peer.website = own.website;
  peer.description = own.description;
  peer.picture = own.picture;
  peer.banner = own.banner;
  peer.anchor_x = own.banner_anchor_x;
  peer.anchor_y = own.banner_anchor_y;
  services.peers->set_peer(user_uuid, std::move(peer));
}

void share_profile_change(LocalServices& services, const HttpRequestRecord& request, const HttpReply& reply) {
  if (reply.status >= 300) return;
  if (auto upload = upload_target(request.path); upload && request.method == "PUT") {
    const auto& [user, banner] = *upload;
    publish_profile(services, user);
    // Contact rows take the picture only; a new banner goes no further than the published profile.
    if (!banner) services.relationships->change_person(user, {.picture = services.profile->profile(user).picture});
    return;
  }
  const auto sent = FakeEnvelope::from_json(request.body);
  const auto answer = FakeEnvelope::from_json(reply.body);
  // A status below 300 can still carry a refusal, so the answer's own p1 has to agree.
  if (!sent || !answer || answer->p1 != "Success") return;
  const std::string& op = sent->req;
  if (op == "EAAPI_UpdateDisplayName" || op == "EAAPI_CompletePublicIdentity") {
    // The confirmed public identity: user, handle, display name.
    if (answer->p3.size() < 3 || answer->p3[0].empty()) return;
    const std::string& user = answer->p3[0];
    FakeOwnProfile own = services.profile->profile(user);
    own.handle = answer->p3[1];
    own.display_name = answer->p3[2];
    // Stored before publishing, because publish_profile reads the profile from the service again
    // and would otherwise copy the old name.
    services.profile->set_profile(user, std::move(own));
    publish_profile(services, user);
    services.relationships->change_person(user, {.name = answer->p3[2]});
  } else if (op == "API_ProfileBasicEdit" || op == "API_ProfileBioEdit" || op == "API_ProfileBannerDelete") {
    publish_profile(services, sent->p1);
  } else if (op == "API_ProfilePicDelete") {
    publish_profile(services, sent->p1);
    services.relationships->change_person(sent->p1, {.picture = std::string()});
  }
}

}  // namespace tavik::testing
