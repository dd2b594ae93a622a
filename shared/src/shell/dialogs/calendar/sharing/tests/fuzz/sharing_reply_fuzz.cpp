// Calendar-sharing replies: a page of the users with direct access.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "shell/dialogs/calendar/sharing/access_requests.h"

namespace sharing = qim_app_shared::shell::dialogs::calendar_sharing;

// Feeds arbitrary bytes to the reply decoder and, if they decode, on through the access page
// parser into the dialog's page. Results are discarded, so a finding is a crash or a sanitizer
// report.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  (void)sharing::sharing_access_page(
      qim_app_shared::core::calendar_management::calendar_access_parse_page(*reply, 0, sharing::kSharingPageSize));
  return 0;
}
