/*
 * Fills an input button with the zone names, a start value and a callback, then opens its list
 * dialog directly. Confirming runs the callback, which starts the save task or shows why it was
 * refused.
 */
#include "pages/calendar_form/working_zone_picker.h"

#include "languages/ui_text.h"
#include "pages/calendar_form/calendar_form_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim_app_shared::pages::calendar_form {

namespace cm = core::calendar_management;
namespace ib = qim::vantrel_widgets::vantrel_input_button;

void open_working_time_zone_picker(const std::shared_ptr<cm::WorkingZoneSlot>& slot,
                                   const qim::vantrel_overlay::dialog::OverlayHandle& overlay, const std::string& account,
                                   const std::optional<std::string>& current) {
  const std::string title = languages::ui_text(texts::settings::working_time_zone);
  std::vector<ib::InputOption> options;
  for (const auto& name : cm::time_zone_options()) options.push_back({name, name});
  ib::VantrelInputButton picker = ib::VantrelInputButton().localize().with_overlay(overlay).with_options(title, options);
  // Set before the dialog opens, since this text is the choice it starts from.
  picker.binding.text->replace(cm::default_working_zone(cm::system_time_zone_query(), current));
  picker.select_confirm = languages::ui_text(texts::common::select);
  // Captures by value because the user confirms long after this function has returned; the shared
  // pointer keeps the slot alive until then.
  picker.on_value = ib::make_callback<const ib::InputValue&>([slot, overlay, account, title](const ib::InputValue& value) {
    const auto* chosen = std::get_if<ib::input_value::Select>(&value);
    if (!chosen || chosen->value.empty()) return;
    // Passes the account the picker was opened for, not the one signed in now, so a change of
    // account in between is refused.
    if (auto started = cm::working_time_zone_chosen(slot, chosen->value, account); !started) {
      show_calendar_message(overlay, title, started.error().message);
    }
  });
  ib::open_list_dialog(picker);
}

}  // namespace qim_app_shared::pages::calendar_form
