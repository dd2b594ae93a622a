#pragma once
// The query pairs of a URL as a loopback return reads them: the query is
// split on "&" (empty pieces skipped), each piece at its first "=", and key
// and value are decoded as form data ("+" a space, "%XX" a byte, invalid
// UTF-8 replaced by U+FFFD). Pairs keep their order.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/kdSockets/url.h"

namespace qim_app_shared::oauth_loopback {

using QueryPair = std::pair<std::string, std::string>;

std::string form_decode(std::string_view text);
std::vector<QueryPair> query_pairs(std::string_view query);

/// The first pair whose key is exactly "state", advancing `it` past it; the
/// pairs before it are consumed.
std::optional<QueryPair> query_find_state(std::vector<QueryPair>::const_iterator& it,
                                          std::vector<QueryPair>::const_iterator end);

/// The decoded value of the first pair named `key`, or nothing.
std::optional<std::string> query_value(const core::kd_sockets::Url& url, std::string_view key);
std::string query_value_or_empty(const core::kd_sockets::Url& url, std::string_view key);

}  // namespace qim_app_shared::oauth_loopback
