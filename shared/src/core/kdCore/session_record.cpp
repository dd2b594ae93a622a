/*
 * Turns the hub's session text into a SessionRecord in one pass: trim, parse, then read each field
 * by its key.
 */
#include "core/kdCore/session_record.h"

#include "base/unicode_space.h"
#include "core/kdCore/device_record.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {

std::optional<SessionRecord> parse_session_record(std::string_view text) {
  auto trimmed = qim::trim_unicode_space(text);
  if (trimmed.empty()) return std::nullopt;
  auto doc = JsonDocument::parse(trimmed);
  if (!doc) return std::nullopt;
  SessionRecord r;
  if (!doc->is_object()) return r;
  r.uuid = doc->text_field({"uuid"});
  r.auth_method_uuid = doc->text_field({"auth_method_uuid"});
  // Two keys are accepted here, so a text that names the device only as "device_uuid" can still
  // fill the field.
  r.auth_device_uuid = doc->text_field({"auth_device_uuid", "device_uuid"});
  r.session_state = doc->text_field({"session_state"});
  // For the three times, 0 stands for a value that could not be read, so callers cannot tell it
  // from a real 0.
  r.issued_at_ms = json_int_field(*doc, {"issued_at_ms"}).value_or(0);
  r.last_seen_at_ms = json_int_field(*doc, {"last_seen_at_ms"}).value_or(0);
  r.expires_at_ms = json_int_field(*doc, {"expires_at_ms"}).value_or(0);
  return r;
}

}  // namespace qim_app_shared::core::kd_core
