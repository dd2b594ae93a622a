#pragma once
// The port written in a parsed URL's authority, which the URL record keeps
// only as text.

#include <cstdint>
#include <optional>

#include "core/kdSockets/url.h"

namespace qim_app_shared::oauth_loopback {

/// The explicit port, or nothing when the authority names none.
std::optional<std::uint16_t> url_port(const core::kd_sockets::Url& url);

}  // namespace qim_app_shared::oauth_loopback
