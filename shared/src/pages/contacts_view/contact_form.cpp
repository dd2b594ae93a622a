/*
 * Opens the edit form of a saved contact, checks what was typed and starts the save.
 * contact_form_open fills a ContactFormState from the entry, and the field callbacks made by
 * `writes` keep it current under its mutex. "Save" runs contact_form_save, which copies the state,
 * checks subject and tags, and returns a notice on a problem or passes a SaveContact to
 * contacts_action_start.
 */
#include "pages/contacts_view/contact_form.h"

#include <regex>

#include <nlohmann/json.hpp>

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "pages/contacts/contacts_tasks.h"
#include "pages/contacts_view/contact_dialogs.h"
#include "pages/contacts_view/dialog_fields.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {

using core::kd_sockets::trim_ascii;
namespace {

// A change callback writing one field of the form.
std::function<void(const std::string&)> writes(const std::shared_ptr<ContactFormState>& form,
                                               std::string ContactFormState::*field) {
  // The callback holds the shared pointer, so the form state lives as long as any field can still
  // write to it.
  return [form, field](const std::string& text) {
    std::lock_guard lock(form->mutex);
    (*form).*field = text;
  };
}

}  // namespace

// Any kind not named here, the empty one included, gets the email text.
std::string subject_placeholder_text(std::string_view kind) {
  if (kind == "user") return "User UUID";
  if (kind == "phone" || kind == "external_phone") return languages::ui_text(texts::contacts::phone_number);
  return languages::ui_text(texts::sign_in::email_address);
}

std::optional<std::string> contact_tags_problem(std::string_view tags) {
  // Blank tags are no problem here; contact_form_save replaces them with "[]".
  const std::string text = std::string(trim_ascii(tags));
  if (text.empty()) return std::nullopt;
  try {
    // Only the outer type is checked: [1, "a"] passes, {"a": 1} parses but is refused as no array,
    // and [1 throws and is reported by the handler below.
    if (!nlohmann::json::parse(text).is_array()) return languages::ui_text(texts::program::tags_json_must_be);
  } catch (const nlohmann::json::exception& error) {
    // The reader's own text, without its "[json.exception.kind.N] " tag.
    static const std::regex kTag(R"(^\[json\.exception\.[a-z_]+\.[0-9]+\] )");
    return languages::ui_text(texts::program::tags_json_is_invalid) +
           std::regex_replace(std::string(error.what()), kTag, "");
  }
  return std::nullopt;
}

std::optional<ContactsNotice> contact_form_save(const std::shared_ptr<ContactFormState>& form,
                                               const ContactsPageContext& page) {
  std::string kind, subject, name, notes, tags;
  {
    // Copies all five fields under one lock, so the checks and the save work on the same state
    // even if a field changes meanwhile.
    std::lock_guard lock(form->mutex);
    kind = form->subject_kind;
    subject = form->subject;
    name = form->display_name;
    notes = form->notes;
    tags = form->tags_json;
  }
  const std::string title = languages::ui_text(texts::contacts::contact);
  // The subject is checked before the tags, so when both are wrong only the subject's message
  // appears.
  if (trim_ascii(subject).empty())
    return ContactsNotice{title, languages::ui_text(texts::program::subject_identifier_is_required)};
  if (auto problem = contact_tags_problem(tags)) return ContactsNotice{title, std::move(*problem)};
  // Must follow the check, which accepts blank tags: from here on `tags` is always the text of a
  // JSON array. Tags that are not blank go out as typed, surrounding spaces included.
  if (trim_ascii(tags).empty()) tags = "[]";
  return contacts_action_start(page.handles, {core::relationships::SaveContact{{kind, subject}, name, notes, tags},
                                              texts::contacts::saving_contact,
                                              texts::contacts::contact_saved,
                                              texts::contacts::contact});
}

void contact_form_open(const ContactEntry& entry, const ContactsPageContext& page) {
  if (!page.overlay) return;
  // Chooses the hint of the subject field only; the kind that is saved is form->subject_kind,
  // taken from the entry.
  const std::string placeholder_kind =
      entry.subject_kind == "external_phone" ? "external_phone" : "external_email";
  auto form = std::make_shared<ContactFormState>();
  // No lock is needed yet, as the callbacks that share the form are created further down.
  form->subject_kind = entry.subject_kind;
  form->subject = subject_value(entry);
  form->display_name = entry.display_name;
  form->notes = entry.notes;
  const std::string& stored_tags = entry.tags;
  // Stored tags that are blank show as "[]", so the field starts with a valid array.
  form->tags_json = trim_ascii(stored_tags).empty() ? "[]" : stored_tags;
  std::vector<DialogField> fields = {
      {form->subject, subject_placeholder_text(placeholder_kind), writes(form, &ContactFormState::subject)},
      {form->display_name, languages::ui_text(texts::contacts::display_name), writes(form, &ContactFormState::display_name)},
      {form->tags_json, "Tags JSON, e.g. []", writes(form, &ContactFormState::tags_json)},
      {form->notes, languages::ui_text(texts::contacts::notes), writes(form, &ContactFormState::notes), true},
  };
  contacts_input_dialog(*page.overlay, languages::ui_text(texts::program::edit_contact),
                        std::make_shared<DialogFieldsBody>(10, std::nullopt, std::move(fields)),
                        languages::ui_text(texts::common::save), 260, 620,
                        [form, page = page.without_overlay()](OverlayHandle& overlay, OverlayId dialog) {
                          // The button's own overlay handle is used here, so the captured page can
                          // do without one.
                          contacts_start_from_dialog(overlay, dialog, [&] { return contact_form_save(form, page); });
                        });
}

}  // namespace qim_app_shared::pages::contacts
