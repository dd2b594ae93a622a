// Contacts-service replies past the accepted contacts: a page of the
// address book, requests or relationships, with its counters.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "pages/contacts/contact_listings.h"
#include "pages/contacts/contact_texts.h"

namespace contacts = qim_app_shared::pages::contacts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  const auto page = qim_app_shared::core::relationships::relationships_parse_rows_page(*reply);
  for (const auto& entry : page.entries) (void)contacts::contact_detail_text(entry);
  return 0;
}
