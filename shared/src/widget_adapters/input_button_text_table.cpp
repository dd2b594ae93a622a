#include "widget_adapters/input_button_text_table.h"

#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "vantrel_widgets/vantrelInputButton/input_button_text_source.h"

namespace qim_app_shared::widget_adapters {

namespace ib = qim::vantrel_widgets::vantrel_input_button;

ib::InputButtonTexts input_button_texts(std::uint8_t index) {
  using languages::translate;
  // An index past the last language reads English, as the text table does.
  const auto language = languages::language_from_index(index).value_or(languages::Language::en);
  ib::InputButtonTexts t;
  t.calendar = languages::calendar_texts_load(language);
  t.cancel = translate(language, 1, 2);
  t.set = translate(language, 1, 11);
  t.close = translate(language, 1, 1);
  t.search = translate(language, 1, 9);
  t.select_option = translate(language, 11, 53);
  t.value = translate(language, 11, 54);
  t.telephone = translate(language, 11, 49);
  t.telephone_number = translate(language, 6, 49);
  t.country_code = translate(language, 11, 55);
  t.colour = translate(language, 17, 10);
  t.date_time = translate(language, 11, 56);
  return t;
}

void install_input_button_texts() {
  ib::set_input_button_text_source({
      .ui_language = [] { return static_cast<std::uint8_t>(local_settings::load_local_settings().language); },
      .texts = input_button_texts,
  });
}

}  // namespace qim_app_shared::widget_adapters
