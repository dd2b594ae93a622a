// google-oauth.conf beside the program, which whoever installed it wrote:
// the client it names has no line breaks and no space at either end of its
// values, and reads the same when written back as such a file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "external_calendars/google/google_settings.h"

namespace google = qim_app_shared::external_calendars::google;

namespace {

bool clean(std::string_view value) {
  if (value.find_first_of("\n") != std::string_view::npos) return false;
  return value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' &&
                           value.back() != '\t' && value.back() != '\r');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto client = google::google_client_from_conf(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!clean(client.id) || !clean(client.secret)) __builtin_trap();
  const auto again = google::google_client_from_conf("client_id=" + client.id + "\nclient_secret=" + client.secret);
  if (again.id != client.id || again.secret != client.secret) __builtin_trap();
  return 0;
}
