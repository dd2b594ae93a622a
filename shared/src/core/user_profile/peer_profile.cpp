#include "core/user_profile/peer_profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/unicode_space.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::user_profile {

namespace ks = kd_sockets;

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kPeerProfile = "API_PeerProfile";

// A text the reply gives: present, not empty and not the absent mark.
std::optional<std::string> given(const Texts& texts, std::size_t i) {
  if (i >= texts.size() || texts[i].empty() || texts[i] == "|#|") return std::nullopt;
  return texts[i];
}

// The source at `url_at` and `token_at`; none when the address is missing or blank.
std::optional<ProfileImageSource> image_source(const Texts& texts, std::size_t url_at, std::size_t token_at) {
  if (url_at >= texts.size()) return std::nullopt;
  const std::string url(qim::trim_unicode_space(texts[url_at]));
  if (url.empty()) return std::nullopt;
  return ProfileImageSource{url, token_at < texts.size() ? texts[token_at] : std::string(), kDefaultTokenHeader};
}

}  // namespace

float peer_anchor_value(const Texts& texts, std::size_t i) {
  if (i >= texts.size()) return 0.5f;
  const std::string_view text = ks::trim_ascii(texts[i]);
  float value = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return 0.5f;
  if (value > 1.0f) value /= 100.0f;
  if (std::isnan(value)) return value;
  return std::clamp(value, 0.0f, 1.0f);
}

PeerProfileData peer_profile_decode(const ks::RObj& reply) {
  const Texts& p3 = reply.p3;
  PeerProfileData p;
  p.display_name = given(p3, 1);
  p.headline = given(p3, 3);
  p.public_email = given(p3, 4);
  p.telephone = given(p3, 5);
  p.website = given(p3, 6);
  p.description = given(p3, 8);
  p.picture = image_source(p3, 10, 11);
  p.banner = image_source(p3, 12, 13);
  p.banner_anchor = {peer_anchor_value(p3, 14), peer_anchor_value(p3, 15)};
  return p;
}

ks::ServiceResult<PeerProfileData> user_profile_peer(const kd_core::SessionSnapshot& session,
                                                     const std::string& user_id) {
  ks::RObj envelope;
  envelope.p3 = {user_id};
  auto reply = ks::kd_request(session, std::move(envelope), kPeerProfile);
  if (!reply) return tl::unexpected(ks::service_error(reply.error()));
  if (reply->req != kPeerProfile || reply->p1 != "Success") return tl::unexpected(ks::service_refusal(*reply, kPeerProfile));
  return peer_profile_decode(*reply);
}

}  // namespace qim_app_shared::core::user_profile
