#include "pages/wellbeing/dialog_texts/dialog_texts.h"

#include <algorithm>

#include "languages/date_text_ids.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

languages::TextId entry(DialogText text) {
  using T = DialogText;
  switch (text) {
    case T::NewHabit: return texts::wellbeing::new_habit;
    case T::Cancel: return texts::common::cancel;
    case T::Save: return texts::common::save;
    case T::Close: return texts::common::close;
    case T::Refresh: return texts::common::refresh;
    case T::Loading: return texts::common::loading;
    case T::CouldNotLoad: return texts::wellbeing::could_not_load_refresh;
    case T::CouldNotSave:
      return texts::wellbeing::could_not_save_your;
    case T::SavingOnThisDevice: return texts::wellbeing::saving_on_this_device;
    case T::ThreeGoodThings: return texts::wellbeing::three_good_things;
    case T::GoodThing: return texts::wellbeing::good_thing;
    case T::WhyItMattered: return texts::wellbeing::why_it_mattered_optional;
    case T::EntryComplete: return texts::wellbeing::entry_complete;
    case T::CheckReflection:
      return texts::wellbeing::check_the_date_and;
    case T::AddCustomHabit: return texts::program::add_a_custom_habit;
    case T::QuitSmoking: return texts::program::quit_smoking;
    case T::QuitSmokingQuestion: return texts::program::did_you_stay_smoke;
    case T::Exercise: return texts::program::exercise;
    case T::ExerciseQuestion: return texts::program::did_you_exercise_today;
    case T::Sleep: return texts::program::sleep;
    case T::SleepQuestion: return texts::program::did_you_sleep_well;
    case T::CheckHabitForm:
      return texts::program::check_the_title_values;
    case T::ReflectionDate: return texts::program::date;
    case T::RefreshToLoad: return texts::program::refresh_to_load;
    case T::DeleteAnswer: return texts::wellbeing::delete_this_answer;
    case T::HabitTitle: return texts::wellbeing::habit_title;
    case T::QuestionOptional: return texts::wellbeing::question_optional;
    case T::MainColour: return texts::wellbeing::main_colour;
    case T::OnColour: return texts::wellbeing::on_colour;
    case T::OffColour: return texts::wellbeing::off_colour;
    case T::AnswerType: return texts::program::answer_type;
    case T::YesNo: return texts::wellbeing::yes_no;
    case T::Quantity: return texts::wellbeing::quantity;
    case T::Rating: return texts::wellbeing::rating;
    case T::Duration: return texts::program::duration;
    case T::Checklist: return texts::program::checklist;
    case T::SuccessfulAnswer: return texts::program::successful_answer;
    case T::Yes: return texts::common::yes;
    case T::No: return texts::common::no;
    case T::UnitOptional: return texts::program::unit_optional;
    case T::CurrencyOptional: return texts::program::currency_code_optional;
    case T::Minimum: return texts::program::minimum;
    case T::Maximum: return texts::program::maximum;
    case T::Step: return texts::wellbeing::step;
    case T::DurationHint: return texts::program::duration_targets_use_whole;
    case T::ChecklistLines: return texts::program::checklist_one_item_per;
    case T::Goal: return texts::program::goal;
    case T::RecordOnly: return texts::program::record_only;
    case T::AtLeast: return texts::program::at_least;
    case T::AtMost: return texts::program::at_most;
    case T::Exactly: return texts::program::exactly;
    case T::Between: return texts::program::between;
    case T::Target: return texts::program::target;
    case T::UpperTarget: return texts::program::upper_target;
    case T::HowOften: return texts::program::how_often;
    case T::EveryDay: return texts::program::every_day;
    case T::OnSelectedDays: return texts::program::on_selected_days;
    case T::AnyDaysEachWeek: return texts::program::any_days_each_week;
    case T::Affirmations: return texts::wellbeing::affirmations;
    case T::Preview: return texts::wellbeing::preview;
    case T::CouldNotPreview: return texts::wellbeing::could_not_preview_this;
    case T::CheckAffirmations:
      return texts::wellbeing::check_the_texts_timezone;
    case T::AffirmationsTooLarge:
      return texts::wellbeing::this_configuration_is_too;
    case T::AutomationEnabled: return texts::wellbeing::automation_enabled;
    case T::TimeZone: return texts::program::time_zone;
    case T::StartDate: return texts::program::start_date;
    case T::Rotation: return texts::program::rotation;
    case T::InOrder: return texts::program::in_order;
    case T::Shuffle: return texts::program::shuffle;
    case T::ShuffleAgain: return texts::program::shuffle_again;
    case T::AffirmationText: return texts::wellbeing::affirmation_text;
    case T::Add: return texts::common::add;
    case T::Remove: return texts::common::remove;
    case T::MoveUp: return texts::program::move_up;
    case T::MoveDown: return texts::program::move_down;
    case T::DeliveryTime: return texts::wellbeing::delivery_time;
    case T::LocalTime: return texts::program::local_time_hh_mm;
    case T::Enabled: return texts::wellbeing::enabled;
    case T::DaysOfWeek: return texts::program::days_of_the_week;
    case T::PreviewDate: return texts::program::preview_date;
    case T::SuccessfulDaysPerWeek: return texts::program::successful_days_per_week;
  }
  return texts::common::loading;  // unreached: the switch names every text
}

}  // namespace

std::string dialog_text(languages::Language language, DialogText text) {
  return std::string(languages::translate(language, entry(text)));
}

std::string weekday_name(languages::Language language, int day, bool full) {
  const auto index = static_cast<std::size_t>(std::clamp(day, 1, 7) - 1);
  return std::string(
      languages::translate(language, full ? languages::kWeekdayNames[index] : languages::kShortWeekdayNames[index]));
}

std::string with_code(const std::string& sentence, const std::string& code) { return sentence + " (" + code + ")"; }

}  // namespace qim_app_shared::pages::wellbeing
