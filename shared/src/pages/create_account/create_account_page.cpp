#include "pages/create_account/create_account_page.h"

#include "base/unicode_space.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "pages/sign_in_dialogs/sign_in_task.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::create_account {
namespace {

namespace kc = core::kd_core;
namespace vc = qim::vantrel_controller;
namespace sd = sign_in_dialogs;
using languages::ui_text;

using sd::wipe_secret;

std::function<void(const std::string&)> store(const CreateAccountCellsRef& cells, std::string CreateAccountCells::*field) {
  return [cells, field](const std::string& text) {
    {
      std::lock_guard lock(cells->form_mutex);
      cells.get()->*field = text;
      if (cells->revision != UINT64_MAX) ++cells->revision;
    }
    core::kd_sockets::wake_ui();
  };
}

}  // namespace

int pending_value_compare(const std::string& value, const std::string& confirmation) {
  if (confirmation.empty()) return 0;
  return confirmation == value ? 2 : 1;
}

CreateAccountViews build_create_account_views(VantrelController& c, const Rect& window,
                                              const CreateAccountCellsRef& cells) {
  CreateAccountViews v;
  v.parts = qim::vantrel_templates::template_mount(c, window, sd::sign_in_form_template());
  const WidgetId col = v.parts.content;
  sd::add_flex_spacer(c, col);
  sd::add_text(c, col, ui_text(texts::account_setup::create_your_account), 24.0f, 30.0f);
  sd::add_text(c, col, ui_text(texts::account_setup::you_will_complete_your), 14.0f, 20.0f);
  sd::add_fixed_spacer(c, col, 12.0f);
  v.email = sd::add_input(c, col, ui_text(texts::sign_in::email_address), "", store(cells, &CreateAccountCells::email),
                          false, "aAne");
  v.password =
      sd::add_input(c, col, ui_text(texts::sign_in::password), "", store(cells, &CreateAccountCells::password), true);
  v.confirm = sd::add_input(c, col, ui_text(texts::calendar::confirm_password), "",
                            store(cells, &CreateAccountCells::confirm_password), true);
  v.create = sd::add_button(c, col, ui_text(texts::sign_in::create_account), [cells] { create_account_submit(cells); });
  sd::submit_on_enter(c, {v.email, v.password, v.confirm}, v.create);
  sd::add_flex_spacer(c, col);
  return v;
}

void create_account_page_sync(VantrelController& c, const CreateAccountViews& v, CreateAccountCells& cells,
                              const Rect& page) {
  std::optional<int> match;
  bool wiped = false;
  {
    std::lock_guard lock(cells.form_mutex);
    if (cells.revision != cells.applied_revision) {
      match = pending_value_compare(cells.password, cells.confirm_password);
      cells.applied_revision = cells.revision;
    }
    wiped = std::exchange(cells.passwords_wiped, false);
  }
  if (wiped) {
    sd::sync_input(c, v.password, "");
    sd::sync_input(c, v.confirm, "");
  }
  if (match && *match != cells.shown_match) {
    namespace ti = qim::vantrel_widgets::vantrel_text_input;
    if (auto* input = vc::controller_widget_as<ti::VantrelTextInput>(c, v.confirm)) {
      // The theme's normal decoration, with its borders coloured by the match.
      const ti::VantrelTextInput plain;
      input->border = plain.border;
      input->focused_border = plain.focused_border;
      if (*match != 0) {
        const auto theme = qim::vantrel_theme::theme();
        const auto colour = *match == 1 ? theme.danger_light : theme.success;
        for (auto* decoration : {&input->border, &input->focused_border}) {
          for (auto* side : {&decoration->top, &decoration->right, &decoration->bottom, &decoration->left}) {
            side->colour = colour;
          }
        }
      }
      cells.shown_match = *match;
      vc::controller_invalidate(c, v.confirm);
    }
  }
  qim::vantrel_templates::template_arrange(v.parts, c, page);
}

void create_account_submit(const CreateAccountCellsRef& cells) {
  std::string email, password, confirmation;
  {
    std::lock_guard lock(cells->form_mutex);
    email = cells->email;
    password = cells->password;
    confirmation = cells->confirm_password;
  }
  if (password != confirmation) {
    sd::sign_in_message_dialog_show(cells->overlay, ui_text(texts::account_setup::check_your_password),
                                    ui_text(texts::account_setup::the_password_confirmation_does));
    return;
  }
  wipe_secret(confirmation);
  const std::string trimmed(qim::trim_unicode_space(email));
  if (trimmed.empty()) {
    sd::sign_in_error_dialog_show(cells->overlay, ui_text(texts::sign_in::enter_your_e_mail));
    return;
  }
  if (password.empty()) {
    sd::sign_in_error_dialog_show(cells->overlay, ui_text(texts::account_setup::enter_a_password));
    return;
  }
  const std::string status = ui_text(texts::account_setup::creating_account);
  auto generation = cells->slot->start(status);
  if (!generation) {
    wipe_secret(password);
    sd::sign_in_error_dialog_show(cells->overlay, generation.error().message);
    return;
  }
  {
    std::lock_guard lock(cells->form_mutex);
    wipe_secret(cells->password);
    wipe_secret(cells->confirm_password);
    cells->passwords_wiped = true;
  }
  core::kd_sockets::spawn_task([slot = cells->slot, generation = *generation, email = trimmed,
                                password = std::move(password)]() mutable {
    auto outcome = kc::native_auth::password_sign_in(email, password, true);
    wipe_secret(password);
    sd::finish_task(*slot, generation, std::move(outcome));
  });
  sd::show_progress_dialog(*cells->progress, cells->overlay, status);
}

}  // namespace qim_app_shared::pages::create_account
