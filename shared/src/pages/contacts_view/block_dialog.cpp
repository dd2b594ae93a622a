/*
 * Opens the dialog that asks for a subject and a reason, then turns the answer into a block task.
 * The dialog's fields and its button share one BlockFormState: the field callbacks write into it
 * under its mutex, and contact_block_start copies it out under the same mutex. A blank subject
 * comes back as a notice, which keeps the dialog open; otherwise the block goes to
 * contacts_action_start.
 */
#include "pages/contacts_view/block_dialog.h"

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contact_dialogs.h"
#include "pages/contacts_view/contact_form.h"
#include "pages/contacts_view/dialog_fields.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {

using core::kd_sockets::trim_ascii;
ContactEntry blank_user_entry() {
  ContactEntry entry;
  entry.subject_kind = "user";
  return entry;
}

void contact_block_dialog_open(const ContactsPageContext& page, const OverlayHandle& overlay, ContactEntry entry) {
  const std::string& column_kind = entry.subject_kind;
  // An empty kind counts as "user", for the placeholder as well as for the kind that is sent;
  // "phone" stays "phone".
  const std::string kind = column_kind.empty() ? "user" : column_kind;
  auto form = std::make_shared<BlockFormState>();
  form->subject = subject_value(entry);
  // A subject of spaces alone counts as none, so the field stays editable.
  const bool fixed = !trim_ascii(form->subject).empty();
  // A contact's subject is its user id: the read-only field names the person
  // instead, while the form keeps the id to send.
  std::vector<DialogField> fields = {
      {fixed ? contact_title(entry) : form->subject, subject_placeholder_text(kind),
       [form](const std::string& text) {
         std::lock_guard lock(form->mutex);
         form->subject = text;
       },
       false, fixed},
      {"", languages::ui_text(texts::program::reason),
       [form](const std::string& text) {
         std::lock_guard lock(form->mutex);
         form->reason = text;
       }},
  };
  contacts_input_dialog(overlay, languages::ui_text(texts::contacts::block_contact),
                        std::make_shared<DialogFieldsBody>(10, std::nullopt, std::move(fields)),
                        languages::ui_text(texts::contacts::block), 260, 560,
                        [kind, form, page = page.without_overlay()](OverlayHandle& handle, OverlayId dialog) {
                          // Capturing by reference is fine here: the start runs before this call
                          // returns, while `kind`, `form` and `page` still exist.
                          contacts_start_from_dialog(handle, dialog,
                                                     [&] { return contact_block_start(kind, form, page); });
                        });
}

std::optional<ContactsNotice> contact_block_start(const std::string& kind, const std::shared_ptr<BlockFormState>& form,
                                                  const ContactsPageContext& page) {
  std::string subject, reason;
  {
    // The lock covers the copies only, so a field callback never waits for the check or the start
    // below.
    std::lock_guard lock(form->mutex);
    subject = form->subject;
    reason = form->reason;
  }
  // Trimming serves this test only: " ab " passes and is sent with its spaces.
  if (trim_ascii(subject).empty())
    return ContactsNotice{languages::ui_text(texts::contacts::block_contact),
                          languages::ui_text(texts::program::subject_identifier_is_required)};
  return contacts_action_start(page.handles, {core::relationships::BlockSubject{{kind, subject}, reason},
                                              texts::contacts::blocking_subject,
                                              texts::contacts::subject_blocked,
                                              texts::contacts::block_contact});
}

}  // namespace qim_app_shared::pages::contacts
