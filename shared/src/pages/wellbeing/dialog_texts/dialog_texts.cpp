#include "pages/wellbeing/dialog_texts/dialog_texts.h"

#include <algorithm>

#include "languages/translate.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

constexpr std::uint32_t kNotInTable = 0xFFFFFFFF;

struct Entry {
  std::uint32_t section = kNotInTable;
  std::uint32_t id = 0;
  const char* english = "";
};

Entry entry(DialogText text) {
  using T = DialogText;
  switch (text) {
    case T::NewHabit: return {19, 16, "New Habit"};
    case T::Cancel: return {1, 2, "Cancel"};
    case T::Save: return {1, 3, "Save"};
    case T::Close: return {1, 1, "Close"};
    case T::Refresh: return {1, 8, "Refresh"};
    case T::Loading: return {1, 15, "Loading…"};
    case T::CouldNotLoad: return {19, 15, "Could not load. Refresh to retry."};
    case T::CouldNotSave: return {19, 44, "Could not save. Your draft is retained; try again."};
    case T::SavingOnThisDevice: return {19, 41, "Saving on this device…"};
    case T::ThreeGoodThings: return {19, 61, "Three Good Things"};
    case T::GoodThing: return {19, 62, "Good thing"};
    case T::WhyItMattered: return {19, 63, "Why it mattered (optional)"};
    case T::EntryComplete: return {19, 64, "Entry complete"};
    case T::CheckReflection: return {19, 67, "Check the date and text. Completion requires three nonempty good things."};
    case T::AddCustomHabit: return {21, 65, "Add a custom habit"};
    case T::QuitSmoking: return {21, 66, "Quit Smoking"};
    case T::QuitSmokingQuestion: return {21, 67, "Did you stay smoke-free today?"};
    case T::Exercise: return {21, 68, "Exercise"};
    case T::ExerciseQuestion: return {21, 69, "Did you exercise today?"};
    case T::Sleep: return {21, 70, "Sleep"};
    case T::SleepQuestion: return {21, 71, "Did you sleep well last night?"};
    case T::CheckHabitForm: return {21, 72, "Check the title, values and selected days."};
    case T::ReflectionDateLabel: return {19, 48, "Date (YYYY-MM-DD); Refresh to load"};
    case T::DeleteAnswer: return {19, 58, "Delete this answer?"};
    case T::HabitTitle: return {19, 17, "Habit title"};
    case T::QuestionOptional: return {19, 18, "Question (optional)"};
    case T::MainColour: return {19, 158, "Main Colour"};
    case T::OnColour: return {19, 159, "On Colour"};
    case T::OffColour: return {19, 160, "Off Colour"};
    case T::AnswerType: return {21, 73, "Answer type"};
    case T::YesNo: return {19, 20, "Yes / No"};
    case T::Quantity: return {19, 21, "Quantity"};
    case T::Rating: return {19, 22, "Rating"};
    case T::Duration: return {21, 74, "Duration"};
    case T::Checklist: return {21, 75, "Checklist"};
    case T::SuccessfulAnswer: return {21, 76, "Successful answer"};
    case T::Yes: return {1, 13, "Yes"};
    case T::No: return {1, 14, "No"};
    case T::UnitOptional: return {kNotInTable, 0, "Unit (optional)"};
    case T::CurrencyOptional: return {21, 77, "Currency code (optional)"};
    case T::Minimum: return {21, 78, "Minimum"};
    case T::Maximum: return {21, 79, "Maximum"};
    case T::Step: return {19, 30, "Step"};
    case T::DurationHint: return {21, 80, "Duration targets use whole minutes."};
    case T::ChecklistLines: return {kNotInTable, 0, "Checklist: one item per line"};
    case T::Goal: return {21, 81, "Goal"};
    case T::RecordOnly: return {21, 82, "Record only"};
    case T::AtLeast: return {21, 83, "At least"};
    case T::AtMost: return {21, 84, "At most"};
    case T::Exactly: return {21, 85, "Exactly"};
    case T::Between: return {21, 86, "Between"};
    case T::Target: return {21, 87, "Target"};
    case T::UpperTarget: return {21, 88, "Upper target"};
    case T::HowOften: return {21, 89, "How often?"};
    case T::EveryDay: return {21, 90, "Every day"};
    case T::OnSelectedDays: return {21, 91, "On selected days"};
    case T::AnyDaysEachWeek: return {21, 92, "Any days each week"};
    case T::Affirmations: return {19, 72, "Affirmations"};
    case T::Preview: return {19, 73, "Preview"};
    case T::CouldNotPreview: return {19, 74, "Could not preview this slot."};
    case T::CheckAffirmations:
      return {19, 77,
              "Check the texts, timezone, dates, times and weekdays. Enabled automation needs active text and a "
              "delivery time."};
    case T::AffirmationsTooLarge: return {19, 78, "This configuration is too large. Shorten or remove some text."};
    case T::AutomationEnabled: return {19, 75, "Automation enabled"};
    case T::IanaTimezone: return {21, 93, "IANA timezone"};
    case T::StartDate: return {21, 94, "Start date (YYYY-MM-DD)"};
    case T::Rotation: return {21, 95, "Rotation"};
    case T::InOrder: return {21, 96, "In order"};
    case T::Shuffle: return {21, 97, "Shuffle"};
    case T::ShuffleAgain: return {21, 98, "Shuffle again"};
    case T::AffirmationText: return {19, 85, "Affirmation text"};
    case T::Add: return {1, 6, "Add"};
    case T::Remove: return {1, 7, "Remove"};
    case T::MoveUp: return {21, 99, "Move up"};
    case T::MoveDown: return {21, 100, "Move down"};
    case T::DeliveryTime: return {19, 90, "Delivery time"};
    case T::LocalTime: return {21, 101, "Local time (HH:MM)"};
    case T::Enabled: return {19, 86, "Enabled"};
    case T::DaysOfWeek: return {21, 102, "Days of the week"};
    case T::PreviewDate: return {21, 103, "Preview date (YYYY-MM-DD)"};
    case T::SuccessfulDaysPerWeek: return {21, 104, "Successful days per week (1–7)"};
  }
  return {};
}

}  // namespace

std::string dialog_text(languages::Language language, DialogText text) {
  const Entry e = entry(text);
  if (e.section == kNotInTable) return e.english;
  return std::string(languages::translate(language, e.section, e.id));
}

std::string weekday_name(languages::Language language, int day, bool full) {
  // Section 11 holds Monday ... Sunday at 25 to 31 and Mon ... Sun at 32 to 38.
  const std::uint32_t id = (full ? 24u : 31u) + static_cast<std::uint32_t>(std::clamp(day, 1, 7));
  return std::string(languages::translate(language, 11, id));
}

std::string with_code(const std::string& sentence, const std::string& code) { return sentence + " (" + code + ")"; }

}  // namespace qim_app_shared::pages::wellbeing
