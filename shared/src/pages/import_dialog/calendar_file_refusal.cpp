#include "pages/import_dialog/calendar_file_refusal.h"

#include "languages/placeholders.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::import_dialog {

std::string calendar_file_refusal_text(const calendar_ics::IcsRefusal& refusal) {
  using Kind = calendar_ics::IcsRefusal::Kind;
  switch (refusal.kind) {
    case Kind::NotCalendar: return languages::ui_text(texts::program::this_file_is_not);
    case Kind::TooLarge: return languages::ui_text(texts::program::this_calendar_file_is);
    case Kind::TooDeep: return languages::ui_text(texts::program::this_file_nests_calendar);
    case Kind::BadLine:
      return languages::fill_placeholders(languages::ui_text(texts::program::this_calendar_file_cannot),
                                          {std::to_string(refusal.line)});
    case Kind::Unclosed:
      return languages::fill_placeholders(languages::ui_text(texts::program::this_calendar_file_has),
                                          {refusal.component});
    case Kind::Stopped: break;
  }
  return {};
}

}  // namespace qim_app_shared::pages::import_dialog
