#pragma once
// A device of the account as the identity service records it, read leniently
// from the service's device JSON.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::kd_core {

struct DeviceRecord {
  std::string device_id;
  std::string device_install_id;
  std::string physical_device_id;
  std::string app_id;
  std::string device_label;
  std::string device_type;
  std::string device_os;
  std::string app_version;
  std::string device_state;
  std::int64_t last_seen_at_ms = 0;
  std::int64_t active_session_count = 0;

  bool operator==(const DeviceRecord&) const = default;
};

/// Only malformed JSON fails ("failed to decode EAAPI device JSON: "; the
/// input, shortened, only in the cause);
/// any other shape gives defaults for what it lacks.
qim::Result<DeviceRecord> decode_device(std::string_view text);

/// The error of a failed JSON decode: its text is `context`, the parser's
/// failure only its cause.
qim::Error decode_error_with_context(const qim::Error& parse_failure, std::string context);

/// At most `max_bytes` of `text` (cut on a character boundary), for causes.
std::string shortened_for_log(std::string_view text, std::size_t max_bytes = 64);

/// A parsed JSON value, opaque outside the readers (keeps the JSON library
/// out of this header).
class JsonDocument {
 public:
  /// Parses one value (nesting deeper than 128 levels is malformed); only
  /// white space may follow.
  static qim::Result<JsonDocument> parse(std::string_view text);
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  /// First key whose member is a string that is not blank after trimming; trimmed.
  std::string text_field(std::initializer_list<std::string_view> keys) const;
  /// First usable integer among the keys (a JSON integer in range, or a
  /// decimal text with optional sign and surrounding blanks).
  std::optional<std::int64_t> int_field(std::initializer_list<std::string_view> keys) const;
  bool is_object() const;
  /// A string member exactly as sent; empty when missing or not a string.
  std::string raw_text_member(std::string_view key) const;
  bool has_text_member(std::string_view key) const;
  /// A JSON integer member within the signed 64-bit range (no text, no fraction).
  std::optional<std::int64_t> integer_member(std::string_view key) const;
  /// A JSON boolean, or the text "true"/"false" in any ASCII case.
  std::optional<bool> bool_field(std::string_view key) const;

 private:
  struct Impl;
  explicit JsonDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

/// `JsonDocument::int_field` by its conventional name.
std::optional<std::int64_t> json_int_field(const JsonDocument& value,
                                           std::initializer_list<std::string_view> keys);

}  // namespace qim_app_shared::core::kd_core
