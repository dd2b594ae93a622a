#include "pages/settings/account_section.h"

#include "base/unicode_space.h"
#include "pages/settings_calendar/settings_text.h"

namespace qim_app_shared::pages::settings {

namespace dlg = qim::vantrel_overlay::dialog;
using settings_calendar::settings_text;

namespace {

std::string line(std::uint32_t label, std::string_view value) {
  return settings_text(5, label) + ": " + std::string(value);
}

std::string account_state_text(const std::string& state) {
  if (state == "active") return settings_text(5, 42);
  if (state == "pending_verification") return settings_text(5, 41);
  if (state == "pending_account_identity") return settings_text(5, 40);
  return state;
}

}  // namespace

std::string account_lines(const std::optional<AccountSummary>& details, const std::string& session_email) {
  if (!details) return line(45, session_email) + "\n" + settings_text(5, 39);
  std::vector<std::string> lines;
  lines.push_back(line(45, details->primary_email.empty() ? session_email : details->primary_email));
  lines.push_back(line(46, account_state_text(details->account_state)));
  if (!details->first_name.empty() || !details->last_name.empty()) {
    // Trimmed as a whole: a lone last name keeps the blank after ": " and the
    // name's own separating blank.
    lines.push_back(std::string(qim::trim_unicode_space(line(47, details->first_name + " " + details->last_name))));
  }
  if (!details->telephone.empty()) lines.push_back(line(48, details->telephone));
  if (!details->date_of_birth.empty()) lines.push_back(line(49, details->date_of_birth));
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

void account_deletion_confirm_show(const dlg::OverlayHandle& overlay, std::function<void()> confirmed) {
  dlg::DialogContent content;
  content.title = settings_text(5, 11);
  content.has_title = true;
  content.body = settings_text(5, 37);
  dlg::DialogButton remove;
  remove.label = settings_text(5, 11);
  remove.closes = true;
  remove.action = [confirmed = std::move(confirmed)](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) {
    if (confirmed) confirmed();
  };
  dlg::DialogButton cancel;
  cancel.label = settings_text(1, 2);
  cancel.closes = true;
  content.buttons = {std::move(remove), std::move(cancel)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::settings
