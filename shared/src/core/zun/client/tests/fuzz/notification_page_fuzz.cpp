// Notification-service replies: a page of notifications, the outcome of
// marking some read, and the counts. Every input goes to all three.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/zun/client/notification_records.h"

namespace zun = qim_app_shared::core::zun::client;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zun::read_notification_page(text);
  (void)zun::read_read_mutation(text);
  (void)zun::read_notification_counts(text);
  return 0;
}
