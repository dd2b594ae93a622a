#include "pages/contacts/contact_records.h"

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "media_cdn/media_fetch.h"

namespace qim_app_shared::pages::contacts {

std::vector<ContactNameRecord> contact_name_records_build(std::vector<core::relationships::AcceptedContact> page) {
  namespace ks = core::kd_sockets;
  std::vector<ContactNameRecord> records;
  records.reserve(page.size());
  for (auto& contact : page) {
    ContactNameRecord record;
    record.person = std::move(contact.person);
    record.supplied_picture = std::move(contact.picture);
    if (record.supplied_picture) {
      record.picture = record.supplied_picture;
    } else {
      const std::string address(qim::trim_unicode_space(record.person.picture_url));
      const std::string token(qim::trim_unicode_space(record.person.picture_token));
      record.picture = media_cdn::media_cache_lookup(address, token, media_cdn::kDefaultTokenHeader);
      record.picture_pending = !record.picture && !address.empty();
    }
    records.push_back(std::move(record));
  }
  return records;
}

ContactLists contact_lists_clone(const ContactLists& lists) { return lists; }

}  // namespace qim_app_shared::pages::contacts
