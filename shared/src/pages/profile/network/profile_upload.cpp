#include "pages/profile/network/profile_upload.h"

#include <charconv>
#include <cstdio>

#include "base/log.h"
#include "base/url_redaction.h"
#include "core/kdSockets/backend_config.h"
#include "core/user_profile/own_profile_service.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/url.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;

namespace {

constexpr auto kPutTimeout = std::chrono::seconds(600);

// Sends the bytes to the signed address; the error is the cause of the
// "upload failed" text, never shown whole.
qim::Result<void> put_media(const std::string& url, const std::string& bytes) {
  if (bytes.empty()) return qim::fail("media bytes empty");
  if (url.empty()) return qim::fail("signed upload URL missing");
  auto parsed = ks::parse_url(url);
  if (!parsed) return qim::fail("invalid signed upload URL: " + parsed.error().cause);
  const auto config = ks::backend_config();
  if (auto allowed = signed_upload_url_allowed(url, config ? config->base_url : std::string()); !allowed) {
    return allowed;
  }
  auto services = ks::runtime_services();
  if (!services || !services->network) return qim::fail("QIM runtime network service is unavailable");
  ks::HttpExchange put;
  put.method = "PUT";
  put.url = url;
  put.headers = {{"Content-Type", "application/octet-stream"}};
  put.body = bytes;
  put.timeout = kPutTimeout;
  auto reply = services->network->post(put);
  if (!reply) return qim::fail("media PUT failed for " + qim::redact_url(url));
  if (reply->status < 200 || reply->status > 299) {
    return qim::fail("media PUT returned HTTP " + std::to_string(reply->status));
  }
  return {};
}

}  // namespace

const char* profile_image_kind_log_name(ProfileImageKind kind) {
  return kind == ProfileImageKind::Picture ? "Avatar" : "Banner";
}

std::string anchor_log_text(BannerAnchor anchor) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.4f,%.4f)", double(anchor[0]), double(anchor[1]));
  return buffer;
}

qim::Result<void> signed_upload_url_allowed(const std::string& url, const std::string& service_base) {
  auto parsed = ks::parse_url(url);
  if (!parsed) return qim::fail("invalid signed upload URL: " + parsed.error().cause);
  if (parsed->scheme == "https") return {};
  auto base = ks::parse_url(service_base);
  if (parsed->scheme == "http" && parsed->is_loopback() && base && base->is_loopback()) return {};
  return qim::fail("signed upload URL must use https");
}

ProfileTaskResult profile_upload_picture(const PictureUploadRequest& request) {
  const std::string op = core::user_profile::user_profile_upload_log_name(request.kind);
  const std::string owner = request.session.user_uuid;
  qim::log::info(kProfileLogTarget, "profile: upload_profile_image request api=" + op +
                                        " bytes=" + std::to_string(request.bytes.size()) +
                                        " anchor=" + anchor_log_text(request.anchor));
  auto address = core::user_profile::user_profile_upload_address(request.session, request.kind, request.anchor);
  if (!address) return {owner, Failed{{}, std::move(address.error())}};
  const std::string& url = *address;
  qim::log::info(kProfileLogTarget, "profile: upload_profile_image signed_url_received api=" + op +
                                        " url_present=" + (url.empty() ? "false" : "true"));
  if (auto put = put_media(url, request.bytes); !put) {
    qim::log::warn(kProfileLogTarget, "profile: upload_profile_image api=" + op + " failed: " + put.error().message);
    return {owner, Failed{{}, core::kd_sockets::ServiceError{core::kd_sockets::failure_cause(put.error().message),
                                                             std::nullopt, op + " upload failed: " + put.error().message}}};
  }
  qim::log::info(kProfileLogTarget, "profile: upload_profile_image media upload completed api=" + op);
  return {owner, ImageUploaded{request.kind}};
}

}  // namespace qim_app_shared::pages::profile
