#include "oauth_loopback/loopback_request.h"

#include "base/unicode_space.h"
#include "base/utf8.h"

namespace qim_app_shared::oauth_loopback {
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

}  // namespace

std::optional<LoopbackReturn> loopback_return(std::string_view head, std::uint16_t port) {
  if (!qim::utf8::is_valid(head) || !has_host_line(head, port)) return std::nullopt;
  std::string_view first = head.substr(0, head.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  const auto tokens = split_white_space(first);
  if (tokens.size() != 3 || tokens[0] != "GET" || tokens[2] != "HTTP/1.1") return std::nullopt;
  auto url = ks::parse_url("http://127.0.0.1:" + std::to_string(port) + std::string(tokens[1]));
  if (!url || url->path != "/") return std::nullopt;
  LoopbackReturn found;
  found.target = std::string(tokens[1]);
  found.pairs = query_pairs(url->query);
  found.url = std::move(*url);
  return found;
}

bool loopback_state_matches(const std::vector<QueryPair>& pairs, std::string_view state) {
  auto it = pairs.cbegin();
  const auto found = query_find_state(it, pairs.cend());
  return found && found->second == state;
}

std::string loopback_reply(std::string_view status, std::string_view body) {
  std::string reply = "HTTP/1.1 ";
  reply += status;
  reply += "\r\nContent-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: ";
  reply += std::to_string(body.size());
  reply += "\r\nConnection: close\r\n\r\n";
  reply += body;
  return reply;
}

}  // namespace qim_app_shared::oauth_loopback
