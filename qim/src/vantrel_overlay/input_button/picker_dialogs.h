#pragma once
// The bodies and confirm actions of the date, telephone and select dialogs an
// input button opens. A dialog keeps the user's choice in its own cells until
// the confirm button; only then is the field's binding written (when the text
// differs) and the field's callback told.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_widgets/vantrelDateTimePicker/date_time_value.h"
#include "vantrel_overlay/input_button/input_value.h"
#include "vantrel_overlay/input_button/value_text.h"

namespace qim::vantrel_widgets::vantrel_input_button {

using vantrel_date_time_picker::DateTimeValue;
using vantrel_overlay::dialog::DialogBodyBuilder;

/// Writes the picked date as "%Y-%m-%d" and reports it as a date (no time).
void confirm_date(const std::string& caption, const DateTimeValue& picked, const FieldBinding& binding,
                  const ValueCallback& on_value);
/// Writes "+", the code of country row `country` and the typed digits; nothing
/// when no digit that matters was typed. True when a number was confirmed.
bool confirm_telephone(std::size_t country, std::string_view typed, const FieldBinding& binding,
                       const ValueCallback& on_value);
/// Writes the value of option `pending`; nothing when it is not an option. True when one was.
bool confirm_select(const std::vector<InputOption>& options, const std::string& title, std::int32_t pending,
                    const FieldBinding& binding, const ValueCallback& on_value);

/// A day-month-year wheel picker starting on `initial`; each change lands in `pending`.
std::shared_ptr<DialogBodyBuilder> date_picker_body(calendar_localization::CalendarTextSet texts,
                                                    std::shared_ptr<DateTimeValue> pending, CivilDate initial);
/// A country dropdown over a digits-only number field; Enter in the field runs
/// `submit` and closes the dialog, as its confirm button does.
std::shared_ptr<DialogBodyBuilder> telephone_body(std::shared_ptr<std::size_t> country, std::string placeholder,
                                                  std::string caption, std::shared_ptr<BoundTextCell> phone,
                                                  float requested_height, std::function<void()> submit);
/// A dropdown of the options; the chosen index lands in `pending`.
std::shared_ptr<DialogBodyBuilder> select_body(std::vector<InputOption> options, std::string caption,
                                               std::shared_ptr<std::int32_t> pending);

}  // namespace qim::vantrel_widgets::vantrel_input_button
