#include "pages/peer_profile/peer_profile_record.h"

#include <charconv>
#include <cmath>

#include "core/kdSockets/text_util.h"

namespace qim_app_shared::pages::peer_profile {

namespace ks = core::kd_sockets;

namespace {

// A text the reply gives: present, not empty and not the absent mark.
std::optional<std::string> given(const Texts& p3, std::size_t i) {
  if (i >= p3.size() || p3[i].empty() || p3[i] == "|#|") return std::nullopt;
  return p3[i];
}

std::string given_or(const Texts& p3, std::size_t i, std::string fallback) {
  auto text = given(p3, i);
  return text ? *text : std::move(fallback);
}

}  // namespace

std::optional<ProfileImageSource> image_source_from_reply(const Texts& p3, std::size_t url_at, std::size_t token_at) {
  if (url_at >= p3.size()) return std::nullopt;
  const std::string url(ks::trim_unicode(p3[url_at]));
  if (url.empty()) return std::nullopt;
  return ProfileImageSource{url, token_at < p3.size() ? p3[token_at] : std::string(), profile::kDefaultTokenHeader};
}

float peer_anchor_value(const Texts& p3, std::size_t i) {
  if (i >= p3.size()) return 0.5f;
  const std::string_view text = ks::trim_ascii(p3[i]);
  float value = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return 0.5f;
  if (value > 1.0f) value /= 100.0f;
  if (std::isnan(value)) return value;
  return std::clamp(value, 0.0f, 1.0f);
}

PeerProfile peer_profile_from_reply(const ks::RObj& reply, const PeerProfileRequest& request) {
  const Texts& p3 = reply.p3;
  PeerProfile p;
  p.request = request;
  const std::string fallback_name(ks::trim_unicode(request[1]));
  p.display_name = given_or(p3, 1, fallback_name.empty() ? request[0] : fallback_name);
  p.headline = given_or(p3, 3, std::string(ks::trim_unicode(request[2])));
  p.public_email = given_or(p3, 4, {});
  p.telephone = given_or(p3, 5, {});
  p.website = given_or(p3, 6, {});
  p.description = given_or(p3, 8, {});
  p.picture_source = image_source_from_reply(p3, 10, 11);
  p.banner_source = image_source_from_reply(p3, 12, 13);
  p.banner_anchor = {peer_anchor_value(p3, 14), peer_anchor_value(p3, 15)};
  return p;
}

}  // namespace qim_app_shared::pages::peer_profile
