#pragma once
// The import's own HTTP client for Google's event pages: one GET with the
// bearer token, 10 s to connect and 30 s for the whole request, no
// redirects. Every status is a reply; only the transport can fail.

#include <string>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::calendar_import {

/// The reply, or "Google events request failed" with the transport's text
/// as its cause. The token never appears in an error.
qim::Result<core::kd_sockets::HttpResponse> import_page_get(const std::string& url, const std::string& access_token);

}  // namespace qim_app_shared::calendar_import
