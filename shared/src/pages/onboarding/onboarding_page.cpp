#include "pages/onboarding/onboarding_page.h"

#include "core/kdCore/session_view.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/sign_in_dialogs/sign_in_task.h"
#include "texts/text_ids.h"
#include "vantrel_controller/geometry.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace vc = qim::vantrel_controller;
namespace sd = sign_in_dialogs;
using languages::ui_text;

std::function<void(const std::string&)> on_name(const OnboardingCellsRef& cells, bool first) {
  return [cells, first](const std::string& text) {
    std::lock_guard lock(cells->form_mutex);
    details_name_changed(cells->form, first, text);
    cells->names_changed = true;
  };
}

}  // namespace

OnboardingViews build_onboarding_views(VantrelController& c, const Rect& window, const OnboardingCellsRef& cells) {
  OnboardingViews v;
  std::string first, last;
  {
    std::lock_guard lock(cells->form_mutex);
    sync_sign_in_form_from_session(cells->form);
    first = cells->form.first_name;
    last = cells->form.last_name;
  }
  v.parts = qim::vantrel_templates::template_mount(c, window, sd::sign_in_form_template());
  const WidgetId col = v.parts.content;
  sd::add_flex_spacer(c, col);
  sd::add_text(c, col, ui_text(texts::account_setup::complete_your_account), 24.0f, 30.0f);
  sd::add_text(c, col, ui_text(texts::account_setup::enter_your_first_and), 14.0f, 20.0f);
  v.first = sd::add_input(c, col, ui_text(texts::calendar::first_name), first, on_name(cells, true));
  v.last = sd::add_input(c, col, ui_text(texts::calendar::last_name), last, on_name(cells, false));
  v.save = sd::add_button(c, col, ui_text(texts::account_setup::save_continue),
                          [cells] { start_account_details_completion(cells); });
  sd::submit_on_enter(c, {v.first, v.last}, v.save);
  sd::add_flex_spacer(c, col);
  return v;
}

void onboarding_page_sync(VantrelController& c, const OnboardingViews& v, OnboardingCells& cells, const Rect& page) {
  qim::vantrel_templates::template_arrange(v.parts, c, page);
  const auto view = core::kd_core::signed_in_session_view();
  const bool hidden = view.account && view.account->account_state == "pending_public_identity";
  vc::controller_set_visible(c, v.parts.content, !hidden);
  if (hidden) return;
  bool valid = false;
  {
    std::lock_guard lock(cells.form_mutex);
    sync_sign_in_form_from_session(cells.form);
    if (!cells.form.edited) {
      sd::sync_input(c, v.first, cells.form.first_name);
      sd::sync_input(c, v.last, cells.form.last_name);
    }
    valid = bool(sign_in_name_fields(cells.form));
  }
  sd::sync_button(c, v.save, valid);
  cells.names_changed = false;
}

void start_account_details_completion(const OnboardingCellsRef& cells) {
  const auto status = cells->slot->task_status();
  if (status.in_flight || cells->slot->has_result()) return;
  const auto snapshot = core::kd_core::current_session_snapshot();
  qim::Result<AccountDetails> details = qim::fail("");
  {
    std::lock_guard lock(cells->form_mutex);
    details = sign_in_name_fields(cells->form);
  }
  auto fail = [&](const std::string& message) {
    sd::sign_in_message_dialog_show(cells->overlay, ui_text(texts::account_setup::account_setup_incomplete), message);
  };
  if (!details) return fail(details.error().message);
  const std::string text = ui_text(texts::account_setup::setting_up_account);
  auto generation = cells->slot->start(text);
  if (!generation) return fail(generation.error().message);
  core::kd_sockets::spawn_task([slot = cells->slot, generation = *generation, details = *details, snapshot] {
    sd::finish_task(*slot, generation, complete_account_details(details, snapshot));
  });
  sd::show_progress_dialog(*cells->progress, cells->overlay, text);
}

}  // namespace qim_app_shared::pages::onboarding
