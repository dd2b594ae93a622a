/*
 * Turns a feedback request into JSON text and back, and writes, reads and removes that text in the
 * runtime services' storage under one key per user uuid. A table of key names and a matching array
 * of member pointers drive both directions, so their orders must agree. The storage functions
 * fetch the services anew on each call and report absent services or storage the same way as a
 * failed operation.
 */
#include "shell/dialogs/about/feedback/pending_feedback.h"

#include <array>

#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::about::feedback {
namespace {

using nlohmann::json;

// Same order as fields(): index i here names the member at index i there. The array form depends
// on it too, so element 0 is the kind and element 5 the uuid.
constexpr std::array<const char*, 6> kKeys = {"kind",           "title",           "description",
                                              "client_version", "client_platform", "request_uuid"};

// The pointers lead into r, so they are good only while r lives and stays in place.
std::array<std::string*, 6> fields(FeedbackRequest& r) {
  return {&r.kind, &r.title, &r.description, &r.client_version, &r.client_platform, &r.request_uuid};
}

std::string storage_message() {
  return std::string(
      languages::translate(languages::frame_language(), texts::feedback::could_not_access_local));
}

std::string key_of(const std::string& user_uuid) { return std::string(kPendingFeedbackKeyPrefix) + user_uuid; }

}  // namespace

std::string pending_feedback_to_json(const FeedbackRequest& request) {
  // fields() hands out writable pointers and so cannot take the const request.
  FeedbackRequest copy = request;
  const auto values = fields(copy);
  std::string out = "{";
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (i) out += ',';
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw on them.
    out += json(kKeys[i]).dump() + ":" + json(*values[i]).dump(-1, ' ', false, json::error_handler_t::replace);
  }
  return out + "}";
}

std::optional<FeedbackRequest> pending_feedback_from_json(std::string_view text) {
  // The reader keeps the last of repeated keys; a repeat makes the text unreadable.
  bool repeated = false;
  std::array<int, 6> seen{};
  const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    // Keys of the outermost object arrive at depth 1, so a "kind" nested inside some extra value
    // is not counted.
    if (event == json::parse_event_t::key && depth == 1) {
      for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (parsed == kKeys[i] && ++seen[i] > 1) repeated = true;
      }
    }
    return true;
  };
  const json value = core::kd_sockets::parse_outside_json(text, watch);
  if (value.is_discarded() || repeated) return std::nullopt;
  FeedbackRequest request;
  const auto out = fields(request);
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const json* field = nullptr;
    if (value.is_object()) {
      auto found = value.find(kKeys[i]);
      if (found != value.end()) field = &*found;
    } else if (value.is_array() && value.size() == kKeys.size()) {
      // An array carries no names, so position alone picks the member and the size must match
      // exactly.
      field = &value[i];
    }
    // Only the type is checked here; empty or overlong strings pass and are left to the caller to
    // judge.
    if (!field || !field->is_string()) return std::nullopt;
    *out[i] = field->get<std::string>();
  }
  return request;
}

tl::expected<void, std::string> store_pending_feedback(const std::string& user_uuid, const FeedbackRequest& request) {
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return tl::unexpected(storage_message());
  if (!services->storage->write(key_of(user_uuid), pending_feedback_to_json(request))) {
    return tl::unexpected(storage_message());
  }
  return {};
}

PendingRead load_pending_feedback(const std::string& user_uuid) {
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return tl::unexpected(PendingReadFailure::Storage);
  auto stored = services->storage->read(key_of(user_uuid));
  if (!stored) return tl::unexpected(PendingReadFailure::Storage);
  // Storage answered but holds nothing for this user: a success with an empty optional, distinct
  // from both failures.
  if (!*stored) return std::optional<FeedbackRequest>{};
  auto request = pending_feedback_from_json(**stored);
  // The unreadable text stays in storage; removing it is up to the caller.
  if (!request) return tl::unexpected(PendingReadFailure::Unreadable);
  return request;
}

tl::expected<void, std::string> remove_pending_feedback(const std::string& user_uuid) {
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return tl::unexpected(storage_message());
  if (!services->storage->remove(key_of(user_uuid))) return tl::unexpected(storage_message());
  return {};
}

}  // namespace qim_app_shared::shell::dialogs::about::feedback
