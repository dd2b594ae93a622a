#include "pages/wellbeing/dialog_texts/dialog_texts.h"

#include <algorithm>
#include <optional>

#include "languages/date_text_ids.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

struct Entry {
  std::optional<languages::TextId> text;  // none while the table lacks the text
  const char* english = "";
};

Entry entry(DialogText text) {
  using T = DialogText;
  switch (text) {
    case T::NewHabit: return {texts::wellbeing::new_habit, "New Habit"};
    case T::Cancel: return {texts::common::cancel, "Cancel"};
    case T::Save: return {texts::common::save, "Save"};
    case T::Close: return {texts::common::close, "Close"};
    case T::Refresh: return {texts::common::refresh, "Refresh"};
    case T::Loading: return {texts::common::loading, "Loading…"};
    case T::CouldNotLoad: return {texts::wellbeing::could_not_load_refresh, "Could not load. Refresh to retry."};
    case T::CouldNotSave:
      return {texts::wellbeing::could_not_save_your, "Could not save. Your draft is retained; try again."};
    case T::SavingOnThisDevice: return {texts::wellbeing::saving_on_this_device, "Saving on this device…"};
    case T::ThreeGoodThings: return {texts::wellbeing::three_good_things, "Three Good Things"};
    case T::GoodThing: return {texts::wellbeing::good_thing, "Good thing"};
    case T::WhyItMattered: return {texts::wellbeing::why_it_mattered_optional, "Why it mattered (optional)"};
    case T::EntryComplete: return {texts::wellbeing::entry_complete, "Entry complete"};
    case T::CheckReflection:
      return {texts::wellbeing::check_the_date_and,
              "Check the date and text. Completion requires three nonempty good things."};
    case T::AddCustomHabit: return {texts::program::add_a_custom_habit, "Add a custom habit"};
    case T::QuitSmoking: return {texts::program::quit_smoking, "Quit Smoking"};
    case T::QuitSmokingQuestion: return {texts::program::did_you_stay_smoke, "Did you stay smoke-free today?"};
    case T::Exercise: return {texts::program::exercise, "Exercise"};
    case T::ExerciseQuestion: return {texts::program::did_you_exercise_today, "Did you exercise today?"};
    case T::Sleep: return {texts::program::sleep, "Sleep"};
    case T::SleepQuestion: return {texts::program::did_you_sleep_well, "Did you sleep well last night?"};
    case T::CheckHabitForm:
      return {texts::program::check_the_title_values, "Check the title, values and selected days."};
    case T::ReflectionDate: return {texts::program::date, "Date"};
    case T::RefreshToLoad: return {texts::program::refresh_to_load, "Refresh to load"};
    case T::DeleteAnswer: return {texts::wellbeing::delete_this_answer, "Delete this answer?"};
    case T::HabitTitle: return {texts::wellbeing::habit_title, "Habit title"};
    case T::QuestionOptional: return {texts::wellbeing::question_optional, "Question (optional)"};
    case T::MainColour: return {texts::wellbeing::main_colour, "Main Colour"};
    case T::OnColour: return {texts::wellbeing::on_colour, "On Colour"};
    case T::OffColour: return {texts::wellbeing::off_colour, "Off Colour"};
    case T::AnswerType: return {texts::program::answer_type, "Answer type"};
    case T::YesNo: return {texts::wellbeing::yes_no, "Yes / No"};
    case T::Quantity: return {texts::wellbeing::quantity, "Quantity"};
    case T::Rating: return {texts::wellbeing::rating, "Rating"};
    case T::Duration: return {texts::program::duration, "Duration"};
    case T::Checklist: return {texts::program::checklist, "Checklist"};
    case T::SuccessfulAnswer: return {texts::program::successful_answer, "Successful answer"};
    case T::Yes: return {texts::common::yes, "Yes"};
    case T::No: return {texts::common::no, "No"};
    case T::UnitOptional: return {std::nullopt, "Unit (optional)"};
    case T::CurrencyOptional: return {texts::program::currency_code_optional, "Currency code (optional)"};
    case T::Minimum: return {texts::program::minimum, "Minimum"};
    case T::Maximum: return {texts::program::maximum, "Maximum"};
    case T::Step: return {texts::wellbeing::step, "Step"};
    case T::DurationHint: return {texts::program::duration_targets_use_whole, "Duration targets use whole minutes."};
    case T::ChecklistLines: return {std::nullopt, "Checklist: one item per line"};
    case T::Goal: return {texts::program::goal, "Goal"};
    case T::RecordOnly: return {texts::program::record_only, "Record only"};
    case T::AtLeast: return {texts::program::at_least, "At least"};
    case T::AtMost: return {texts::program::at_most, "At most"};
    case T::Exactly: return {texts::program::exactly, "Exactly"};
    case T::Between: return {texts::program::between, "Between"};
    case T::Target: return {texts::program::target, "Target"};
    case T::UpperTarget: return {texts::program::upper_target, "Upper target"};
    case T::HowOften: return {texts::program::how_often, "How often?"};
    case T::EveryDay: return {texts::program::every_day, "Every day"};
    case T::OnSelectedDays: return {texts::program::on_selected_days, "On selected days"};
    case T::AnyDaysEachWeek: return {texts::program::any_days_each_week, "Any days each week"};
    case T::Affirmations: return {texts::wellbeing::affirmations, "Affirmations"};
    case T::Preview: return {texts::wellbeing::preview, "Preview"};
    case T::CouldNotPreview: return {texts::wellbeing::could_not_preview_this, "Could not preview this slot."};
    case T::CheckAffirmations:
      return {texts::wellbeing::check_the_texts_timezone,
              "Check the texts, timezone, dates, times and weekdays. Enabled automation needs active text and a "
              "delivery time."};
    case T::AffirmationsTooLarge:
      return {texts::wellbeing::this_configuration_is_too,
              "This configuration is too large. Shorten or remove some text."};
    case T::AutomationEnabled: return {texts::wellbeing::automation_enabled, "Automation enabled"};
    case T::TimeZone: return {texts::program::time_zone, "Time zone"};
    case T::StartDate: return {texts::program::start_date, "Start date"};
    case T::Rotation: return {texts::program::rotation, "Rotation"};
    case T::InOrder: return {texts::program::in_order, "In order"};
    case T::Shuffle: return {texts::program::shuffle, "Shuffle"};
    case T::ShuffleAgain: return {texts::program::shuffle_again, "Shuffle again"};
    case T::AffirmationText: return {texts::wellbeing::affirmation_text, "Affirmation text"};
    case T::Add: return {texts::common::add, "Add"};
    case T::Remove: return {texts::common::remove, "Remove"};
    case T::MoveUp: return {texts::program::move_up, "Move up"};
    case T::MoveDown: return {texts::program::move_down, "Move down"};
    case T::DeliveryTime: return {texts::wellbeing::delivery_time, "Delivery time"};
    case T::LocalTime: return {texts::program::local_time_hh_mm, "Local time (HH:MM)"};
    case T::Enabled: return {texts::wellbeing::enabled, "Enabled"};
    case T::DaysOfWeek: return {texts::program::days_of_the_week, "Days of the week"};
    case T::PreviewDate: return {texts::program::preview_date, "Preview date"};
    case T::SuccessfulDaysPerWeek: return {texts::program::successful_days_per_week, "Successful days per week (1–7)"};
  }
  return {};
}

}  // namespace

std::string dialog_text(languages::Language language, DialogText text) {
  const Entry e = entry(text);
  if (!e.text) return e.english;
  return std::string(languages::translate(language, *e.text));
}

std::string weekday_name(languages::Language language, int day, bool full) {
  const auto index = static_cast<std::size_t>(std::clamp(day, 1, 7) - 1);
  return std::string(
      languages::translate(language, full ? languages::kWeekdayNames[index] : languages::kShortWeekdayNames[index]));
}

std::string with_code(const std::string& sentence, const std::string& code) { return sentence + " (" + code + ")"; }

}  // namespace qim_app_shared::pages::wellbeing
