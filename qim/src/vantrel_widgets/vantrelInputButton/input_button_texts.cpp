/*
 * Builds the captions of the input buttons, either in English or in the language an index stands
 * for. The English set loads the calendar texts and leaves the other members at their defaults,
 * while the indexed one looks up every caption it assigns in the shared text table.
 */
#include "vantrel_widgets/vantrelInputButton/input_button_texts.h"

#include "languages/translate.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {
constexpr auto kEnglish = qim_app_shared::languages::Language::en;
}

InputButtonTexts InputButtonTexts::english() {
  InputButtonTexts t;
  t.calendar = qim_app_shared::languages::calendar_texts_load(kEnglish);
  return t;
}

InputButtonTexts InputButtonTexts::for_language(std::uint8_t index) {
  using qim_app_shared::languages::translate;
  // An index past the last language reads English, as the text table does.
  const auto language = qim_app_shared::languages::language_from_index(index).value_or(kEnglish);
  InputButtonTexts t;
  t.calendar = qim_app_shared::languages::calendar_texts_load(language);
  // The number pairs are positions in the text table and have to change together with it.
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

}  // namespace qim::vantrel_widgets::vantrel_input_button
