/*
 * Copies the text between holes and puts the next argument in each one.
 */
#include "pages/wellbeing/habit_cards/page_text.h"

#include "languages/translate.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::wellbeing {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::size_t hole = pattern.find("{}", at);
    // Once the arguments run out, later "{}" stay in the text as written; surplus arguments are
    // ignored.
    if (hole == std::string_view::npos || next == args.end()) break;
    out.append(pattern.substr(at, hole - at));
    out.append(*next++);
    at = hole + 2;
  }
  out.append(pattern.substr(at));
  return out;
}

}  // namespace qim_app_shared::pages::wellbeing
