/*
 * Carries the dialog's user actions to the shared model and the apply slot. Edits change only the
 * model, under its mutex. A save takes a change set from the model and hands it to the apply slot
 * with the session; the next page of users goes through that same slot, so its busy flag covers
 * both kinds of work. The reason a task could not start ends up in the notice.
 */
#include "shell/dialogs/calendar/sharing/sharing_context.h"

#include "languages/ui_text.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/horlane/text.h"
#include "core/kdSockets/runtime_services.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;

namespace {

// Takes the model's mutex itself, so callers must have released it: the functions below close
// their locked blocks before they call it.
void set_notice(const SharingDialogContext& context, std::string notice) {
  std::lock_guard lock(context.model->mutex);
  context.model->state.notice = std::move(notice);
}

}  // namespace

std::string sharing_calendar_id(const SharingDialogContext& context) {
  return context.calendar.id;
}

void sharing_stage_row_change(const SharingDialogContext& context, const std::string& subject_id,
                              const std::optional<std::string>& level) {
  if (context.apply_slot->in_flight()) return;
  {
    std::lock_guard lock(context.model->mutex);
    if (level) {
      sharing_stage_permission(context.model->state, subject_id, *level);
    } else {
      sharing_stage_removal(context.model->state, subject_id);
    }
  }
  core::kd_sockets::wake_ui();
}

void sharing_start_apply(const SharingDialogContext& context) {
  if (context.apply_slot->in_flight()) return;
  auto session = hl::snapshot_signed_in_session();
  if (!session) {
    set_notice(context, languages::ui_text(texts::sharing::you_must_be_signed));
    core::kd_sockets::wake_ui();
    return;
  }
  std::optional<std::vector<AccessMutation>> changes;
  {
    // No set and an empty set are different outcomes with different notices; only a set with
    // entries goes on to start a save.
    std::lock_guard lock(context.model->mutex);
    changes = sharing_change_set(context.model->state);
  }
  if (!changes) {
    set_notice(context, languages::ui_text(texts::sharing::the_current_share_state));
  } else if (changes->empty()) {
    set_notice(context, languages::ui_text(texts::sharing::no_access_changes_to));
  } else if (auto started = sharing_start_save(context.apply_slot, std::move(*session), sharing_calendar_id(context),
                                               std::move(*changes));
             !started) {
    set_notice(context, started.error().message);
  }
  core::kd_sockets::wake_ui();
}

void sharing_start_more(const SharingDialogContext& context) {
  SharingPaging paging;
  {
    std::lock_guard lock(context.model->mutex);
    // The paging values are copied out so that the lock is free before the session is read and a
    // notice is set.
    paging = sharing_paging(context.model->state);
  }
  if (!paging.more) return;
  auto session = hl::snapshot_signed_in_session();
  if (!session) {
    set_notice(context, languages::ui_text(texts::sharing::sign_in_again_before));
    return;
  }
  if (auto started = sharing_start_page(context.apply_slot, std::move(*session), sharing_calendar_id(context),
                                        paging.offset);
      !started) {
    set_notice(context, started.error().message);
  }
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
