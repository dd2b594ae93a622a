/*
 * Fills the input buttons' texts from the application's translations, and installs a source that
 * does so on request. Nothing is cached here, so each request builds a new set of texts.
 */
#include "widget_adapters/input_button_text_table.h"

#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/input_button/input_button_text_source.h"

namespace qim_app_shared::widget_adapters {

namespace ib = qim::vantrel_widgets::vantrel_input_button;

// Fields are filled one by one, so a text added to InputButtonTexts keeps its default until it
// gets a line here.
ib::InputButtonTexts input_button_texts(languages::Language language) {
  using languages::translate;
  ib::InputButtonTexts t;
  t.calendar = languages::calendar_texts_load(language);
  t.cancel = translate(language, texts::common::cancel);
  t.set = translate(language, texts::common::set);
  t.close = translate(language, texts::common::close);
  t.search = translate(language, texts::common::search);
  t.select_option = translate(language, texts::calendar::select_option);
  t.value = translate(language, texts::calendar::value);
  t.telephone = translate(language, texts::calendar::telephone);
  t.telephone_number = translate(language, texts::contacts::phone_number);
  t.country_code = translate(language, texts::calendar::country_calling_code);
  t.colour = translate(language, texts::calendar_export::colour);
  t.date_time = translate(language, texts::calendar::date_time);
  return t;
}

void install_input_button_texts() {
  ib::set_input_button_text_source({
      .ui_texts = [] { return input_button_texts(local_settings::load_local_settings().language); },
  });
}

}  // namespace qim_app_shared::widget_adapters
