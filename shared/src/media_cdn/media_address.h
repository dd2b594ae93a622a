#pragma once
// Which addresses a reply may send the client to for media: https, and
// plain http only while the services themselves are reached over plain
// http on a loopback host (local runs), and then only to that same origin.

#include "core/kdSockets/url.h"

namespace qim_app_shared::media_cdn {

bool is_allowed_media_address(const core::kd_sockets::Url& url);

}  // namespace qim_app_shared::media_cdn
