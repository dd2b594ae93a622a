/*
 * Holds the text decoding and the small pieces of state handling that the endpoint code builds on.
 * Paths and forms share one percent decoder, and form_pairs and pair_value turn a query or body
 * into values that can be looked up. The FakeGoogleModel methods do not lock, so the caller must
 * hold the mutex.
 */
#include "testing/fake_google/fake_google_model.h"

#include <sstream>

namespace tavik::testing {
namespace google_model {
namespace {

// The -1 lets percent_decode recognise a malformed escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A malformed or cut-off escape is copied as it stands. A plus is a space in forms but an ordinary
// character in paths: "a%40b+c" gives "a@b c" or "a@b+c".
std::string percent_decode(const std::string& text, bool plus_is_space) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else if (plus_is_space && text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splitting comes before decoding, so an escaped & or = stays inside its value. "a=1&&b" gives a
// with "1" and b with an empty value.
FormPairs form_pairs(const std::string& text) {
  FormPairs pairs;
  std::stringstream in(text);
  std::string piece;
  while (std::getline(in, piece, '&')) {
    if (piece.empty()) continue;
    const auto eq = piece.find('=');
    pairs.emplace_back(percent_decode(piece.substr(0, eq), true),
                       eq == std::string::npos ? "" : percent_decode(piece.substr(eq + 1), true));
  }
  return pairs;
}

// The first pair of that name wins; a name with an empty value is still found.
std::optional<std::string> pair_value(const FormPairs& pairs, const std::string& name) {
  for (const auto& [k, v] : pairs) {
    if (k == name) return v;
  }
  return std::nullopt;
}

HttpReply model_error(int status, const std::string& message) {
  json body = {{"error", {{"code", status}, {"message", message}}}};
  return HttpReply::json(body.dump(), status);
}

}  // namespace google_model

// Each scripted reply is used once, in the order queued.
std::optional<HttpReply> FakeGoogleModel::scripted(const std::string& endpoint) {
  auto& queue = scripts[endpoint];
  if (queue.empty()) return std::nullopt;
  HttpReply reply = std::move(queue.front());
  queue.pop_front();
  return reply;
}

std::optional<std::string> FakeGoogleModel::account_of(const HttpRequestRecord& request) const {
  const std::string header = request.header("authorization");
  if (header.rfind("Bearer ", 0) != 0) return std::nullopt;
  auto found = access_tokens.find(header.substr(7));
  if (found == access_tokens.end()) return std::nullopt;
  return found->second;
}

// The counter rises before use, so tags made here do not repeat; the quotes are part of the tag
// and take part in the If-Match comparison.
std::string FakeGoogleModel::new_etag() { return "\"" + std::to_string(3181161784712000 + ++next_etag) + "\""; }

}  // namespace tavik::testing
