// The session's records as they come back from secure storage or from the
// identity service's JSON texts. The first byte picks the reader; the rest
// is the input:
//   0  the stored session;
//   1  the stored sign-in progress (what was read writes back to a record
//      that reads the same);
//   2  the service's session and device texts, and the user attributes
//      the account's roles are read from.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kdCore/auth_record.h"
#include "core/kdCore/checkpoint.h"
#include "core/kdCore/device_record.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_record.h"

namespace kc = qim_app_shared::core::kd_core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      if (auto session = kc::persisted_session_from_json(text)) (void)session->usable();
      break;
    case 1:
      if (auto checkpoint = kc::checkpoint_from_json(text)) {
        auto again = kc::checkpoint_from_json(kc::checkpoint_to_json(*checkpoint));
        if (!again || !(*again == *checkpoint)) __builtin_trap();
      }
      break;
    default: {
      const std::string owned(text);
      (void)kc::parse_session_record(text);
      (void)kc::decode_device(text);
      (void)kc::json_document_text(owned);
      (void)kc::account_has_lawyer_role(owned);
      break;
    }
  }
  return 0;
}
