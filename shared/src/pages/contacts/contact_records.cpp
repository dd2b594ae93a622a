#include "pages/contacts/contact_records.h"

#include "core/kdSockets/text_util.h"
#include "media_cdn/media_fetch.h"

namespace qim_app_shared::pages::contacts {

const std::string& text_at(const Texts& texts, std::size_t i) {
  static const std::string empty;
  return i < texts.size() ? texts[i] : empty;
}

ContactEntry contact_entry_from_row(const Texts& row) {
  ContactEntry entry;
  for (std::size_t i = 0; i < row.size() && i < kProfileTexts; ++i) entry.profile[i] = row[i];
  if (row.size() > kProfileTexts) entry.columns.assign(row.begin() + kProfileTexts, row.end());
  return entry;
}

std::vector<ContactEntry> contact_entries_from_rows(const Rows& rows) {
  std::vector<ContactEntry> entries;
  entries.reserve(rows.size());
  for (const auto& row : rows) entries.push_back(contact_entry_from_row(row));
  return entries;
}

std::vector<ContactNameRecord> contact_name_records_build(std::vector<core::relationships::AcceptedContact> page) {
  namespace ks = core::kd_sockets;
  std::vector<ContactNameRecord> records;
  records.reserve(page.size());
  for (auto& contact : page) {
    ContactNameRecord record;
    record.names = std::move(contact.texts);
    record.supplied_picture = std::move(contact.picture);
    if (record.supplied_picture) {
      record.picture = record.supplied_picture;
    } else {
      const std::string address(ks::trim_unicode(text_at(record.names, 3)));
      const std::string token(ks::trim_unicode(text_at(record.names, 10)));
      record.picture = media_cdn::media_cache_lookup(address, token, media_cdn::kDefaultTokenHeader);
      record.picture_pending = !record.picture && !address.empty();
    }
    records.push_back(std::move(record));
  }
  return records;
}

ContactLists contact_lists_clone(const ContactLists& lists) { return lists; }

}  // namespace qim_app_shared::pages::contacts
