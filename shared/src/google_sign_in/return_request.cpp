/*
 * Decides whether a request head is the awaited return and builds the reply to it.
 * return_request_match gives a URL or an empty string, and return_answer takes that same string,
 * so a refused head leads straight to the 404 page.
 */
#include "google_sign_in/return_request.h"

#include "core/kdSockets/url.h"
#include "oauth_loopback/loopback_request.h"
#include "oauth_loopback/query_pairs.h"
#include "oauth_loopback/url_port.h"

namespace qim_app_shared::google_sign_in {
namespace {

namespace ks = core::kd_sockets;
using oauth_loopback::query_pairs;

std::string_view page_for(const std::string& return_url) {
  auto url = ks::parse_url(return_url);
  bool any_error = false;
  if (url) {
    for (auto& [key, value] : query_pairs(url->query)) {
      // The loop goes on after other errors because an access_denied in a later pair still wins.
      // An empty "error=" counts as an error too.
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
  auto redirect = ks::parse_url(redirect_uri);
  if (!redirect) return {};
  const auto port = oauth_loopback::url_port(*redirect);
  if (!port) return {};
  const auto found = oauth_loopback::loopback_return(head, *port);
  // Searching back from position 0 makes this a prefix test: "/?state=S" passes,
  // "/callback?state=S" does not.
  if (!found || found->target.rfind("/?", 0) != 0) return {};
  if (!oauth_loopback::loopback_state_matches(found->pairs, state)) return {};
  return redirect_uri + found->target;
}

std::string return_answer(const std::string& return_url) {
  if (return_url.empty()) return oauth_loopback::loopback_reply("404 Not Found", kNoSignInWaiting);
  return oauth_loopback::loopback_reply("200 OK", page_for(return_url));
}

}  // namespace qim_app_shared::google_sign_in
