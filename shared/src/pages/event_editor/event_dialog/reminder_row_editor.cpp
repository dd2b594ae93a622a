/*
 * Opens a small dialog for adding or editing one reminder. The fields write into a private copy of
 * the reminder held in a shared cell, and only the set button passes that copy to
 * apply_reminder_row; cancelling simply drops it. Set and remove change the shared reminder state
 * and raise the rebuild flag, so the editor's own update redraws the list.
 */
#include "pages/event_editor/event_dialog/reminder_row_editor.h"

#include "languages/ui_text.h"
#include "pages/event_editor/event_form/page_rows.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_body.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;

namespace {

using RowCell = std::shared_ptr<ReminderDefinition>;

// Body of the reminder dialog. The field callbacks capture the row cell itself and not this
// object, so their writes reach the same reminder the set button reads.
class ReminderRowContent final : public dlg::DialogBodyBuilder {
 public:
  ReminderRowContent(RowCell row, bool special_day, bool personal, bool group, OverlayHandle overlay)
      : m_row(std::move(row)), m_special_day(special_day), m_personal(personal), m_group(group),
        m_overlay(std::move(overlay)) {}

  dlg::DialogBodyHook build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    const WidgetId host = dlg::dialog_clear_content(ctx, c, 8.0f);
    RowCell row = m_row;
    std::vector<ib::InputOption> audiences;
    // Only audiences the user may edit are offered; with neither permission the list is empty.
    if (m_personal) audiences.push_back({languages::ui_text(texts::event::personal), "personal"});
    if (m_group) audiences.push_back({languages::ui_text(texts::event::calendar_group), "group"});
    append(ctx, c, host,
           select_field(languages::ui_text(texts::event::audience), audiences, row->audience, m_overlay,
                        [row](const std::string& v) { row->audience = v; }));
    append(ctx, c, host,
           select_field(
               languages::ui_text(texts::event::delivery),
               {{languages::ui_text(texts::event::notification), "notification"}, {languages::ui_text(texts::event::email), "email"}},
               row->delivery, m_overlay, [row](const std::string& v) { row->delivery = v; }));
    append(ctx, c, host,
           select_field(languages::ui_text(texts::event::importance),
                        {{languages::ui_text(texts::event::normal), "normal"}, {languages::ui_text(texts::event::urgent), "urgent"}},
                        row->importance, m_overlay, [row](const std::string& v) { row->importance = v; }));
    // Special days count in whole days plus a time of day, other events in milliseconds before the
    // start, so each kind gets its own fields.
    if (m_special_day) {
      dialog_text_row(c, host, languages::ui_text(texts::event::time_is_in_each));
      // Minutes since midnight, split over two fields: 545 shows as hour 9 and minute 5.
      const std::int32_t minute = row->special_day_minute.value_or(540);
      // Stored as a negative day offset but shown as a positive count: 3 days before is kept as
      // -3, and the sign is turned both on reading and on writing.
      append(ctx, c, host,
             number_field(languages::ui_text(texts::event::days_before), 0, 28, -row->special_day_offset.value_or(0),
                          languages::ui_text(texts::event::days), [row](std::int32_t v) { row->special_day_offset = -v; }));
      append(ctx, c, host,
             number_field(languages::ui_text(texts::event::hour), 0, 23, minute / 60, languages::ui_text(texts::event::hour),
                          [row](std::int32_t v) {
                            // Replaces the hour and keeps the minute: 545 (9:05) with hour 14
                            // gives 5 + 840 = 845, or 14:05.
                            row->special_day_minute = row->special_day_minute.value_or(0) % 60 + 60 * v;
                          }));
      append(ctx, c, host,
             number_field(languages::ui_text(texts::event::minute), 0, 59, minute % 60, languages::ui_text(texts::event::minute),
                          [row](std::int32_t v) {
                            const std::int32_t m = row->special_day_minute.value_or(0);
                            // Replaces the minute and keeps the hour: 845 (14:05) with minute 30
                            // gives 845 - 5 + 30 = 870, or 14:30.
                            row->special_day_minute = m - m % 60 + v;
                          }));
    } else {
      // The upper limit of 40'320 minutes is 28 days, the same reach as the special day field.
      // Division drops part minutes, so a stored 90'000 ms shows as 1.
      append(ctx, c, host,
             number_field(languages::ui_text(texts::event::minutes_before), 0, 40'320,
                          static_cast<std::int32_t>(row->offset_ms.value_or(0) / 60'000),
                          languages::ui_text(texts::event::minutes),
                          [row](std::int32_t v) { row->offset_ms = std::int64_t{v} * 60'000; }));
      dialog_text_row(c, host, languages::ui_text(texts::event::zero_means_at_event));
    }
    // An empty hook, since this body has no per-frame work.
    return {};
  }

 private:
  // Also records the new widget in the dialog's navigation list, so the order of these calls is
  // the order of that list.
  static void append(dlg::DialogBodyContext& ctx, dlg::VantrelController& c, WidgetId host,
                     std::unique_ptr<ib::VantrelInputButton> field) {
    ctx.navigation.push_back(dlg::dialog_append_content(ctx, c, host, std::move(field)));
  }

  RowCell m_row;
  bool m_special_day, m_personal, m_group;
  OverlayHandle m_overlay;
};

}  // namespace

// An index edits that reminder, none adds a new one. reminder_editor_draft is told whether a save
// is running and may yield nothing, in which case no dialog opens.
void open_reminder_row_editor(const EventDialogContext& context, std::optional<std::size_t> index) {
  // Read once, so the fields shown and the later call to apply_reminder_row treat the reminder as
  // the same kind.
  const bool special_day = context.draft->copy().special_day;
  auto draft = reminder_editor_draft(*context.reminders, *context.save_in_flight, special_day, index);
  if (!draft) return;
  const bool editing = index.has_value();
  auto row = std::make_shared<ReminderDefinition>(std::move(*draft));
  dlg::DialogContent content;
  content.title = languages::ui_text(editing ? texts::event::edit : texts::event::add);
  content.has_title = true;
  content.body = std::make_shared<ReminderRowContent>(row, special_day, context.reminders->personal_editable,
                                                      can_manage_group_reminders(context), context.overlay);
  content.min_size = std::array<float, 2>{260, 0};
  content.max_size = std::array<float, 2>{560, 0};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  if (editing) {
    dlg::DialogButton remove;
    remove.label = languages::ui_text(texts::event::remove);
    remove.closes = true;
    // Removal goes by list position and acts on the shared state at once, without using the edited
    // copy.
    remove.action = [context, index](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) {
      remove_reminder(*context.reminders, *index);
      *context.rebuild_requested = true;
    };
    content.buttons.push_back(std::move(remove));
  }
  dlg::DialogButton set;
  set.label = languages::ui_text(texts::common::set);
  set.is_default = true;
  // No `closes` flag here: a refused reminder shows its message and leaves the dialog open with
  // the entries intact, and only an accepted one closes it.
  set.action = [context, row, index, special_day](dlg::OverlayHandle& handle, dlg::OverlayId dialog, dlg::WidgetId) {
    auto applied = apply_reminder_row(*context.reminders, *row, index, special_day);
    if (!applied) {
      show_message_dialog(handle, languages::ui_text(texts::event::reminders), applied.error().message);
      return;
    }
    *context.rebuild_requested = true;
    qim::vantrel_overlay::runtime::overlay_close(handle, dialog);
  };
  content.buttons.push_back(std::move(set));
  content.has_buttons = true;
  dlg::overlay_open_dialog(context.overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::event_editor
