/*
 * Finds the Google endpoints and the OAuth client in the environment or a file beside the program,
 * and remembers both. google_endpoints and google_client each fill their own half of g_settings on
 * first use, under g_mutex, and hand out copies. Errors are remembered like values, so a corrected
 * setting is seen only after reload_google_settings.
 */
#include "external_calendars/google/google_settings.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/atomic_file.h"
#include "base/unicode_space.h"
#include "core/kdSockets/url.h"

namespace qim_app_shared::external_calendars::google {
namespace {

// The outer optional tells "not read yet" from a finished reading, which may itself be an error.
struct Settings {
  std::optional<qim::Result<GoogleEndpoints>> endpoints;
  std::optional<qim::Result<GoogleClient>> client;
};

std::mutex g_mutex;
Settings g_settings;

qim::Result<GoogleEndpoints> read_endpoints() {
  const char* base = std::getenv("TAVIKCAL_GOOGLE_BASE");
  if (!base || !*base) {
    return GoogleEndpoints{"https://accounts.google.com/o/oauth2/v2/auth", "https://oauth2.googleapis.com/token",
                           "https://openidconnect.googleapis.com/v1/userinfo",
                           "https://www.googleapis.com/calendar/v3"};
  }
  auto url = core::kd_sockets::parse_url(base);
  if (!url) return qim::fail("TAVIKCAL_GOOGLE_BASE is not a valid address", std::nullopt, url.error().cause);
  if (url->scheme != "https" && !(url->scheme == "http" && url->is_loopback())) {
    return qim::fail("TAVIKCAL_GOOGLE_BASE must use https, or http to a loopback address");
  }
  const std::string origin = url->scheme + "://" + url->authority;
  return GoogleEndpoints{origin + "/o/oauth2/v2/auth", origin + "/token", origin + "/v1/userinfo",
                         origin + "/calendar/v3"};
}

// Two short settings; anything longer is not such a file, and is not read
// whole (nor waited on, were it a pipe).
constexpr std::size_t kMaxConfBytes = 64 * 1024;

std::string setting_value(std::string_view line, std::string_view name) {
  return std::string(qim::trim_unicode_space(line.substr(name.size())));
}

qim::Result<GoogleClient> read_client() {
  const char* id = std::getenv("TAVIKCAL_GOOGLE_CLIENT_ID");
  const char* secret = std::getenv("TAVIKCAL_GOOGLE_CLIENT_SECRET");
  // Both variables must be set and not empty. With only one of them the file decides both values,
  // so an id is not paired with a secret from another source.
  if (id && *id && secret && *secret) return GoogleClient{id, secret};
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  GoogleClient client;
  // A link or file that cannot be read is not reported by itself: the client stays empty and the
  // check below gives the "not configured" error.
  if (!ec) {
    // An installer may link the file beside the program to one it keeps elsewhere.
    auto text = qim::base::read_file(program.parent_path() / "google-oauth.conf", kMaxConfBytes,
                                     qim::base::Links::Followed);
    if (text) client = google_client_from_conf(*text);
  }
  if (client.id.empty() || client.secret.empty()) return qim::fail("Google Calendar is not configured");
  return client;
}

}  // namespace

GoogleClient google_client_from_conf(std::string_view text) {
  GoogleClient client;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without a newline, end is npos: the line above took the whole rest and the empty text ends
    // the loop. Otherwise each pass drops at least the newline.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The name must start the line and touch the "=", so " client_id=x" and "client_id = x" are
    // ignored.
    if (line.starts_with("client_id=")) client.id = setting_value(line, "client_id=");
    if (line.starts_with("client_secret=")) client.secret = setting_value(line, "client_secret=");
  }
  return client;
}

qim::Result<GoogleEndpoints> google_endpoints() {
  // Held during the reading too, so threads that arrive together cause one reading; the returned
  // copy is made before the lock is released.
  std::lock_guard lock(g_mutex);
  if (!g_settings.endpoints) g_settings.endpoints = read_endpoints();
  return *g_settings.endpoints;
}

qim::Result<GoogleClient> google_client() {
  std::lock_guard lock(g_mutex);
  if (!g_settings.client) g_settings.client = read_client();
  return *g_settings.client;
}

void reload_google_settings() {
  std::lock_guard lock(g_mutex);
  // Empties both halves together; copies handed out earlier keep their old values.
  g_settings = {};
}

}  // namespace qim_app_shared::external_calendars::google
