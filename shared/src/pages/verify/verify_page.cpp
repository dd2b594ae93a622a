/*
 * Mounts the verify form once and then brings it in line with the signed-in session on each sync.
 * Typed text flows from the field into the cells, where the submit action reads it; session state
 * flows the other way, from one view read at the start of the sync into labels, visibility and
 * enabled states. Buttons only start actions, and their effect on the page shows at a later sync.
 */
#include "pages/verify/verify_page.h"

#include "core/kdCore/session_view.h"
#include "core/kdCore/session_notice.h"
#include "pages/verify/verify_actions.h"
#include "texts/text_ids.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"

namespace qim_app_shared::pages::verify {
namespace {

namespace kc = core::kd_core;
namespace vc = qim::vantrel_controller;
namespace sd = sign_in_dialogs;
using languages::ui_text;

}  // namespace

VerifyViews build_verify_views(VantrelController& c, const Rect& window, const VerifyCellsRef& cells) {
  VerifyViews v;
  v.parts = qim::vantrel_templates::template_mount(c, window, sd::sign_in_form_template());
  const WidgetId col = v.parts.content;
  sd::add_flex_spacer(c, col);
  v.title = sd::add_text(c, col, ui_text(texts::account_setup::verify_account), 24.0f, 30.0f);
  v.prompt = sd::add_text(c, col, verification_prompt_text(), 14.0f, 20.0f);
  v.code = sd::add_input(c, col, ui_text(texts::calendar::six_digit_verification_code), "",
                         [cells](const std::string& text) {
                           // Submit reads the cells, not the widget, so each change is stored at
                           // once.
                           std::lock_guard lock(cells->code_mutex);
                           cells->code = text;
                         });
  v.submit = sd::add_button(c, col, ui_text(texts::account_setup::submit), [cells] { start_verify_account(cells); });
  sd::submit_on_enter(c, {v.code}, v.submit);
  v.resend = sd::add_button(c, col, ui_text(texts::account_setup::resend_code),
                            [cells] { start_verification_code_request(cells); });
  v.existing =
      sd::add_button(c, col, ui_text(texts::additional::sign_in_to_an), [] { leave_verification_for_sign_in(); });
  sd::add_flex_spacer(c, col);
  return v;
}

void verify_page_sync(VantrelController& c, const VerifyViews& v, VerifyCells& cells, const Rect& page) {
  const kc::SessionView view = kc::signed_in_session_view();
  const bool has = view.account.has_value();
  // True once there is no code to type: the account has moved on, is restricted, or its progress
  // is still being restored or saved. With no account, the last two alone decide.
  const bool past_code =
      has ? (view.account->account_state != "pending_verification" ||
             view.account->progress == kc::CheckpointProgress::Restricted || view.restoring || view.checkpoint_unsaved)
          : (view.restoring || view.checkpoint_unsaved);
  const bool active = has && view.account->account_state == "active";
  const bool restricted = has && view.account->progress == kc::CheckpointProgress::Restricted;
  const bool busy = view.in_flight;
  const std::string prompt =
      view.notice.empty() ? verification_prompt_text() : kc::session_notice_text(view.notice);

  vc::controller_set_visible(c, v.code, !past_code);
  vc::controller_set_visible(c, v.resend, !past_code);
  sd::sync_button(c, v.existing, !busy);
  const std::string label = ui_text(past_code ? texts::additional::continue_ : texts::account_setup::submit);
  // A restricted account cannot continue, but the existing-account button above depends on `busy`
  // alone, which leaves a way out.
  sd::sync_button(c, v.submit, !busy && !restricted, &label);
  sd::sync_text(c, v.title,
                active      ? ui_text(texts::additional::email_verified)
                : past_code ? ui_text(texts::additional::resume_account_setup)
                            : ui_text(texts::account_setup::verify_account));
  // An active account needs no code, so both copies go: the one in the cells and the one in the
  // field. The lock ends before the field is touched, whose own handler takes it.
  if (active) {
    {
      std::lock_guard lock(cells.code_mutex);
      cells.code.clear();
    }
    sd::sync_input(c, v.code, "");
  }
  {
    std::lock_guard lock(cells.prompt_mutex);
    // The widget is written only when the text differs from the last one shown.
    if (cells.prompt_shown != prompt) {
      cells.prompt_shown = prompt;
      sd::sync_text(c, v.prompt, prompt);
    }
  }
  qim::vantrel_templates::template_arrange(v.parts, c, page);
}

}  // namespace qim_app_shared::pages::verify
