#pragma once
// Judging one request head that reached the sign-in return listener, and
// the plain-text page it is answered with.

#include <string>
#include <string_view>

namespace qim_app_shared::google_sign_in {

inline constexpr const char* kNoSignInWaiting = "No matching tavik.cal sign-in is waiting.";

/// The return URL (the redirect URI followed by the request target) when the
/// head is the expected return: valid UTF-8, a "Host: 127.0.0.1:<port>" line
/// (any letter case), "GET /?... HTTP/1.1" and a first "state" pair equal to
/// `state`; empty otherwise.
std::string return_request_match(std::string_view head, const std::string& redirect_uri,
                                 const std::string& state);

/// The whole HTTP answer: 200 with the page for `return_url`'s outcome, or
/// 404 with the no-sign-in page when `return_url` is empty.
std::string return_answer(const std::string& return_url);

}  // namespace qim_app_shared::google_sign_in
