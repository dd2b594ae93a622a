#include "pages/onboarding/public_identity_dialogs.h"

#include "languages/ui_text.h"
#include "core/kdCore/native_auth/recovery/identity_sign_out.h"
#include "core/kdSockets/runtime_services.h"
#include "core/public_identity/public_identity_submit.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace pi = core::public_identity;
namespace sd = sign_in_dialogs;
using languages::ui_text;
using dlg::WidgetId;

class IdentityBody final : public dlg::DialogBodyBuilder {
 public:
  explicit IdentityBody(PublicIdentityCellsRef cells) : m_cells(std::move(cells)) {}
  dlg::DialogBodyHook build(OverlayHandle&, vc::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    std::string name, handle;
    bool handle_fixed = false;
    {
      std::lock_guard lock(m_cells->page_mutex);
      name = m_cells->page.display_name;
      handle = m_cells->page.handle;
      handle_fixed = m_cells->page.loaded && !m_cells->page.loaded->handle.empty();
    }
    vw::vantrel_flex::FlexLayout layout;
    layout.spacing = 10.0f;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // The body host itself becomes the column.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    const WidgetId column = ctx.content_host;
    *ctx.main_widget = column;
    auto text =
        std::make_unique<vw::vantrel_text::VantrelText>(ui_text(texts::account_setup::choose_a_display_name_that));
    text->font_size = qim::vantrel_theme::theme().body_text_size;
    text->colour = qim::vantrel_theme::theme().text_colour;
    text->wrap = true;
    vc::controller_insert_child(c, column, {}, {}, std::move(text));
    const WidgetId name_id = field(c, column, ui_text(texts::contacts::display_name), name, true, false);
    const WidgetId handle_id = field(c, column, ui_text(texts::account_setup::username), handle, false, handle_fixed);
    ctx.navigation = {name_id, handle_id};
    return [column](vc::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      const auto h = vc::controller_measure_content_height(c, column, frame.available_width);
      if (h && *h > 0.0f) {
        frame.cells->body_height = *h;
        frame.cells->height_exact = true;
      }
    };
  }

 private:
  WidgetId field(vc::VantrelController& c, WidgetId column, std::string placeholder, std::string value, bool is_name,
                 bool read_only) {
    auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
    input->font_size = 18.0f;
    input->placeholder = std::move(placeholder);
    input->read_only = read_only;
    input->set_text(std::move(value));
    input->on_change = [cells = m_cells, is_name](const std::string& text) {
      public_identity_field_changed(*cells, is_name, text);
    };
    // The field keeps Enter for itself, so it saves here as the dialog's
    // default button does; the submit checks the values itself.
    input->on_submit = [cells = m_cells](const std::string&) { public_identity_submit_start(cells); };
    vc::LayoutProps p;
    p.min_height = p.max_height = qim::vantrel_theme::theme().input_height;
    return vc::controller_insert_child(c, column, {}, p, std::move(input));
  }
  PublicIdentityCellsRef m_cells;
};

dlg::DialogButton button(std::string label, std::function<void()> action, bool closes) {
  dlg::DialogButton b;
  b.label = std::move(label);
  b.action = [action = std::move(action)](OverlayHandle&, OverlayId, WidgetId) {
    if (action) action();
  };
  b.closes = closes;
  return b;
}

}  // namespace

void public_identity_field_changed(PublicIdentityCells& cells, bool is_display_name, const std::string& text) {
  bool valid;
  {
    std::lock_guard lock(cells.page_mutex);
    (is_display_name ? cells.page.display_name : cells.page.handle) = text;
    cells.page.edited = true;
    valid = public_identity_fields_valid(cells.page);
  }
  set_submit_enabled(cells, valid);
}

void public_identity_dialog_open(const PublicIdentityCellsRef& cells) {
  bool valid;
  {
    std::lock_guard lock(cells->page_mutex);
    if (cells->page.dialog) rt::overlay_close(cells->overlay, *cells->page.dialog);
    cells->page.dialog.reset();
    valid = public_identity_fields_valid(cells->page);
  }
  set_submit_enabled(*cells, valid);
  dlg::DialogContent content;
  content.title = ui_text(texts::account_setup::choose_a_display_name);
  content.has_title = true;
  content.body = std::shared_ptr<dlg::DialogBodyBuilder>(std::make_shared<IdentityBody>(cells));
  content.min_size = std::array<float, 2>{280, 0};
  content.max_size = std::array<float, 2>{460, 0};
  content.buttons.push_back(button(
      ui_text(texts::navigation::sign_out), [cells] { public_identity_sign_out_start(cells); }, false));
  auto save = button(
      ui_text(texts::account_setup::save_continue), [cells] { public_identity_submit_start(cells); }, false);
  save.is_default = true;
  save.enabled = cells->submit_enabled;
  content.buttons.push_back(std::move(save));
  content.has_buttons = true;
  auto spec = dlg::application_dialog_spec();
  spec.dismissible = false;
  const OverlayId id = dlg::overlay_open_dialog(cells->overlay, spec, std::move(content));
  std::lock_guard lock(cells->page_mutex);
  cells->page.dialog = id;
}

void public_identity_submit_start(const PublicIdentityCellsRef& cells) {
  if (cells->slot->task_status().in_flight || cells->slot->has_result()) return;
  auto snapshot = public_identity_operation_session(*cells);
  if (!snapshot) return;
  PublicIdentity loaded;
  std::string name, handle;
  {
    std::lock_guard lock(cells->page_mutex);
    if (!public_identity_fields_valid(cells->page) || !cells->page.loaded) return;
    loaded = *cells->page.loaded;
    name = cells->page.display_name;
    handle = cells->page.handle;
  }
  set_submit_enabled(*cells, false);
  auto generation = cells->slot->start("");
  if (!generation) return public_identity_failure_dialog(cells, generation.error().message);
  const auto language = languages::frame_language();
  core::kd_sockets::spawn_task([snapshot = *snapshot, loaded, name, handle, slot = cells->slot,
                                generation = *generation, language] {
    auto done = pi::public_identity_submit(snapshot, loaded, name, handle, language);
    slot->finish(generation, done ? client_task::TaskResult<PublicIdentityOutcome>(PublicIdentityDone{})
                                  : tl::unexpected(done.error().message));
  });
  sd::show_progress_dialog(*cells->progress, cells->overlay, ui_text(texts::account_setup::saving_account_details));
}

void public_identity_sign_out_start(const PublicIdentityCellsRef& cells) {
  auto snapshot = public_identity_operation_session(*cells);
  if (!snapshot) return;
  if (cells->slot->task_status().in_flight) return;
  auto generation = cells->slot->start("");
  if (!generation) return public_identity_failure_dialog(cells, generation.error().message);
  core::kd_sockets::spawn_task([snapshot = *snapshot, slot = cells->slot, generation = *generation] {
    auto done = core::kd_core::native_auth::identity_sign_out(snapshot);
    slot->finish(generation, done ? client_task::TaskResult<PublicIdentityOutcome>(PublicIdentityDone{})
                                  : tl::unexpected(done.error().message));
  });
  sd::show_progress_dialog(*cells->progress, cells->overlay, ui_text(texts::common::loading));
}

FailureChoice public_identity_failure_choice(const std::string& message, bool loaded) {
  const std::string unavailable = ui_text(texts::account_setup::that_username_is_unavailable);
  const bool conflict =
      message.find("conflict") != std::string::npos || message.find("changed elsewhere") != std::string::npos;
  FailureChoice choice;
  if (message.find("handle is unavailable") != std::string::npos || message == unavailable) {
    choice.body = unavailable;
  } else if (conflict) {
    choice.body = ui_text(texts::account_setup::your_public_details_changed);
  } else if (!loaded) {
    choice.body = ui_text(texts::account_setup::could_not_load_your);
  } else {
    choice.body = ui_text(texts::account_setup::could_not_save_your);
  }
  choice.sign_out_and_refresh = conflict || !loaded;
  return choice;
}

void public_identity_failure_dialog(const PublicIdentityCellsRef& cells, const std::string& message) {
  bool loaded;
  std::optional<OverlayId> previous;
  {
    std::lock_guard lock(cells->page_mutex);
    loaded = cells->page.loaded.has_value();
    previous = cells->page.failure_dialog;
  }
  // Only one failure dialog at a time: a newer failure replaces the older.
  if (previous) rt::overlay_close(cells->overlay, *previous);
  const FailureChoice choice = public_identity_failure_choice(message, loaded);
  dlg::DialogContent content;
  content.title = ui_text(texts::account_setup::account_setup_incomplete);
  content.has_title = true;
  content.body = choice.body;
  auto spec = dlg::application_dialog_spec();
  if (choice.sign_out_and_refresh) {
    content.buttons.push_back(button(
        ui_text(texts::navigation::sign_out), [cells] { public_identity_sign_out_start(cells); }, true));
    content.buttons.push_back(button(
        ui_text(texts::common::refresh), [cells] { public_identity_load_start(cells); }, true));
    spec.dismissible = false;
  } else {
    content.buttons.push_back(button(ui_text(texts::common::close), {}, true));
    spec.dismissible = true;
  }
  content.has_buttons = true;
  const OverlayId id = dlg::overlay_open_dialog(cells->overlay, spec, std::move(content));
  std::lock_guard lock(cells->page_mutex);
  cells->page.failure_dialog = id;
}

}  // namespace qim_app_shared::pages::onboarding
