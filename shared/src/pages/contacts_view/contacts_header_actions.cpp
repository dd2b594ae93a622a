/*
 * Connects the header buttons to loads and contact requests. Refreshing goes through one helper
 * that needs a session and reports whether a load started. A pull also leaves its completion flag
 * in the page state. Each dialog shares one mutex-guarded text cell between the field's write
 * callback and its submit callback, which trims the text before using it. The request then
 * launches a contact action, while the search is stored in the page state and restarts the load.
 */
#include "pages/contacts_view/contacts_header_actions.h"

#include "core/kdSockets/text_util.h"
#include "languages/ui_text.h"
#include "pages/contacts_view/contact_dialogs.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::contacts {

using core::kd_sockets::trim_ascii;
namespace {

// The callback shares ownership of the cell, so it can still write after the function that opened
// the dialog has returned.
std::function<void(const std::string&)> writes(const std::shared_ptr<DialogTextCell>& cell) {
  return [cell](const std::string& text) {
    std::lock_guard lock(cell->mutex);
    cell->text = text;
  };
}

// False means nothing was started, either for want of a session or because the start call returned
// no value; a pull relies on this to end its indicator.
bool restart_load(const ContactsPageContext& page, bool requests) {
  auto session = contacts_session();
  if (!session) return false;
  return contacts_start_load(page.handles, std::move(*session), languages::ui_text(texts::contacts::contacts_refreshed),
                             requests)
      .has_value();
}

}  // namespace

void contacts_refresh_action(const ContactsPageContext& page, bool requests) { (void)restart_load(page, requests); }

void contacts_pull_refresh_action(const ContactsPageContext& page, std::shared_ptr<std::atomic<bool>> done) {
  if (!restart_load(page, false)) {
    // No load will finish to raise the flag, so it is raised here.
    done->store(true);
    return;
  }
  std::shared_ptr<std::atomic<bool>> replaced;
  {
    std::lock_guard lock(page.handles.page->mutex);
    // The swap is done under the page lock, so one token is kept at a time; a pull that was still
    // waiting hands its flag back and is finished below, after the lock is released.
    replaced = std::exchange(page.handles.page->state.refresh_token, std::move(done));
  }
  if (replaced) replaced->store(true);
}

void contacts_open_request_dialog(const ContactsPageContext& page) {
  if (!page.overlay) return;
  auto cell = std::make_shared<DialogTextCell>();
  auto body = std::make_shared<DialogFieldsBody>(
      10, languages::ui_text(texts::program::enter_the_e_mail),
      std::vector<DialogField>{{"", languages::ui_text(texts::sign_in::e_mail), writes(cell)}});
  contacts_input_dialog(*page.overlay, languages::ui_text(texts::contacts::request_contact), std::move(body),
                        languages::ui_text(texts::feedback::submit), 260, 560,
                        [cell, page = page.without_overlay()](OverlayHandle& overlay, OverlayId dialog) {
                          contacts_start_from_dialog(overlay, dialog,
                                                     [&] { return contacts_request_submit(cell, page); });
                        });
}

std::optional<ContactsNotice> contacts_request_submit(const std::shared_ptr<DialogTextCell>& cell,
                                                      const ContactsPageContext& page) {
  const std::string address = std::string(trim_ascii(dialog_cell_text(cell)));
  // Input that trims to nothing returns a notice and starts no action.
  if (address.empty())
    return ContactsNotice{languages::ui_text(texts::contacts::request_contact),
                          languages::ui_text(texts::program::enter_an_e_mail)};
  return contacts_action_start(page.handles, {core::relationships::RequestContact{address},
                                              texts::contacts::submitting_contact_request,
                                              texts::contacts::contact_request_submitted,
                                              texts::contacts::request_contact,
                                              ContactFollowUp::Outgoing});
}

void contacts_search_dialog_open(const ContactsPageContext& page) {
  if (!page.overlay) return;
  auto cell = std::make_shared<DialogTextCell>();
  // Filled before the field exists, so submitting without typing repeats the current search
  // instead of clearing it.
  cell->text = contacts_search_text(page.handles);
  auto body = std::make_shared<DialogFieldsBody>(
      8, std::nullopt,
      std::vector<DialogField>{
          {cell->text, languages::ui_text(texts::program::name_username_email_or), writes(cell)}});
  body->focus_first_field();
  contacts_input_dialog(*page.overlay, languages::ui_text(texts::contacts::search_contacts), std::move(body),
                        languages::ui_text(texts::common::search), 280, 560,
                        [cell, page = page.without_overlay()](OverlayHandle& overlay, OverlayId dialog) {
                          // An empty search is accepted too, so there is no notice to show and the
                          // dialog closes in every case.
                          contacts_search_submit(cell, page);
                          qim::vantrel_overlay::runtime::overlay_close(overlay, dialog);
                        });
}

void contacts_search_submit(const std::shared_ptr<DialogTextCell>& cell, const ContactsPageContext& page) {
  const std::string search = std::string(trim_ascii(dialog_cell_text(cell)));
  {
    std::lock_guard lock(page.handles.page->mutex);
    page.handles.page->state.search_text = search;
    // The paging key belongs to the previous search, so it is dropped under the same lock that
    // stores the new one.
    page.handles.page->state.load_more_key.reset();
  }
  contacts_refresh_action(page, false);
}

}  // namespace qim_app_shared::pages::contacts
