#include "pages/profile/profile_replies.h"

#include <charconv>
#include <cmath>

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;

namespace {

// A row of the tokens that come with a picture: the token, then the name of
// the header that carries it.
namespace token_column {
inline constexpr std::size_t token = 0;
inline constexpr std::size_t header = 1;
}  // namespace token_column

std::string header_or_default(const Texts& list, std::size_t i) {
  if (i < list.size() && !ks::is_blank(list[i])) return list[i];
  return kDefaultTokenHeader;
}

std::string raw_entry(const Texts& list, std::size_t i) { return i < list.size() ? list[i] : std::string(); }

}  // namespace

std::string reply_text(const Texts& list, std::size_t i) {
  if (i >= list.size() || list[i] == "|#|") return {};
  return list[i];
}

float anchor_value(const Texts& list, std::size_t i) {
  if (i >= list.size()) return 0.5f;
  std::string_view text = ks::trim_unicode(list[i]);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.5f;
  return value;
}

std::optional<ProfileImageSource> image_source_from_list(const Texts& list) {
  if (list.empty() || ks::is_blank(list[0])) return std::nullopt;
  return ProfileImageSource{std::string(ks::trim_unicode(list[0])), raw_entry(list, 1), header_or_default(list, 2)};
}

BannerAnchor banner_anchor_from_list(const Texts& list) {
  if (list.empty()) return kCentreAnchor;
  return {anchor_value(list, 0), anchor_value(list, 1)};
}

LoadedProfile loaded_profile_from_all(const RObj& reply) {
  LoadedProfile profile;
  const Texts& p3 = reply.p3;
  auto& rows = profile.rows;
  rows.display_name = reply_text(p3, 1);
  rows.headline = reply_text(p3, 3);
  rows.public_email = reply_text(p3, 4);
  rows.telephone = reply_text(p3, 5);
  rows.website = reply_text(p3, 6);
  rows.extra_text = reply_text(p3, 9);
  if (reply.p4.size() > 3) rows.description = reply_text(reply.p4[3], 0);
  RObj basic;
  basic.req = "API_ProfileBasic";
  basic.p1 = languages::ui_text(texts::common::success);
  basic.p3 = p3;
  profile.basic_reply = std::move(basic);
  if (!reply.p4.empty()) profile.picture_source = image_source_from_list(reply.p4[0]);
  if (reply.p4.size() > 1) {
    const Texts& banner = reply.p4[1];
    profile.banner_source = image_source_from_list(banner);
    profile.banner_anchor = {anchor_value(banner, 3), anchor_value(banner, 4)};
  }
  return profile;
}

void loaded_profile_apply_identity(LoadedProfile& profile, const PublicIdentity& identity) {
  profile.rows.display_name = identity.display_name;
  profile.rows.chosen_handle.reset();
  if (profile.basic_reply && profile.basic_reply->p3.size() > 2) {
    auto& p3 = profile.basic_reply->p3;
    const std::string handle = identity.handle.empty() ? std::string() : "@" + identity.handle;
    p3[0] = handle;
    if (!identity.display_name.empty()) {
      p3[1] = identity.display_name;
    } else if (!handle.empty()) {
      p3[1] = handle;
    }
    p3[2].clear();
  }
  profile.rows.public_identity = identity;
}

std::optional<ProfileImageSource> picture_source_from_reply(const RObj& reply) {
  if (reply.p1 != "Success" || reply.p3.size() < 3 || ks::is_blank(reply.p3[2])) return std::nullopt;
  return ProfileImageSource{std::string(ks::trim_unicode(reply.p3[2])), reply.p3[0], header_or_default(reply.p3, 1)};
}

std::optional<std::pair<ProfileImageSource, BannerAnchor>> banner_source_from_reply(const RObj& reply) {
  if (reply.p1 != "Success" || reply.p3.size() < 3 || ks::is_blank(reply.p3[2])) return std::nullopt;
  const Texts token_row = reply.p4.empty() ? Texts{} : reply.p4[0];
  ProfileImageSource source{std::string(ks::trim_unicode(reply.p3[2])), raw_entry(token_row, token_column::token),
                            header_or_default(token_row, token_column::header)};
  return std::pair{std::move(source), BannerAnchor{anchor_value(reply.p3, 0), anchor_value(reply.p3, 1)}};
}

std::optional<ProfileImageSource> image_source_from_push(const RObj& push, ProfileImageKind kind) {
  if (ks::is_blank(push.p2)) return std::nullopt;
  ProfileImageSource source;
  source.url = std::string(ks::trim_unicode(push.p2));
  const Texts fallback = kind == ProfileImageKind::Picture ? push.p3 : Texts{};
  const Texts none;
  const Texts& row = push.p4.empty() ? none : push.p4[0];
  if (!row.empty()) {
    source.token = row[token_column::token];
  } else if (!fallback.empty()) {
    source.token = fallback[0];
  }
  source.token_header =
      row.size() > token_column::header ? header_or_default(row, token_column::header) : header_or_default(fallback, 1);
  return source;
}

std::optional<RObj> small_picture_reply_from_push(const RObj& push) {
  if (ks::is_blank(push.p2)) return std::nullopt;
  RObj answer;
  answer.req = "API_ProfileSmallPic";
  answer.p1 = languages::ui_text(texts::common::success);
  answer.p2 = "200000";
  answer.p3 = {raw_entry(push.p3, 0), header_or_default(push.p3, 1), std::string(ks::trim_unicode(push.p2))};
  return answer;
}

}  // namespace qim_app_shared::pages::profile
