/*
 * Joins a sentence and its detail; the brackets appear for any detail.
 */
#include "wellbeing/words/ui_words.h"

namespace qim_app_shared::pages::wellbeing_words {

std::string with_detail(const std::string& sentence, const std::string& detail) {
  return sentence + " (" + detail + ")";
}

}  // namespace qim_app_shared::pages::wellbeing_words
