/*
 * Composes the account tab's text and asks for confirmation before an account is deleted. The text
 * is rebuilt in full from its arguments on each call and nothing is kept here, so the settings
 * page can compare two results to see whether the account changed. The deletion itself is left to
 * the callback, which runs only from the confirming button.
 */
#include "pages/settings/account_section.h"

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::settings {

namespace dlg = qim::vantrel_overlay::dialog;

namespace {

std::string line(languages::TextId label, std::string_view value) {
  return languages::ui_text(label) + ": " + std::string(value);
}

// A state without a translation is shown as it came, so an unknown value stays visible instead of
// vanishing.
std::string account_state_text(const std::string& state) {
  if (state == "active") return languages::ui_text(texts::settings::active);
  if (state == "pending_verification") return languages::ui_text(texts::settings::pending_verification);
  if (state == "pending_account_identity") return languages::ui_text(texts::settings::pending_identity);
  return state;
}

}  // namespace

std::string account_lines(const std::optional<AccountSummary>& details, const std::string& session_email) {
  if (!details)
    return line(texts::settings::email, session_email) + "\n" +
           languages::ui_text(texts::settings::account_data_not_loaded);
  std::vector<std::string> lines;
  // The session's e-mail stands in when the loaded account has none, so the line doesn't lose its
  // address once the details arrive.
  lines.push_back(
      line(texts::settings::email, details->primary_email.empty() ? session_email : details->primary_email));
  lines.push_back(line(texts::settings::account_state, account_state_text(details->account_state)));
  if (!details->first_name.empty() || !details->last_name.empty()) {
    // Trimmed as a whole: a lone last name keeps the blank after ": " and the
    // name's own separating blank.
    lines.push_back(std::string(
        qim::trim_unicode_space(line(texts::settings::name, details->first_name + " " + details->last_name))));
  }
  if (!details->telephone.empty()) lines.push_back(line(texts::settings::phone, details->telephone));
  if (!details->date_of_birth.empty()) lines.push_back(line(texts::settings::date_of_birth, details->date_of_birth));
  std::string out;
  // An empty `out` marks the first line. This holds because every line contains at least ": ".
  for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

void account_deletion_confirm_show(const dlg::OverlayHandle& overlay, std::function<void()> confirmed) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::settings::delete_account);
  content.has_title = true;
  content.body = languages::ui_text(texts::settings::this_immediately_signs_you);
  dlg::DialogButton remove;
  remove.label = languages::ui_text(texts::settings::delete_account);
  remove.closes = true;
  // The callback may be empty; the button then only closes the dialog.
  remove.action = [confirmed = std::move(confirmed)](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) {
    if (confirmed) confirmed();
  };
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  // Deletion comes before "Cancel", and both buttons close the dialog through `closes`, so the
  // handler needn't.
  content.buttons = {std::move(remove), std::move(cancel)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::settings
