#include "core/user_profile/own_profile_replies.h"

#include <charconv>
#include <cmath>

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::user_profile {

namespace ks = kd_sockets;

namespace {

constexpr const char* kBasicAnswer = "API_ProfileBasic";
constexpr const char* kSmallPictureAnswer = "API_ProfileSmallPic";

// A row of the tokens that come with a picture: the token, then the name of
// the header that carries it.
namespace token_column {
inline constexpr std::size_t token = 0;
inline constexpr std::size_t header = 1;
}  // namespace token_column

// The public texts' places in a whole or basic answer.
namespace basic_column {
inline constexpr std::size_t handle = 0, display_name = 1, name_detail = 2, headline = 3, public_email = 4,
                             telephone = 5, website = 6, extra_text = 9;
inline constexpr std::size_t count = 10;
}  // namespace basic_column

std::string header_or_default(const Texts& list, std::size_t i) {
  if (i < list.size() && !ks::is_blank(list[i])) return list[i];
  return kDefaultTokenHeader;
}

std::string raw_entry(const Texts& list, std::size_t i) { return i < list.size() ? list[i] : std::string(); }

// Entry `i`, empty when absent or the absent-text mark "|#|".
std::string reply_text(const Texts& list, std::size_t i) {
  if (i >= list.size() || list[i] == "|#|") return {};
  return list[i];
}

// [url, token, header]: none when the url is blank.
std::optional<ProfileImageSource> image_source_from_list(const Texts& list) {
  if (list.empty() || ks::is_blank(list[0])) return std::nullopt;
  return ProfileImageSource{std::string(qim::trim_unicode_space(list[0])), raw_entry(list, 1), header_or_default(list, 2)};
}

OwnProfileTexts texts_of(const Texts& list) {
  namespace c = basic_column;
  return {reply_text(list, c::display_name), reply_text(list, c::headline), reply_text(list, c::public_email),
          reply_text(list, c::telephone),    reply_text(list, c::website),  reply_text(list, c::extra_text)};
}

}  // namespace

float anchor_value(const Texts& list, std::size_t i) {
  if (i >= list.size()) return 0.5f;
  std::string_view text = qim::trim_unicode_space(list[i]);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.5f;
  return value;
}

BannerAnchor banner_anchor_from_list(const Texts& list) {
  if (list.empty()) return kCentreAnchor;
  return {anchor_value(list, 0), anchor_value(list, 1)};
}

OwnProfile own_profile_decode(const ks::RObj& all) {
  // p4: the picture's row, the banner's row (its anchor at 3 and 4), an
  // unused row, then the description's.
  OwnProfile profile;
  profile.texts = texts_of(all.p3);
  if (all.p4.size() > 3) profile.description = reply_text(all.p4[3], 0);
  profile.basic_answer.req = kBasicAnswer;
  profile.basic_answer.p1 = languages::ui_text(::texts::common::success);
  profile.basic_answer.p3 = all.p3;
  if (!all.p4.empty()) profile.picture = image_source_from_list(all.p4[0]);
  if (all.p4.size() > 1) {
    const Texts& banner = all.p4[1];
    profile.banner = image_source_from_list(banner);
    profile.banner_anchor = {anchor_value(banner, 3), anchor_value(banner, 4)};
  }
  return profile;
}

std::optional<OwnProfileTexts> basic_answer_texts(const ks::RObj& basic) {
  if (basic.req != kBasicAnswer) return std::nullopt;
  return texts_of(basic.p3);
}

void basic_answer_apply_identity(ks::RObj& basic, const std::string& handle, const std::string& display_name) {
  namespace c = basic_column;
  auto& texts = basic.p3;
  if (texts.size() <= c::name_detail) return;
  const std::string shown_handle = handle.empty() ? std::string() : "@" + handle;
  texts[c::handle] = shown_handle;
  if (!display_name.empty()) {
    texts[c::display_name] = display_name;
  } else if (!shown_handle.empty()) {
    texts[c::display_name] = shown_handle;
  }
  texts[c::name_detail].clear();
}

void basic_answer_apply_texts(ks::RObj& basic, const OwnProfileTexts& saved) {
  namespace c = basic_column;
  auto& texts = basic.p3;
  if (texts.size() < c::count) return;
  texts[c::headline] = saved.headline;
  texts[c::public_email] = saved.public_email;
  texts[c::telephone] = saved.telephone;
  texts[c::website] = saved.website;
  texts[c::extra_text] = saved.extra_text;
}

std::optional<ProfileImageSource> picture_source_decode(const ks::RObj& reply) {
  // p3: token, header, address.
  if (reply.p1 != "Success" || reply.p3.size() < 3 || ks::is_blank(reply.p3[2])) return std::nullopt;
  return ProfileImageSource{std::string(qim::trim_unicode_space(reply.p3[2])), reply.p3[0], header_or_default(reply.p3, 1)};
}

std::optional<BannerImage> banner_source_decode(const ks::RObj& reply) {
  // p3: anchor x, anchor y, address; the first row: token, header.
  if (reply.p1 != "Success" || reply.p3.size() < 3 || ks::is_blank(reply.p3[2])) return std::nullopt;
  const Texts token_row = reply.p4.empty() ? Texts{} : reply.p4[0];
  ProfileImageSource source{std::string(qim::trim_unicode_space(reply.p3[2])), raw_entry(token_row, token_column::token),
                            header_or_default(token_row, token_column::header)};
  return BannerImage{std::move(source), BannerAnchor{anchor_value(reply.p3, 0), anchor_value(reply.p3, 1)}};
}

std::optional<ProfileImageSource> small_picture_source(const ks::RObj& answer) {
  if (answer.req != kSmallPictureAnswer) return std::nullopt;
  return picture_source_decode(answer);
}

std::optional<ProfileImageSource> image_source_from_push(const ks::RObj& push, ProfileImageKind kind) {
  // The address in p2; token and header in the first row, or for a picture
  // in p3 when the row is missing.
  if (ks::is_blank(push.p2)) return std::nullopt;
  ProfileImageSource source;
  source.url = std::string(qim::trim_unicode_space(push.p2));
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

std::optional<ProfileMediaPush> profile_media_push_decode(const ks::RObj& push) {
  if (push.p1 != "Success") return std::nullopt;
  if (push.req == "SAPI_ProfilePicEdit") {
    return ProfileMediaPush{ProfileImageKind::Picture, false, image_source_from_push(push, ProfileImageKind::Picture),
                            kCentreAnchor};
  }
  if (push.req == "SAPI_ProfileBannerEdit") {
    return ProfileMediaPush{ProfileImageKind::Banner, false, image_source_from_push(push, ProfileImageKind::Banner),
                            banner_anchor_from_list(push.p3)};
  }
  if (push.req == "SAPI_ProfilePicDelete") return ProfileMediaPush{ProfileImageKind::Picture, true, {}, kCentreAnchor};
  if (push.req == "SAPI_ProfileBannerDelete") return ProfileMediaPush{ProfileImageKind::Banner, true, {}, kCentreAnchor};
  return std::nullopt;
}

std::optional<ProfileImageSource> small_picture_source_from_push(const ks::RObj& push) {
  // The address in p2; token and header in p3.
  if (ks::is_blank(push.p2)) return std::nullopt;
  return ProfileImageSource{std::string(qim::trim_unicode_space(push.p2)), raw_entry(push.p3, 0), header_or_default(push.p3, 1)};
}

ks::RObj small_picture_answer(const ProfileImageSource& source) {
  ks::RObj answer;
  answer.req = kSmallPictureAnswer;
  answer.p1 = languages::ui_text(::texts::common::success);
  answer.p2 = "200000";
  answer.p3 = {source.token, source.token_header, source.url};
  return answer;
}

std::optional<ks::RObj> small_picture_reply_from_push(const ks::RObj& push) {
  auto source = small_picture_source_from_push(push);
  if (!source) return std::nullopt;
  return small_picture_answer(*source);
}

}  // namespace qim_app_shared::core::user_profile
