#include "pages/import_dialog/import_dialog_open.h"

#include "calendar_import/import_job.h"
#include "core/horlane/client_state.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "pages/import_dialog/calendar_file_tasks.h"
#include "pages/import_dialog/import_launchers.h"
#include "pages/import_dialog/import_messages.h"
#include "pages/import_dialog/import_task_registry.h"
#include "pages/import_dialog/import_tasks.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/progress_dialog.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace ci = calendar_import;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vp = qim::vantrel_widgets::vantrel_progress;

bool same_account(const ImportDialogState& state) {
  const auto session = core::horlane::snapshot_signed_in_session();
  return session && session->user_uuid == state.session.user_uuid;
}

// The progress dialog's text follows the state's progress status.
dlg::ProgressDialog progress_dialog_of(const ImportDialogState& state) {
  dlg::ProgressDialog dialog;
  dialog.message = std::make_shared<vp::ProgressMessageCell>();
  {
    std::lock_guard lock(state.progress_status->mutex);
    dialog.message->message = {state.progress_status->text, state.progress_status->busy};
  }
  dialog.tick = [status = state.progress_status, message = dialog.message] {
    std::scoped_lock lock(status->mutex, message->lock);
    message->message = {status->text, status->busy};
  };
  return dialog;
}

dlg::DialogButton button(std::string label, rt::CloseGate enabled, bool closes,
                         std::function<void(OverlayHandle&, OverlayId)> action) {
  dlg::DialogButton b;
  b.label = std::move(label);
  b.enabled = std::move(enabled);
  b.closes = closes;
  b.action = [action = std::move(action)](OverlayHandle& handle, OverlayId id, WidgetId) { action(handle, id); };
  return b;
}

class ImportDialogBody final : public dlg::DialogBodyBuilder {
 public:
  ImportDialogBody(ImportDialogHandle state, ImportShellEffects effects)
      : m_state(std::move(state)), m_effects(std::move(effects)) {}

  dlg::DialogBodyHook build(OverlayHandle& handle, VantrelController& c, dlg::DialogBodyContext& ctx) override {
    auto view = std::make_shared<ImportDialogView>(build_import_dialog_body(m_state, handle, m_effects, c, ctx.content_host));
    *ctx.main_widget = view->outer;
    return [view](VantrelController& c, const dlg::DialogBodyFrame& frame) {
      sync_import_dialog_view(*view, c, ImportDialogFrame{frame.available_width, frame.id, frame.cells});
    };
  }

 private:
  ImportDialogHandle m_state;
  ImportShellEffects m_effects;
};

void open_import_form_dialog(const ImportDialogHandle& state, const ImportShellEffects& effects, const OverlayHandle& overlay) {
  rt::OverlaySpec spec = dlg::application_dialog_spec();
  spec.close_gate = state->close_enabled;
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::calendar_import::import_calendar);
  content.has_title = true;
  content.body = std::shared_ptr<dlg::DialogBodyBuilder>(std::make_shared<ImportDialogBody>(state, effects));
  content.min_size = std::array<float, 2>{220, 0};
  content.max_size = std::array<float, 2>{600, 0};
  std::weak_ptr<ImportDialogState> weak = state;
  // Close stays usable while a task runs: the task goes on (or is
  // abandoned with the state) and its progress dialog closes with it.
  dlg::DialogButton close = button(languages::ui_text(texts::common::close), std::make_shared<std::atomic<bool>>(true),
                                   true, [](OverlayHandle&, OverlayId) {});
  dlg::DialogButton secondary = button(languages::ui_text(texts::calendar_import::cancel_import),
                                       state->secondary_enabled, false, [weak](OverlayHandle&, OverlayId) {
                                         if (auto s = weak.lock()) cancel_import_or_back(s);
                                       });
  secondary.label_source = [weak] {
    auto s = weak.lock();
    return s ? import_secondary_button_label(*s) : languages::ui_text(texts::calendar_import::cancel_import);
  };
  dlg::DialogButton primary = button(languages::ui_text(texts::calendar_import::import_), state->primary_enabled, false,
                                     [weak](OverlayHandle& handle, OverlayId) {
                                       if (auto s = weak.lock()) start_import(s, handle);
                                     });
  primary.label_source = [weak] {
    auto s = weak.lock();
    return s ? import_primary_button_label(*s) : languages::ui_text(texts::calendar_import::import_);
  };
  content.buttons = {std::move(close), std::move(secondary), std::move(primary)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, spec, std::move(content));
}

DiscardAction discard_and_reopen(const ImportDialogInputs& inputs, std::string owner) {
  return [inputs, owner = std::move(owner)](OverlayHandle& handle) {
    if (auto removed = discard_saved_import(owner); !removed) {
      show_import_error_dialog(handle, removed.error().message);
      return;
    }
    ImportDialogInputs again = inputs;
    again.overlay = handle;
    open_import_dialog(again);
  };
}

void apply_initial_import_load(const ImportDialogInputs& inputs, const ImportDialogHandle& state,
                               client_task::TaskResult<ImportDialogResult> result, OverlayId loading,
                               OverlayHandle& handle) {
  if (state->progress_dialog != loading) return;
  state->progress_dialog.reset();
  state->busy = false;
  set_shared_flag(state->close_enabled, true);
  rt::overlay_close(handle, loading);
  if (!result) {
    show_import_error_dialog(handle, result.error());
    return;
  }
  if (const auto* failed = std::get_if<ImportFailure>(&*result)) {
    show_import_error_dialog(handle, failed->text,
                             failed->discardable ? discard_and_reopen(inputs, state->session.user_uuid) : DiscardAction{});
    return;
  }
  if (!std::holds_alternative<CalendarData>(*result)) return;
  apply_import_result(*state, std::move(result), inputs.effects);
  open_import_form_dialog(state, inputs.effects, handle);
  // Opened for a file: its plan comes first, unless a saved import waits.
  if (state->file_source && !state->resumable) start_import(state, handle);
}

}  // namespace

ImportDialogHandle open_import_dialog(const ImportDialogInputs& inputs) {
  const auto session = core::horlane::snapshot_signed_in_session();
  if (!session) return nullptr;
  auto store = inputs.open_store ? inputs.open_store() : qim::fail("External calendars are unavailable");
  if (!store) {
    show_import_error_dialog(inputs.overlay, store.error().message);
    return nullptr;
  }
  ImportDialogHandle state = import_dialog_state_new(*session);
  state->consent = inputs.consent;
  import_task_slot_register(state->task_slot);
  // Opened for a file, the wait is mostly its reading, and says so.
  const std::string waiting = languages::ui_text(inputs.calendar_file ? texts::calendar_import::reading_source_calendar
                                                                      : texts::calendar_import::loading_calendars);
  {
    std::lock_guard lock(state->progress_status->mutex);
    state->progress_status->text = waiting;
  }
  if (!launch_import_task(*state, waiting,
                          [session = *session, store = *store, file = inputs.calendar_file,
                           stop = state->task_stop.renew()] {
                            auto loaded = load_import_calendars(session, store);
                            auto* data = std::get_if<CalendarData>(&loaded);
                            if (data && file) {
                              auto read = read_calendar_file(*file, data->working_time_zone, stop);
                              if (auto* chosen = std::get_if<ChosenCalendarFile>(&read)) {
                                data->file = std::move(*chosen);
                              } else if (auto* failed = std::get_if<ImportFailure>(&read)) {
                                data->file = std::move(*failed);
                              }
                            }
                            return loaded;
                          })) {
    show_import_error_dialog(inputs.overlay, state->status_text);
    return nullptr;
  }

  dlg::ProgressDialog loading = progress_dialog_of(*state);
  auto loading_id = std::make_shared<OverlayId>(0);
  std::weak_ptr<ImportDialogState> weak = state;
  loading.buttons.push_back(
      button(languages::ui_text(texts::common::cancel), {}, true, [weak](OverlayHandle& handle, OverlayId) {
        auto s = weak.lock();
        if (s && s->progress_dialog) cancel_busy_import_task(s, handle, *s->progress_dialog);
      }));
  // The loading hook: once the result is in (or the account changed), the
  // next frame applies it; the hook keeps the state alive until then.
  auto done = std::make_shared<bool>(false);
  loading.tick = [tick = loading.tick, state, inputs, loading_id, done] {
    tick();
    if (*done) return;
    if (!same_account(*state)) {
      *done = true;
      rt::overlay_post_completion(inputs.overlay, [state, id = *loading_id](OverlayHandle& handle) {
        cancel_busy_import_task(state, handle, id);
      });
      core::kd_sockets::runtime_request_frame();
      return;
    }
    auto result = state->task_slot->take_result();
    if (!result) return;
    *done = true;
    rt::overlay_post_completion(inputs.overlay, [inputs, state, id = *loading_id,
                                                 result = std::move(*result)](OverlayHandle& handle) mutable {
      apply_initial_import_load(inputs, state, std::move(result), id, handle);
    });
    core::kd_sockets::runtime_request_frame();
  };
  *loading_id = dlg::open_progress_dialog(inputs.overlay, dlg::application_dialog_spec(), std::move(loading));
  state->progress_dialog = *loading_id;
  return state;
}

void open_import_progress_dialog(const ImportDialogHandle& state, OverlayId dialog, const OverlayHandle& overlay) {
  state->progress_dialog_queued = false;
  const ProgressMode mode = wanted_progress_mode(*state);
  if (mode == ProgressMode::None) return;
  state->progress_dialog_mode = mode;
  dlg::ProgressDialog progress = progress_dialog_of(*state);
  std::weak_ptr<ImportDialogState> weak = state;
  switch (mode) {
    case ProgressMode::Busy:
      progress.buttons.push_back(
          button(languages::ui_text(texts::common::cancel), {}, true, [weak, dialog](OverlayHandle& handle, OverlayId) {
            if (auto s = weak.lock()) cancel_busy_import_task(s, handle, dialog);
          }));
      break;
    case ProgressMode::Import:
      progress.buttons.push_back(
          button(languages::ui_text(texts::common::close), state->close_enabled, true,
                 [dialog](OverlayHandle& handle, OverlayId) { rt::overlay_close(handle, dialog); }));
      progress.buttons.push_back(button(languages::ui_text(texts::calendar_import::cancel_import),
                                        state->secondary_enabled, false, [weak](OverlayHandle&, OverlayId) {
                                          if (auto s = weak.lock()) cancel_import_or_back(s);
                                        }));
      progress.buttons.push_back(button(languages::ui_text(texts::calendar_import::resume), state->primary_enabled,
                                        false, [weak](OverlayHandle& handle, OverlayId) {
                                          if (auto s = weak.lock()) start_import(s, handle);
                                        }));
      break;
    case ProgressMode::Finished:
      progress.buttons.push_back(
          button(languages::ui_text(texts::common::close), state->close_enabled, true,
                 [dialog](OverlayHandle& handle, OverlayId) { rt::overlay_close(handle, dialog); }));
      break;
    case ProgressMode::GoogleConnection:
      progress.buttons.push_back(
          button(languages::ui_text(texts::common::cancel), {}, true, [weak](OverlayHandle&, OverlayId) {
            if (auto s = weak.lock()) cancel_google_connection(s);
          }));
      break;
    case ProgressMode::None: return;  // left above: no progress dialog to open
  }
  state->progress_dialog = dlg::open_progress_dialog(overlay, dlg::application_dialog_spec(), std::move(progress));
  // An ended import leaves nothing to do in the import dialog, whose body is
  // empty by now: the result takes its place rather than standing over it.
  if (mode == ProgressMode::Finished) rt::overlay_close(overlay, dialog);
}

void cancel_busy_import_task(const ImportDialogHandle& state, const OverlayHandle& overlay, OverlayId dialog) {
  // The task's result is dropped, and a reading it does stops at once.
  state->task_stop.request_stop();
  abandon_task_slot_task(*state->task_slot);
  state->busy = false;
  state->needs_rebuild = true;
  state->progress_dialog.reset();
  set_shared_flag(state->close_enabled, true);
  if (state->loaded) {
    state->status_text = languages::ui_text(texts::calendar_import::choose_a_source_calendar);
  } else {
    rt::overlay_close(overlay, dialog);
  }
  core::kd_sockets::wake_ui();
}

void cancel_google_connection(const ImportDialogHandle& state) {
  auto sender = std::exchange(state->google_connect_cancel, std::nullopt);
  if (!sender) return;
  abandon_task_slot_task(*state->task_slot);
  sender->send();
  state->busy = false;
  state->needs_rebuild = true;
  state->status_text = languages::ui_text(texts::calendar_import::choose_a_source_calendar);
  state->progress_dialog.reset();
  set_shared_flag(state->close_enabled, true);
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::pages::import_dialog
