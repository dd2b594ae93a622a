#include "google_sign_in/return_request.h"

#include <vector>

#include "base/unicode_space.h"
#include "base/utf8.h"
#include "core/kdSockets/url.h"
#include "google_sign_in/query_pairs.h"
#include "google_sign_in/url_port.h"

namespace qim_app_shared::google_sign_in {
namespace {

namespace ks = core::kd_sockets;

bool has_host_line(std::string_view head, std::uint16_t port) {
  const std::string expected = "host: 127.0.0.1:" + std::to_string(port);
  while (true) {
    const auto end = head.find("\r\n");
    const std::string_view line = head.substr(0, end);
    if (line.size() == expected.size()) {
      bool same = true;
      for (std::size_t i = 0; i < line.size() && same; ++i) {
        char c = line[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        same = c == expected[i];
      }
      if (same) return true;
    }
    if (end == std::string_view::npos) return false;
    head.remove_prefix(end + 2);
  }
}

// Splits on runs of Unicode white space; `text` is valid UTF-8.
std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const auto c = qim::utf8::decode(text, pos);
    if (!c) break;
    if (qim::is_unicode_space(*c)) {
      if (start != std::string_view::npos) tokens.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) tokens.push_back(text.substr(start));
  return tokens;
}

std::string_view page_for(const std::string& return_url) {
  auto url = ks::parse_url(return_url);
  bool any_error = false;
  if (url) {
    for (auto& [key, value] : query_pairs(url->query)) {
      if (key != "error") continue;
      if (value == "access_denied") return "Google sign-in was cancelled. You can close this tab.";
      any_error = true;
    }
  }
  if (any_error) return "Google could not complete sign-in. Return to tavik.cal.";
  return "Sign-in returned to tavik.cal. You can close this tab.";
}

}  // namespace

std::string return_request_match(std::string_view head, const std::string& redirect_uri,
                                 const std::string& state) {
  if (!qim::utf8::is_valid(head)) return {};
  auto redirect = ks::parse_url(redirect_uri);
  if (!redirect) return {};
  const auto port = url_port(*redirect);
  if (!port || !has_host_line(head, *port)) return {};
  std::string_view first = head.substr(0, head.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  const auto tokens = split_white_space(first);
  if (tokens.size() != 3 || tokens[0] != "GET" || tokens[2] != "HTTP/1.1") return {};
  if (tokens[1].size() < 2 || tokens[1].substr(0, 2) != "/?") return {};
  std::string return_url = redirect_uri + std::string(tokens[1]);
  auto parsed = ks::parse_url(return_url);
  if (!parsed) return {};
  const auto pairs = query_pairs(parsed->query);
  auto it = pairs.cbegin();
  const auto found = query_find_state(it, pairs.cend());
  if (!found || found->second != state) return {};
  return return_url;
}

std::string return_answer(const std::string& return_url) {
  const std::string_view body = return_url.empty() ? std::string_view(kNoSignInWaiting) : page_for(return_url);
  std::string answer = "HTTP/1.1 ";
  answer += return_url.empty() ? "404 Not Found" : "200 OK";
  answer += "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: ";
  answer += std::to_string(body.size());
  answer += "\r\nConnection: close\r\n\r\n";
  answer += body;
  return answer;
}

}  // namespace qim_app_shared::google_sign_in
