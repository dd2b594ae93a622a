/*
 * Turns the rows' buttons and menu items into relationship changes and hands them to
 * contacts_action_start. Accepting and declining address a request by the entry's user id, while
 * the other changes carry the kind and value held in a SubjectAction. Cancelling, removing and
 * muting first open a confirmation, whose second button runs the matching start and shows its
 * refusal. Accepting, declining, unmuting and unblocking start at once and pass a refusal to
 * show_refusal.
 */
#include "pages/contacts_view/contact_actions.h"

#include "pages/contacts/contact_texts.h"
#include "languages/ui_text.h"
#include "pages/contacts_view/contact_dialogs.h"
#include "pages/contacts_view/page_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::contacts {
namespace {

// Does nothing when the start was launched (no refusal), and drops the refusal when there is no
// overlay to show it on.
void show_refusal(const std::optional<OverlayHandle>& overlay, std::optional<ContactsNotice> refused) {
  if (refused && overlay) contacts_show_message_dialog(*overlay, std::move(refused->title), std::move(refused->message));
}

namespace rel = core::relationships;

rel::RelationshipSubject subject_of(const SubjectAction& subject) { return {subject.kind, subject.value}; }

// Shared by cancel, remove, mute, unmute and unblock: the follow-up is Reload for all five, and
// only the change and its texts differ.
ContactAction subject_operation(rel::RelationshipChange change, languages::TextId in_progress,
                                languages::TextId success, languages::TextId title) {
  return {std::move(change), in_progress, success, title, ContactFollowUp::Reload};
}

}  // namespace

// The page goes in without its overlay, so a start given this subject cannot show its own refusal:
// it returns it, or takes an overlay as a separate argument.
SubjectAction subject_action_of(const ContactEntry& entry, const ContactsPageContext& page) {
  return {entry.subject_kind, subject_value(entry), page.without_overlay()};
}

// Uses entry.user_id rather than subject_value(entry), so the entry must have its user id filled
// in. This is the one action here that asks for the AcceptedAndIncoming follow-up instead of
// Reload.
void contact_request_accept_start(const ContactEntry& entry, const ContactsPageContext& page) {
  show_refusal(page.overlay, contacts_action_start(page.handles, {rel::AcceptContactRequest{entry.user_id},
                                                                  texts::contacts::accepting_request,
                                                                  texts::contacts::contact_request_accepted,
                                                                  texts::contacts::accept_contact_request,
                                                                  ContactFollowUp::AcceptedAndIncoming}));
}

// Names no follow-up, so the default of ContactAction applies.
void contact_request_decline_start(const ContactEntry& entry, const ContactsPageContext& page) {
  show_refusal(page.overlay, contacts_action_start(page.handles, {rel::DeclineContactRequest{entry.user_id},
                                                                  texts::contacts::declining_request,
                                                                  texts::contacts::contact_request_declined,
                                                                  texts::contacts::decline_contact_request}));
}

// A cancelled request is sent as RemoveContact, the same change contact_remove_start sends; only
// the progress, success and title texts tell the two apart. A change to how RemoveContact is built
// must suit both.
std::optional<ContactsNotice> contact_request_cancel_start(const SubjectAction& subject) {
  return contacts_action_start(
      subject.page.handles,
      subject_operation(rel::RemoveContact{subject_of(subject)}, texts::contacts::cancelling_request,
                        texts::contacts::contact_request_cancelled, texts::contacts::cancel_contact_request));
}

// Returns the refusal instead of showing it, because the confirmation that runs this stays open
// and shows the notice above itself.
std::optional<ContactsNotice> contact_remove_start(const SubjectAction& subject) {
  return contacts_action_start(
      subject.page.handles,
      subject_operation(rel::RemoveContact{subject_of(subject)}, texts::contacts::removing_contact,
                        texts::contacts::contact_removed, texts::contacts::remove_contact));
}

// The change carries the subject and no end time, which is what the "indefinitely" question of
// contact_mute_dialog promises.
std::optional<ContactsNotice> contact_mute_start(const SubjectAction& subject) {
  return contacts_action_start(subject.page.handles, subject_operation(rel::MuteSubject{subject_of(subject)}, texts::contacts::muting_subject,
                                  texts::contacts::subject_muted, texts::contacts::mute_contact));
}

// Runs without a confirmation, so no dialog is waiting for a returned notice; the refusal is shown
// here, on the overlay the caller passes.
void contact_unmute_start(const SubjectAction& subject, const OverlayHandle& overlay) {
  show_refusal(overlay,
               contacts_action_start(
                   subject.page.handles,
                   subject_operation(rel::UnmuteSubject{subject_of(subject)}, texts::contacts::unmuting_subject,
                                     texts::contacts::subject_unmuted, texts::contacts::unmute)));
}

void contact_unblock_start(const SubjectAction& subject, const OverlayHandle& overlay) {
  show_refusal(overlay,
               contacts_action_start(
                   subject.page.handles,
                   subject_operation(rel::UnblockSubject{subject_of(subject)}, texts::contacts::unblocking_subject,
                                     texts::contacts::subject_unblocked, texts::contacts::unblock)));
}

void contact_request_cancel_dialog(const ContactEntry& entry, const ContactsPageContext& page) {
  // With no overlay there is nowhere to ask, and the request is then left as it is rather than
  // cancelled unasked.
  if (!page.overlay) return;
  contacts_confirm_dialog(
      *page.overlay, languages::ui_text(texts::contacts::cancel_contact_request),
      fill_placeholders(languages::ui_text(texts::program::cancel_the_contact_request), {contact_title(entry)}),
      languages::ui_text(texts::program::keep_request), languages::ui_text(texts::program::cancel_request),
      [subject = subject_action_of(entry, page)] { return contact_request_cancel_start(subject); });
}

// Takes the overlay by reference, not from the page, so a caller holding only a page must check
// page.overlay before dereferencing it, as the "Remove" button of contact_edit_row_build does.
void contact_remove_dialog(const ContactsPageContext& page, const OverlayHandle& overlay, const ContactEntry& entry) {
  contacts_confirm_dialog(
      overlay, languages::ui_text(texts::contacts::remove_contact),
      fill_placeholders(languages::ui_text(texts::program::remove_from_contacts), {contact_title(entry)}),
      languages::ui_text(texts::common::cancel), languages::ui_text(texts::common::remove),
      [subject = subject_action_of(entry, page)] { return contact_remove_start(subject); });
}

// The subject is worked out when the dialog opens, not when it is confirmed, so the question and
// the change it starts are about the same entry.
void contact_mute_dialog(const ContactEntry& entry, const ContactsPageContext& page) {
  if (!page.overlay) return;
  contacts_confirm_dialog(
      *page.overlay, languages::ui_text(texts::contacts::mute_contact),
      fill_placeholders(languages::ui_text(texts::program::mute_indefinitely), {contact_title(entry)}),
      languages::ui_text(texts::common::cancel), languages::ui_text(texts::contacts::mute),
      [subject = subject_action_of(entry, page)] { return contact_mute_start(subject); });
}

}  // namespace qim_app_shared::pages::contacts
