#pragma once
// The saved contact's form: subject, display name, tags (a JSON array as
// text) and notes, checked on "Save" and sent with the subject's kind
// unchanged; then every list is reloaded.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pages/contacts/contact_records.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::pages::contacts {

struct ContactFormState {
  std::mutex mutex;
  std::string subject_kind;
  std::string subject;
  std::string display_name;
  std::string notes;
  std::string tags_json;
};

/// "User UUID" for "user", "Phone number" for "phone" and "external_phone", else "Email address".
std::string subject_placeholder_text(std::string_view kind);

/// Why these tags cannot be sent, or nothing: blank, or one JSON array.
std::optional<std::string> contact_tags_problem(std::string_view tags);

/// The "Edit" of a saved contact's row.
void contact_form_open(const ContactEntry& entry, const ContactsPageContext& page);

/// The form's "Save": the message to show, or nothing once the save was launched.
std::optional<ContactsNotice> contact_form_save(const std::shared_ptr<ContactFormState>& form,
                                               const ContactsPageContext& page);

}  // namespace qim_app_shared::pages::contacts
