/*
 * Loads an event afresh before editing and shows a waiting dialog meanwhile. `load_current_event`
 * starts a task that fills a slot, then opens a dialog whose body polls that slot on each frame.
 * Once a result is there, `poll_editor_load` posts a completion, and `finish_editor_load` closes
 * the waiting dialog or turns it into the edit form. The account is noted at the start and
 * compared when the result arrives, so a switch in between discards the load.
 */
#include <utility>

#include "external_calendars/session.h"
#include "shell/dialogs/external_event_editor/editor_load_slots.h"
#include "languages/ui_text.h"
#include "shell/dialogs/external_event_editor/event_message.h"
#include "shell/dialogs/external_event_editor/external_event_editor.h"
#include "shell/dialogs/external_event_editor/scope_load.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;

namespace {

// What the waiting dialog needs to go on once the load is done.
struct LoadFollowUp {
  ExternalCalendar calendar;
  // The account signed in when the load began.
  std::string owner;
  // The same slot the task was launched with; the result arrives through it.
  std::shared_ptr<EditorLoadSlot> slot;
  ExternalEditorContext context;
  OverlayHandle overlay;
  EditorDay day;
};

// Ends the wait in one of three ways: closed silently after a change of account, closed with the
// error shown, or replaced by the form. The account is checked before the result, so neither the
// event nor an error gets past that check.
void finish_editor_load(const LoadFollowUp& follow, client_task::TaskResult<ExternalEvent> result, OverlayId waiting,
                        bool same_account) {
  if (!same_account) {
    // Another account's event is not this user's to see, nor its error.
    rt::overlay_close(follow.overlay, waiting);
    return;
  }
  if (!result) {
    rt::overlay_close(follow.overlay, waiting);
    show_event_message(follow.overlay, result.error());
    return;
  }
  // Passes the waiting dialog's own id with replace set, so the form takes over that dialog
  // instead of opening a second one. The event's own calendar is the only choice offered.
  ExternalEventEditor::show_form(follow.context, follow.overlay, follow.calendar, {follow.calendar}, *result, true,
                                 follow.day, DialogPlace{true, waiting});
}

void poll_editor_load(const LoadFollowUp& follow, OverlayId waiting) {
  // Nothing in the slot yet means the load is still running, and the next frame asks again.
  auto result = follow.slot->take_result();
  if (!result) return;
  const auto now = external_calendars::external_calendar_session();
  // Being signed out by now counts as a different account.
  const bool same_account = now && *now == follow.owner;
  // Finishing closes or replaces the very dialog whose frame hook is running here, so the work is
  // handed to the overlay instead of being done inside the hook. The result is moved into the
  // completion, as the slot has given it up.
  rt::overlay_post_completion(follow.overlay, [follow, result = std::move(*result), waiting,
                                               same_account](rt::OverlayHandle&) mutable {
    finish_editor_load(follow, std::move(result), waiting, same_account);
  });
  // Without this the posted completion could sit until something else woke the UI.
  core::kd_sockets::wake_ui();
}

// A body of one empty text line whose real job is its hook, which polls the load.
class EditorLoadBody final : public dlg::DialogBodyBuilder {
 public:
  explicit EditorLoadBody(LoadFollowUp follow) : m_follow(std::move(follow)) {}
  dlg::DialogBodyHook build(OverlayHandle&, VantrelController& c, dlg::DialogBodyContext& context) override {
    const WidgetId host = dlg::dialog_clear_content(context, c, 0.0f);
    auto line = std::make_unique<qim::vantrel_widgets::vantrel_text::VantrelText>(std::string());
    line->font_size = 14.0f;
    line->line_height = 16.8f;
    vc::LayoutProps props;
    props.min_height = props.max_height = 16.8f;
    const WidgetId id = vc::controller_insert_child(c, host, {}, props, std::move(line));
    // The row's height has to match the fixed height in the layout props above.
    context.rows->borrow()->rows.emplace_back(id, 16.8f);
    // The dialog's id comes with each frame, since it is not yet known when the follow-up is put
    // together.
    return [follow = m_follow](VantrelController&, const dlg::DialogBodyFrame& frame) {
      poll_editor_load(follow, frame.id);
    };
  }

 private:
  LoadFollowUp m_follow;
};

}  // namespace

void ExternalEventEditor::load_current_event(const ExternalEditorContext& context, const OverlayHandle& overlay,
                                             const ExternalCalendar& calendar, const ExternalEvent& event,
                                             const EditorDay& day, DialogPlace place, ExternalEditScope scope) {
  // Without a session the error is shown and no dialog is opened or replaced.
  auto owner = external_calendars::external_calendar_session();
  if (!owner) {
    show_event_message(overlay, owner.error().message);
    return;
  }
  auto slot = new_editor_load_slot();
  LoadRequest request{event, calendar.account, calendar.remote_id, *owner,
                      calendar.source == external_calendars::ExternalCalendarSource::Device, scope};
  // Launched before the dialog is put up, so a task that cannot start leaves only a message and no
  // waiting dialog without a load behind it. The closure owns its request and does not depend on
  // the references passed in.
  auto started = client_task::launch_task(
      slot, languages::ui_text(texts::additional::loading_current_event),
      [request = std::move(request)]() -> client_task::TaskResult<ExternalEvent> {
        auto loaded = load_editor_event(request);
        if (!loaded) return tl::unexpected(loaded.error().message);
        return std::move(*loaded);
      });
  if (!started) {
    show_event_message(overlay, started.error().message);
    return;
  }
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::additional::edit_event);
  content.has_title = true;
  content.body = std::make_shared<EditorLoadBody>(LoadFollowUp{calendar, *owner, slot, context, overlay, day});
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  content.has_buttons = true;
  content.message_size = 72.0f;
  content.message_min_height = 72.0f;
  // Opens a new dialog or takes over an existing one, depending on `place`.
  place_dialog(overlay, place, std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
