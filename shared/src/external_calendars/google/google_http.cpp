/*
 * Encodes text for forms and paths, words HTTP failures and sends requests through the runtime's
 * network service. google_get only fills in an exchange and hands it to google_send, which sets
 * the time and size limits and replaces a transport failure by the caller's message. Neither looks
 * at the reply's status: callers judge it themselves and can use google_status_error for the text.
 * Nothing here keeps state between calls.
 */
#include "external_calendars/google/google_http.h"

#include "base/unicode_space.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::external_calendars::google {
namespace {

constexpr std::size_t kGoogleWriteReplyLimit = 4u << 20;

constexpr char kHex[] = "0123456789ABCDEF";

// Compares ASCII ranges, so the answer does not depend on the locale as std::isalnum's does, and
// bytes from 0x80 up are refused. UTF-8 text is therefore escaped byte by byte.
bool is_alnum(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string form_urlencode(std::string_view bytes) {
  std::string out;
  // The bytes must be unsigned: as a negative char, 0xC3 shifted right by 4 would index before
  // kHex. "é" (C3 A9) becomes "%C3%A9".
  for (unsigned char c : bytes) {
    if (is_alnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string form_body(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    // Empty only before the first pair, because even a pair with an empty name and value adds "=".
    if (!out.empty()) out += '&';
    out += form_urlencode(name) + "=" + form_urlencode(value);
  }
  return out;
}

qim::Result<std::string> path_segment(std::string_view id, const std::string& error) {
  // Dots pass through the encoder unchanged, so a whole segment of "." or ".." would be resolved
  // as a step in the path and address another resource. A slash needs no such refusal: "a/b"
  // becomes "a%2Fb" and stays one segment.
  if (id.empty() || id == "." || id == "..") return qim::fail(error);
  std::string out;
  for (unsigned char c : id) {
    if (is_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string status_text(int status) {
  static const std::pair<int, const char*> kPhrases[] = {
      {200, "OK"}, {201, "Created"}, {204, "No Content"}, {301, "Moved Permanently"}, {302, "Found"},
      {304, "Not Modified"}, {400, "Bad Request"}, {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"},
      {405, "Method Not Allowed"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
      {412, "Precondition Failed"}, {413, "Payload Too Large"}, {415, "Unsupported Media Type"},
      {422, "Unprocessable Entity"}, {429, "Too Many Requests"}, {500, "Internal Server Error"},
      {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
  };
  char code[8];
  // Pads to three digits, so 7 gives "007 <unknown status code>"; snprintf cuts a longer number to
  // fit the buffer.
  std::snprintf(code, sizeof code, "%03d", status);
  for (const auto& [value, phrase] : kPhrases) {
    if (value == status) return std::string(code) + " " + phrase;
  }
  return std::string(code) + " <unknown status code>";
}

std::optional<std::string> google_text_release(std::optional<std::string> text) {
  // The trimmed form serves only for the test; a text that passes is returned with its surrounding
  // spaces.
  if (!text || qim::trim_unicode_space(*text).empty()) return std::nullopt;
  return text;
}

std::optional<std::string> google_error_message(const std::optional<std::string>& body) {
  if (!body) return std::nullopt;
  using core::kd_sockets::JsonReader;
  JsonReader reader(*body);
  auto kind = reader.peek();
  if (!kind || *kind != JsonReader::Kind::Object || !reader.begin_object()) return std::nullopt;
  std::optional<std::string> message;
  while (true) {
    // Two levels of result: a failed one means malformed JSON, an empty key inside a good one
    // means the object has ended.
    auto key = reader.next_key();
    if (!key) return std::nullopt;
    if (!*key) break;
    auto member_kind = reader.peek();
    if (!member_kind) return std::nullopt;
    // An "error" that is not an object, as in {"error":"denied"}, is stepped over like an
    // unrelated member and yields no message.
    if (**key != "error" || *member_kind != JsonReader::Kind::Object) {
      if (!reader.skip_value()) return std::nullopt;
      continue;
    }
    if (!reader.begin_object()) return std::nullopt;
    while (true) {
      auto inner = reader.next_key();
      if (!inner) return std::nullopt;
      if (!*inner) break;
      auto inner_kind = reader.peek();
      if (!inner_kind) return std::nullopt;
      if (**inner == "message" && *inner_kind == JsonReader::Kind::String) {
        auto text = reader.read_string();
        if (!text) return std::nullopt;
        // Assigned without a check for an earlier one, so the last "message" wins if it is
        // repeated.
        message = std::move(*text);
      } else if (!reader.skip_value()) {
        return std::nullopt;
      }
    }
  }
  // A message already found is still dropped when something follows the object, so text is quoted
  // only from a body that was read to its end.
  if (!reader.expect_end()) return std::nullopt;
  return google_text_release(std::move(message));
}

qim::Error google_status_error(const HttpResponse& response) {
  const std::string head = "Google Calendar returned HTTP " + status_text(response.status);
  if (auto message = google_error_message(response.body)) return qim::Error(head + ": " + *message);
  return qim::Error(head);
}

qim::Result<HttpResponse> google_get(const std::string& url, const std::string& access_token,
                                     const std::string& failure) {
  core::kd_sockets::HttpExchange exchange;
  exchange.method = "GET";
  exchange.url = url;
  exchange.headers = {{"Authorization", "Bearer " + access_token}};
  return google_send(std::move(exchange), failure);
}

qim::Result<HttpResponse> google_send(core::kd_sockets::HttpExchange exchange, const std::string& failure) {
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->network) return qim::fail(failure, std::nullopt, "network service is unavailable");
  // Overrides a timeout set by the caller; the exchange is a copy, so the caller's own is
  // untouched.
  exchange.timeout = std::chrono::seconds(30);
  // A write is answered with the one event it made or changed; a longer
  // answer is refused as it arrives rather than read whole and parsed.
  if (exchange.method != "GET" && exchange.max_body_bytes == 0) exchange.max_body_bytes = kGoogleWriteReplyLimit;
  // Whatever is not a GET goes through post(), with the actual verb left in exchange.method.
  auto reply = exchange.method == "GET" ? services->network->get(exchange) : services->network->post(exchange);
  if (!reply) return qim::fail(failure, std::nullopt, reply.error().message);
  return std::move(*reply);
}

}  // namespace qim_app_shared::external_calendars::google
