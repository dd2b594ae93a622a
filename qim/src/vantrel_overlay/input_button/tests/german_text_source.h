#pragma once
// A text source for one test: the settings name German while `german`
// holds, else English. The English texts come back when the test ends.

#include "vantrel_overlay/input_button/input_button_text_source.h"

namespace qim::vantrel_widgets::vantrel_input_button::testing {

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
        .ui_texts = [this] { return german ? german_texts() : InputButtonTexts::english(); },
    });
  }
  ~GermanTextSource() { set_input_button_text_source({}); }
  GermanTextSource(const GermanTextSource&) = delete;
  GermanTextSource& operator=(const GermanTextSource&) = delete;

  bool german = true;
};

}  // namespace qim::vantrel_widgets::vantrel_input_button::testing
