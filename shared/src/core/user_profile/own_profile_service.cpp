#include "core/user_profile/own_profile_service.h"

#include <charconv>

#include "base/unicode_space.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::user_profile {

namespace ks = kd_sockets;

namespace {

using ks::RObj;

constexpr const char* kAll = "API_ProfileAll";
constexpr const char* kSmallPicture = "API_ProfileSmallPic";
constexpr const char* kPicture = "API_ProfilePic";
constexpr const char* kBanner = "API_ProfileBanner";
constexpr const char* kBasic = "API_ProfileBasic";
constexpr const char* kBasicEdit = "API_ProfileBasicEdit";
constexpr const char* kBioEdit = "API_ProfileBioEdit";

bool succeeded(const RObj& reply, const char* operation) { return reply.req == operation && reply.p1 == "Success"; }

// The answer to `operation` whatever its outcome; an answer to another
// operation is unreadable.
ks::ServiceResult<RObj> answer(const kd_core::SessionSnapshot& session, const char* operation, RObj request = {}) {
  auto reply = ks::kd_request(session, std::move(request), operation);
  if (!reply) return tl::unexpected(ks::service_error(reply.error()));
  if (reply->req != operation) return tl::unexpected(ks::service_refusal(*reply, operation));
  return std::move(*reply);
}

// The success answer to `operation`.
ks::ServiceResult<RObj> success(const kd_core::SessionSnapshot& session, const char* operation, RObj request = {}) {
  auto reply = answer(session, operation, std::move(request));
  if (reply && reply->p1 != "Success") return tl::unexpected(ks::service_refusal(*reply, operation));
  return reply;
}

}  // namespace

std::string banner_anchor_text(float value) {
  char buffer[64];
  auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, done.ptr);
}

ks::ServiceResult<OwnProfile> user_profile_own(const kd_core::SessionSnapshot& session) {
  auto all = success(session, kAll);
  if (!all) return tl::unexpected(std::move(all.error()));
  return own_profile_decode(*all);
}

std::optional<KeptSmallPicture> user_profile_small_picture_answer(const kd_core::SessionSnapshot& session) {
  auto small = ks::kd_request(session, RObj{}, kSmallPicture);
  if (!small || !succeeded(*small, kSmallPicture)) return std::nullopt;
  return KeptSmallPicture(std::move(*small));
}

ks::ServiceResult<std::optional<ProfileImageSource>> user_profile_picture(const kd_core::SessionSnapshot& session) {
  auto reply = answer(session, kPicture);
  if (!reply) return tl::unexpected(std::move(reply.error()));
  return picture_source_decode(*reply);
}

ks::ServiceResult<std::optional<BannerImage>> user_profile_banner(const kd_core::SessionSnapshot& session) {
  auto reply = answer(session, kBanner);
  if (!reply) return tl::unexpected(std::move(reply.error()));
  return banner_source_decode(*reply);
}

ks::ServiceResult<void> user_profile_delete_image(const kd_core::SessionSnapshot& session, ProfileImageKind kind) {
  auto done = success(session, kind == ProfileImageKind::Picture ? "API_ProfilePicDelete" : "API_ProfileBannerDelete");
  if (!done) return tl::unexpected(std::move(done.error()));
  return {};
}

const char* user_profile_upload_log_name(ProfileImageKind kind) {
  return kind == ProfileImageKind::Picture ? "API_ProfilePicEdit" : "API_ProfileBannerEdit";
}

ks::ServiceResult<std::string> user_profile_upload_address(const kd_core::SessionSnapshot& session,
                                                           ProfileImageKind kind, BannerAnchor anchor) {
  RObj edit;
  if (kind == ProfileImageKind::Banner) edit.p3 = {banner_anchor_text(anchor[0]), banner_anchor_text(anchor[1])};
  auto reply = success(session, user_profile_upload_log_name(kind), std::move(edit));
  if (!reply) return tl::unexpected(std::move(reply.error()));
  return reply->p3.empty() ? std::string() : std::string(qim::trim_unicode_space(reply->p3[0]));
}

ks::ServiceResult<void> user_profile_save_texts(const kd_core::SessionSnapshot& session, const OwnProfileTexts& texts) {
  for (int attempt = 1;; ++attempt) {
    // The edit carries the name as the service has it: the name changes
    // only through the public identity.
    auto basic = success(session, kBasic);
    if (!basic) return tl::unexpected(std::move(basic.error()));
    if (basic->p3.size() < 10) {
      return ks::service_failure(ks::FailureCause::InvalidData, "API_ProfileBasic: fewer than ten texts");
    }
    RObj edit;
    edit.p3 = {basic->p3[1], "", texts.headline, texts.public_email, texts.telephone, texts.website, texts.extra_text};
    auto reply = ks::kd_request(session, std::move(edit), kBasicEdit);
    if (!reply) return tl::unexpected(ks::service_error(reply.error()));
    if (succeeded(*reply, kBasicEdit)) return {};
    if (attempt == 1 && reply->p2 == kStaleBasicProfileCode) continue;
    return tl::unexpected(ks::service_refusal(*reply, kBasicEdit));
  }
}

ks::ServiceResult<void> user_profile_save_description(const kd_core::SessionSnapshot& session,
                                                      const std::string& description) {
  RObj bio;
  bio.p3 = {description};
  auto done = success(session, kBioEdit, std::move(bio));
  if (!done) return tl::unexpected(std::move(done.error()));
  return {};
}

}  // namespace qim_app_shared::core::user_profile
