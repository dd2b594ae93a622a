#include "pages/calendar_month/lost_changes_notice.h"

#include <gtest/gtest.h>

#include "core/calendar_store/calendar_handle.h"
#include "languages/ui_text.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

namespace db = core::calendar_store;
using core::horlane::LostChange;
using core::horlane::LostChanges;
using languages::Language;

// The notice counts every change lost, in the plural form the language
// gives the count, and names each event it can: by the title the change
// carried, else by the title the calendar shows for the event it changed;
// a change that tells nothing of itself is counted but not named.
TEST(LostChangesNotice, CountsEveryLostChangeAndNamesTheEventsItCan) {
  db::CalendarHandle store = db::CalendarHandle::create();
  core::horlane::Event dentist{.id = "ev-9", .calendar_id = "cal", .title = "Dentist"};
  dentist.start_ms = 1767603600000;
  dentist.end_ms = 1767607200000;
  store.put_event(core::horlane::SentEvent::from_event(dentist), db::RowKind::Staged);

  const std::vector<LostChange> three = {{"Lunch", ""}, {"", "ev-9"}, {"", ""}};
  struct Case {
    const char* name;
    Language language;
    LostChanges lost;
    std::string want;
  };
  const Case cases[] = {
      {"nothing lost", Language::en, {}, ""},
      {"three, two named", Language::en, {three},
       "3 calendar changes whose results were not yet confirmed could not be recovered. Check the calendar and make "
       "the changes again if they are missing.\nEvents concerned: Lunch, Dentist"},
      {"one, unnamed", Language::en, {{{"", "gone-event"}}},
       "1 calendar change whose result was not yet confirmed could not be recovered. Check the calendar and make the "
       "change again if it is missing."},
      {"two changes to one event", Language::en, {{{"Tea", ""}, {"Tea", ""}}},
       "2 calendar changes whose results were not yet confirmed could not be recovered. Check the calendar and make "
       "the changes again if they are missing.\nEvent concerned: Tea"},
      {"the earlier single value", Language::en, {{}, true},
       "Calendar changes whose results were not yet confirmed could not be recovered. Check the calendar and make "
       "the changes again if they are missing."},
      {"Russian few", Language::ru, {three},
       "Не удалось восстановить 3 изменения календаря, результат которых ещё не был подтверждён. Проверьте "
       "календарь и внесите изменения снова, если их нет.\nЗатронутые события: Lunch, Dentist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    languages::set_frame_language(c.language);
    EXPECT_EQ(lost_changes_notice(c.lost, store), c.want);
  }
  languages::set_frame_language(Language::en);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
