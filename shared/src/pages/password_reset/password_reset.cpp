/*
 * Builds the address form, runs the request on a spawned task and turns its result into a message
 * dialog. The typed address lives in a binding shared by the field's callback, the send button and
 * the unsaved-input check, each taking its mutex. Submitting copies the trimmed address, claims
 * the slot and starts the task, which reports back through the slot alone. The dialogs change only
 * in the submit and in the host's later step, never from the task.
 */
#include "pages/password_reset/password_reset.h"

#include "base/unicode_space.h"
#include "core/kdCore/eauth/password_reset.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::password_reset {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using languages::ui_text;

// The form's body: a column holding one text field that writes each change into the binding.
class EmailBody final : public dlg::DialogBodyBuilder {
 public:
  explicit EmailBody(std::shared_ptr<EmailBinding> binding) : m_binding(std::move(binding)) {}
  dlg::DialogBodyHook build(dlg::OverlayHandle&, vc::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    vw::vantrel_flex::FlexLayout layout;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // The column takes over the host's own id, so content_host still names it afterwards, for the
    // field's parent and for the measuring below.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    const auto column = ctx.content_host;
    *ctx.main_widget = column;
    auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
    input->font_size = 18.0f;
    input->placeholder = ui_text(texts::sign_in::email_address);
    // Captures the shared binding rather than this, so the callback does not depend on the builder
    // staying alive.
    input->on_change = [binding = m_binding](const std::string& text) {
      std::lock_guard lock(binding->mutex);
      binding->email = text;
    };
    vc::LayoutProps p;
    // Equal minimum and maximum pin the field to the theme's input height.
    p.min_height = p.max_height = qim::vantrel_theme::theme().input_height;
    const auto field = vc::controller_insert_child(c, column, {}, p, std::move(input));
    ctx.navigation = {field};
    // Measures the column at the width the frame offers. A missing or zero height is ignored,
    // which leaves the body height as it was.
    return [column](vc::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      const auto h = vc::controller_measure_content_height(c, column, frame.available_width);
      if (h && *h > 0.0f) frame.cells->body_height = *h;
    };
  }

 private:
  std::shared_ptr<EmailBinding> m_binding;
};

// Gives local refusals and failed requests the same title; only the message differs.
void show_failure(const PasswordResetCells& cells, std::string message) {
  sign_in_dialogs::sign_in_message_dialog_show(cells.overlay, ui_text(texts::sign_in::password_reset_link_failed),
                                               std::move(message));
}

}  // namespace

std::shared_ptr<EmailBinding> forgot_password_dialog_open(const PasswordResetCellsRef& cells) {
  auto binding = std::make_shared<EmailBinding>();
  dlg::DialogContent content;
  content.title = ui_text(texts::sign_in::forgot_password);
  content.has_title = true;
  content.body = std::shared_ptr<dlg::DialogBodyBuilder>(std::make_shared<EmailBody>(binding));
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{520, 0};
  dlg::DialogButton cancel;
  cancel.label = ui_text(texts::common::cancel);
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  dlg::DialogButton send;
  send.label = ui_text(texts::sign_in::send_reset_link);
  send.is_default = true;
  // Unlike Cancel, this button does not set closes: the submit closes the form by the id passed in
  // here, and only once a request has started.
  send.action = [cells, binding](dlg::OverlayHandle&, dlg::OverlayId id, dlg::WidgetId) {
    password_reset_submit(cells, *binding, id);
  };
  content.buttons.push_back(std::move(send));
  content.has_buttons = true;
  // "Send Reset Link" (and its longer translations) is wider than a one-row
  // button may grow, so each button takes its own width, as wrapped rows do.
  content.wrap_buttons = true;
  // An address typed and not yet sent is lost when the window closes: it
  // asks first (blanks hold nothing). Sending closes the form.
  auto spec = dlg::application_dialog_spec();
  // Trims as the submit does, so text that would be refused as empty is not asked about either.
  spec.unsaved_input = [binding] {
    std::lock_guard lock(binding->mutex);
    return !qim::trim_unicode_space(binding->email).empty();
  };
  dlg::overlay_open_dialog(cells->overlay, std::move(spec), std::move(content));
  return binding;
}

void password_reset_submit(const PasswordResetCellsRef& cells, EmailBinding& binding,
                           sign_in_dialogs::OverlayId dialog) {
  // Copied out under the lock, which is released before any dialog opens or the task starts.
  std::string email;
  {
    std::lock_guard lock(binding.mutex);
    email = std::string(qim::trim_unicode_space(binding.email));
  }
  // Checked before the slot is claimed, so a blank address such as "   " leaves the slot untouched
  // and the form open.
  if (email.empty()) {
    show_failure(*cells, ui_text(texts::sign_in::enter_your_e_mail));
    return;
  }
  const std::string status = ui_text(texts::sign_in::requesting_reset_link);
  // Fails while another request holds the slot; its error is shown over the form, which keeps the
  // typed address for another try.
  auto generation = cells->slot->start(status);
  if (!generation) {
    show_failure(*cells, generation.error().message);
    return;
  }
  // The task owns the slot and its own copy of the address, so it needs neither the form nor the
  // cells to finish. The generation ties its result to this start.
  core::kd_sockets::spawn_task([slot = cells->slot, g = *generation, email] {
    auto sent = core::kd_core::eauth::request_password_reset(email);
    slot->finish(g, sent ? ResetResult(Done{}) : ResetResult(core::kd_core::sign_in_fail(sent.error())));
  });
  // Reached only with a request under way: both refusals above return with the form still open.
  sign_in_dialogs::show_progress_dialog(*cells->progress, cells->overlay, status);
  qim::vantrel_overlay::runtime::overlay_close(cells->overlay, dialog);
}

void take_password_reset_result(PasswordResetCells& cells) {
  auto result = cells.slot->take_result();
  // Nothing finished yet, so the host can call this on every step.
  if (!result) return;
  // The progress dialog goes before either outcome is shown, so the message takes its place
  // instead of stacking on it.
  sign_in_dialogs::close_progress_dialog(*cells.progress, cells.overlay);
  if (*result) {
    sign_in_dialogs::sign_in_message_dialog_show(cells.overlay, ui_text(texts::sign_in::check_your_email),
                                                 ui_text(texts::sign_in::if_an_eligible_account));
  } else {
    show_failure(cells, core::kd_core::sign_in_failure_text(result->error()));
  }
}

}  // namespace qim_app_shared::pages::password_reset
