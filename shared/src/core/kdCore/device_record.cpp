#include "core/kdCore/device_record.h"

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/outside_json.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {

namespace ks = kd_sockets;

struct JsonDocument::Impl {
  nlohmann::json value;
};

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

qim::Result<JsonDocument> JsonDocument::parse(std::string_view text) {
  // The strict reader checks grammar, UTF-8 and depth first, so the parser
  // below never recurses deeper than the limit.
  ks::JsonReader reader(text);
  if (auto s = reader.skip_value(); !s) return tl::unexpected(s.error());
  if (auto e = reader.expect_end(); !e) return tl::unexpected(e.error());
  auto impl = std::make_unique<Impl>();
  impl->value = core::kd_sockets::parse_outside_json(text);
  if (impl->value.is_discarded()) return qim::fail("invalid JSON", std::nullopt, "parse error");
  return JsonDocument(std::move(impl));
}

std::string JsonDocument::text_field(std::initializer_list<std::string_view> keys) const {
  const auto& v = m_impl->value;
  if (!v.is_object()) return {};
  for (auto key : keys) {
    auto it = v.find(std::string(key));
    if (it == v.end() || !it->is_string()) continue;
    std::string_view trimmed = qim::trim_unicode_space(it->get_ref<const std::string&>());
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return {};
}

std::optional<std::int64_t> JsonDocument::int_field(
    std::initializer_list<std::string_view> keys) const {
  const auto& v = m_impl->value;
  if (!v.is_object()) return std::nullopt;
  for (auto key : keys) {
    auto it = v.find(std::string(key));
    if (it == v.end()) continue;
    if (it->is_string()) {
      if (auto n = ks::parse_signed_decimal(qim::trim_unicode_space(it->get_ref<const std::string&>()))) {
        return n;
      }
    } else if (it->is_number_integer() && !it->is_number_unsigned()) {
      return it->get<std::int64_t>();
    } else if (it->is_number_unsigned()) {
      auto u = it->get<std::uint64_t>();
      if (u <= std::uint64_t(INT64_MAX)) return std::int64_t(u);
    }
  }
  return std::nullopt;
}

bool JsonDocument::is_object() const { return m_impl->value.is_object(); }

bool JsonDocument::has_text_member(std::string_view key) const {
  const auto& v = m_impl->value;
  if (!v.is_object()) return false;
  auto it = v.find(std::string(key));
  return it != v.end() && it->is_string();
}

std::string JsonDocument::raw_text_member(std::string_view key) const {
  const auto& v = m_impl->value;
  if (!v.is_object()) return {};
  auto it = v.find(std::string(key));
  if (it == v.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

std::optional<std::int64_t> JsonDocument::integer_member(std::string_view key) const {
  const auto& v = m_impl->value;
  if (!v.is_object()) return std::nullopt;
  auto it = v.find(std::string(key));
  if (it == v.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    auto u = it->get<std::uint64_t>();
    if (u <= std::uint64_t(INT64_MAX)) return std::int64_t(u);
    return std::nullopt;
  }
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return std::nullopt;
}

std::optional<bool> JsonDocument::bool_field(std::string_view key) const {
  const auto& v = m_impl->value;
  if (!v.is_object()) return std::nullopt;
  auto it = v.find(std::string(key));
  if (it == v.end()) return std::nullopt;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) {
    std::string lower = ks::ascii_lower(it->get_ref<const std::string&>());
    if (lower == "true") return true;
    if (lower == "false") return false;
  }
  return std::nullopt;
}

std::optional<std::int64_t> json_int_field(const JsonDocument& value,
                                           std::initializer_list<std::string_view> keys) {
  return value.int_field(keys);
}

qim::Error decode_error_with_context(const qim::Error& parse_failure, std::string context) {
  return qim::Error(std::move(context), std::nullopt,
                    parse_failure.cause.empty() ? parse_failure.message : parse_failure.cause);
}

std::string shortened_for_log(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  std::size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

qim::Result<DeviceRecord> decode_device(std::string_view text) {
  auto doc = JsonDocument::parse(text);
  if (!doc) {
    // The device text can carry personal data: it stays out of the message
    // the user sees and goes, shortened, into the cause only.
    auto e = decode_error_with_context(doc.error(), "failed to decode EAAPI device JSON: ");
    e.cause += "; input: " + shortened_for_log(text);
    return tl::unexpected(std::move(e));
  }
  DeviceRecord d;
  d.device_id = doc->text_field({"device_id", "uuid", "UUID"});
  d.device_install_id = doc->text_field({"device_install_id", "DeviceInstallID"});
  d.physical_device_id = doc->text_field({"physical_device_id", "PhysicalDeviceID"});
  d.app_id = doc->text_field({"app_id", "AppID"});
  d.device_label = doc->text_field({"device_label", "DeviceLabel"});
  d.device_type = doc->text_field({"device_type", "DeviceType"});
  d.device_os = doc->text_field({"device_os", "DeviceOS"});
  d.app_version = doc->text_field({"app_version", "AppVersion"});
  d.device_state = doc->text_field({"device_state", "DeviceState"});
  d.last_seen_at_ms = json_int_field(*doc, {"last_seen_at_ms", "LastSeenAtMS"}).value_or(0);
  d.active_session_count =
      json_int_field(*doc, {"active_session_count", "ActiveSessionCount"}).value_or(0);
  return d;
}

}  // namespace qim_app_shared::core::kd_core
