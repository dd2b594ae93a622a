/*
 * Turns the loaded contact lists into flat row items, tab titles and signature strings that can be
 * compared cheaply. A signature is a prefix, in some cases a width, and then each list as a count
 * followed by its length-prefixed fields. The item builders decide where headings go and put in a
 * single Empty card when there is nothing to list. Apart from the cache reset at the end, the
 * functions change none of their inputs, so signatures and rows can be made from the same
 * snapshot.
 */
#include "pages/contacts_view/contacts_list_items.h"

#include <cmath>
#include <limits>

#include "languages/ui_text.h"
#include "pages/contacts_view/page_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

// The length is in bytes: "ab" becomes "2:ab" and an empty value "0:". The pairs "a", "bc" and
// "ab", "c" therefore stay apart, as "1:a2:bc" and "2:ab1:c".
void field(std::string& out, std::string_view value) {
  out += std::to_string(value.size());
  out += ':';
  out += value;
}

// A part of a signature: the count, then each item's fields.
template <class T, class Fields>
std::string part(const std::vector<T>& items, Fields fields) {
  // An empty list gives just "0". One entry with key "k" and five empty fields gives
  // "1|1:k0:0:0:0:0:".
  std::string out = std::to_string(items.size());
  for (const auto& item : items) {
    out += '|';
    fields(out, item);
  }
  return out;
}

ContactsListItem text_item(ContactsListItem::Kind kind, std::string text) {
  ContactsListItem item;
  item.kind = kind;
  item.text = std::move(text);
  return item;
}

ContactsListItem entry_item(ContactsListItem::Kind kind, const ContactEntry& entry, bool incoming = false) {
  ContactsListItem item;
  item.kind = kind;
  item.entry = entry;
  item.incoming = incoming;
  return item;
}

}  // namespace

std::vector<ContactEntry> safety_entries_filter(const std::vector<ContactEntry>& relationships) {
  std::vector<ContactEntry> out;
  for (const auto& entry : relationships) {
    // An entry that is both blocked and muted is added once.
    if (entry.block == "blocked" || entry.mute == "muted") out.push_back(entry);
  }
  return out;
}

std::string contact_summary_text(const std::vector<ContactEntry>& entries) {
  return part(entries, [](std::string& out, const ContactEntry& e) {
    for (const std::string* text : {&e.key, &e.subject_key, &e.state, &e.block, &e.mute, &e.extra}) field(out, *text);
  });
}

std::string accepted_summary_text(const std::vector<ContactNameRecord>& accepted) {
  return part(accepted, [](std::string& out, const ContactNameRecord& r) {
    const auto& p = r.person;
    for (const std::string* text : {&p.user_id, &p.display_name, &p.detail, &p.picture_url, &p.picture_token}) {
      field(out, *text);
    }
    // The byte count stands in for the picture to keep the signature short. A missing picture and
    // an empty one both write 0, and the row builder shows no avatar for either.
    field(out, std::to_string(r.picture ? r.picture->size() : 0));
    // Part of the signature so that the row is built again when the pending state ends.
    field(out, r.picture_pending ? "true" : "false");
  });
}

std::int64_t signature_width(float width) {
  // NaN fails both range checks below, and converting it to an integer is undefined, so it is
  // handled first.
  if (std::isnan(width)) return 0;
  const double rounded = std::round(double(width));
  // As a double the largest int64 rounds up to 2^63, which no longer fits, so equality must
  // saturate as well.
  if (rounded >= double(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= double(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(rounded);
}

std::string contacts_list_signature(const ContactLists& lists) {
  return "contacts:" + accepted_summary_text(lists.accepted) + ":" + contact_summary_text(lists.address_book);
}

std::string requests_list_signature(const ContactLists& lists, float width) {
  // The row heights depend on the width, so it is part of the signature. Rounding keeps small
  // changes from forcing a rebuild: 359.6 and 360.4 both write 360, and with no requests the
  // result is "requests:360:0:0".
  return "requests:" + std::to_string(signature_width(width)) + ":" + contact_summary_text(lists.incoming) + ":" +
         contact_summary_text(lists.outgoing);
}

std::string safety_list_signature(const std::vector<ContactEntry>& safety, float width) {
  return "safety:" + std::to_string(signature_width(width)) + ":" + contact_summary_text(safety);
}

std::vector<ContactsListItem> contacts_list_items(const ContactLists& lists) {
  using Kind = ContactsListItem::Kind;
  std::vector<ContactsListItem> items;
  for (const auto& record : lists.accepted) {
    ContactsListItem item;
    item.kind = Kind::Accepted;
    item.accepted = record;
    items.push_back(std::move(item));
  }
  if (!lists.address_book.empty()) {
    // The heading separates saved entries from accepted ones, so it is left out when there is
    // nothing above it: two accepted and one saved give four items, one saved alone gives one.
    if (!lists.accepted.empty())
      items.push_back(text_item(Kind::Heading, languages::ui_text(texts::contacts::saved_contacts)));
    for (const auto& entry : lists.address_book) items.push_back(entry_item(Kind::Saved, entry));
  }
  if (items.empty()) items.push_back(text_item(Kind::Empty, languages::ui_text(texts::contacts::no_contacts_yet)));
  return items;
}

std::vector<ContactsListItem> requests_list_items(const ContactLists& lists) {
  using Kind = ContactsListItem::Kind;
  std::vector<ContactsListItem> items;
  // A section without entries gets no heading, so one incoming request and no outgoing ones give
  // two items.
  if (!lists.incoming.empty()) {
    items.push_back(text_item(Kind::Heading, languages::ui_text(texts::contacts::incoming)));
    for (const auto& entry : lists.incoming) items.push_back(entry_item(Kind::Request, entry, true));
  }
  if (!lists.outgoing.empty()) {
    items.push_back(text_item(Kind::Heading, languages::ui_text(texts::contacts::outgoing)));
    for (const auto& entry : lists.outgoing) items.push_back(entry_item(Kind::Request, entry, false));
  }
  if (items.empty())
    items.push_back(text_item(Kind::Empty, languages::ui_text(texts::contacts::no_pending_contact_requests)));
  return items;
}

std::vector<ContactsListItem> safety_list_items(const std::vector<ContactEntry>& safety) {
  std::vector<ContactsListItem> items;
  for (const auto& entry : safety) items.push_back(entry_item(ContactsListItem::Kind::Safety, entry));
  if (items.empty())
    items.push_back(text_item(ContactsListItem::Kind::Empty, languages::ui_text(texts::contacts::no_blocked_or_muted)));
  return items;
}

std::array<std::string, 3> contacts_tab_titles(const ContactLists& lists) {
  const auto shown = lists.accepted.size() + lists.address_book.size();
  const auto total = lists.accepted_total + lists.address_book_total;
  const auto requests = lists.incoming.size() + lists.outgoing.size();
  // Counted with the filter that also picks the safety rows, so the title agrees with the list.
  const auto safety = safety_entries_filter(lists.relationships).size();
  return {fill_placeholders(languages::ui_text(texts::contacts::contacts_counted),
                            {std::to_string(shown), std::to_string(total)}),
          fill_placeholders(languages::ui_text(texts::contacts::contact_requests), {std::to_string(requests)}),
          fill_placeholders(languages::ui_text(texts::contacts::blocked_and_muted), {std::to_string(safety)})};
}

std::vector<ContactsListItem> unloaded_list_items(bool failed) {
  return {text_item(ContactsListItem::Kind::Empty,
                    failed ? languages::ui_text(texts::program::contacts_could_not_be)
                           : languages::ui_text(texts::contacts::loading_contacts))};
}

// The two texts differ, so a failed load replaces the loading card. Neither matches a loaded
// list's prefix, so the first loaded lists replace the card as well.
std::string unloaded_list_signature(bool failed) { return failed ? "unloaded:failed" : "unloaded:loading"; }

std::array<std::string, 3> unloaded_tab_titles() {
  return {languages::ui_text(texts::contacts::contacts), languages::ui_text(texts::contacts::requests),
          languages::ui_text(texts::contacts::safety)};
}

// The caller must hold the mutex that guards the cache. A new generation drops the stored width
// together with the signatures.
void view_cache_check_generation(ContactsSignatures& cache, std::uint64_t generation) {
  if (cache.controller_generation == generation) return;
  cache = ContactsSignatures{};
  cache.controller_generation = generation;
}

}  // namespace qim_app_shared::pages::contacts
