#pragma once
// Reading one request head that reached a loopback acceptor, and the short
// plain-text replies it gets. Only a well-formed "GET <target> HTTP/1.1" to
// the path "/" of this very address can be a browser's return.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kdSockets/url.h"
#include "oauth_loopback/query_pairs.h"

namespace qim_app_shared::oauth_loopback {

struct LoopbackReturn {
  std::string target;          // the request target as sent
  core::kd_sockets::Url url;   // http://127.0.0.1:<port> followed by the target
  std::vector<QueryPair> pairs;  // the decoded query pairs, in order
};

/// The return when `head` is valid UTF-8, has a line "Host: 127.0.0.1:<port>"
/// (ASCII letters in any case, nothing else different), a request line of
/// exactly "GET", a target and "HTTP/1.1" (split on runs of Unicode white
/// space), and a target that parses as a URL with the path "/"; nothing else.
std::optional<LoopbackReturn> loopback_return(std::string_view head, std::uint16_t port);

/// True when the first pair named "state" holds exactly `state`.
bool loopback_state_matches(const std::vector<QueryPair>& pairs, std::string_view state);

/// The whole reply: status line, text/plain, no-store, length, close, body.
std::string loopback_reply(std::string_view status, std::string_view body);

}  // namespace qim_app_shared::oauth_loopback
