#pragma once
// A text source for one test: language 7 reads German, every other English,
// and the settings' language is whatever `setting` holds. The English texts
// come back when the test ends.

#include <cstdint>

#include "vantrel_overlay/input_button/input_button_text_source.h"

namespace qim::vantrel_widgets::vantrel_input_button::testing {

inline constexpr std::uint8_t kGerman = 7;

inline InputButtonTexts german_texts() {
  InputButtonTexts t;
  t.cancel = "Abbrechen";
  t.set = "Festlegen";
  t.telephone_number = "Telefonnummer";
  t.calendar.short_month_names[1] = "Feb.";
  return t;
}

struct GermanTextSource {
  GermanTextSource() {
    set_input_button_text_source({
        .ui_language = [this] { return setting; },
        .texts = [](std::uint8_t language) { return language == kGerman ? german_texts() : InputButtonTexts::english(); },
    });
  }
  ~GermanTextSource() { set_input_button_text_source({}); }
  GermanTextSource(const GermanTextSource&) = delete;
  GermanTextSource& operator=(const GermanTextSource&) = delete;

  std::uint8_t setting = kGerman;
};

}  // namespace qim::vantrel_widgets::vantrel_input_button::testing
