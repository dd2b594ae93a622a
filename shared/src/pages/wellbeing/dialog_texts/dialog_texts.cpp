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
    case T::AddCustomHabit: return {kNotInTable, 0, "Add a custom habit"};
    case T::QuitSmoking: return {kNotInTable, 0, "Quit Smoking"};
    case T::QuitSmokingQuestion: return {kNotInTable, 0, "Did you stay smoke-free today?"};
    case T::Exercise: return {kNotInTable, 0, "Exercise"};
    case T::ExerciseQuestion: return {kNotInTable, 0, "Did you exercise today?"};
    case T::Sleep: return {kNotInTable, 0, "Sleep"};
    case T::SleepQuestion: return {kNotInTable, 0, "Did you sleep well last night?"};
    case T::CheckHabitForm: return {kNotInTable, 0, "Check the title, values and selected days."};
    case T::ReflectionDateLabel: return {kNotInTable, 0, "Date (YYYY-MM-DD); Refresh to load"};
    case T::DeleteAnswer: return {kNotInTable, 0, "Delete this answer?"};
    case T::HabitTitle: return {kNotInTable, 0, "Habit title"};
    case T::QuestionOptional: return {kNotInTable, 0, "Question (optional)"};
    case T::MainColour: return {kNotInTable, 0, "Main Colour"};
    case T::OnColour: return {kNotInTable, 0, "On Colour"};
    case T::OffColour: return {kNotInTable, 0, "Off Colour"};
    case T::AnswerType: return {kNotInTable, 0, "Answer type"};
    case T::YesNo: return {kNotInTable, 0, "Yes / No"};
    case T::Quantity: return {kNotInTable, 0, "Quantity"};
    case T::Rating: return {kNotInTable, 0, "Rating"};
    case T::Duration: return {kNotInTable, 0, "Duration"};
    case T::Checklist: return {kNotInTable, 0, "Checklist"};
    case T::SuccessfulAnswer: return {kNotInTable, 0, "Successful answer"};
    case T::Yes: return {1, 13, "Yes"};
    case T::No: return {1, 14, "No"};
    case T::UnitOptional: return {kNotInTable, 0, "Unit (optional)"};
    case T::CurrencyOptional: return {kNotInTable, 0, "Currency code (optional)"};
    case T::Minimum: return {kNotInTable, 0, "Minimum"};
    case T::Maximum: return {kNotInTable, 0, "Maximum"};
    case T::Step: return {kNotInTable, 0, "Step"};
    case T::DurationHint: return {kNotInTable, 0, "Duration targets use whole minutes."};
    case T::ChecklistLines: return {kNotInTable, 0, "Checklist: one item per line"};
    case T::Goal: return {kNotInTable, 0, "Goal"};
    case T::RecordOnly: return {kNotInTable, 0, "Record only"};
    case T::AtLeast: return {kNotInTable, 0, "At least"};
    case T::AtMost: return {kNotInTable, 0, "At most"};
    case T::Exactly: return {kNotInTable, 0, "Exactly"};
    case T::Between: return {kNotInTable, 0, "Between"};
    case T::Target: return {kNotInTable, 0, "Target"};
    case T::UpperTarget: return {kNotInTable, 0, "Upper target"};
    case T::HowOften: return {kNotInTable, 0, "How often?"};
    case T::EveryDay: return {kNotInTable, 0, "Every day"};
    case T::OnSelectedDays: return {kNotInTable, 0, "On selected days"};
    case T::AnyDaysEachWeek: return {kNotInTable, 0, "Any days each week"};
    case T::Affirmations: return {19, 72, "Affirmations"};
    case T::Preview: return {19, 73, "Preview"};
    case T::CouldNotPreview: return {19, 74, "Could not preview this slot."};
    case T::CheckAffirmations:
      return {19, 77,
              "Check the texts, timezone, dates, times and weekdays. Enabled automation needs active text and a "
              "delivery time."};
    case T::AffirmationsTooLarge: return {19, 78, "This configuration is too large. Shorten or remove some text."};
    case T::AutomationEnabled: return {19, 75, "Automation enabled"};
    case T::IanaTimezone: return {kNotInTable, 0, "IANA timezone"};
    case T::StartDate: return {kNotInTable, 0, "Start date (YYYY-MM-DD)"};
    case T::Rotation: return {kNotInTable, 0, "Rotation"};
    case T::InOrder: return {kNotInTable, 0, "In order"};
    case T::Shuffle: return {kNotInTable, 0, "Shuffle"};
    case T::ShuffleAgain: return {kNotInTable, 0, "Shuffle again"};
    case T::AffirmationText: return {19, 85, "Affirmation text"};
    case T::Add: return {kNotInTable, 0, "Add"};
    case T::Remove: return {kNotInTable, 0, "Remove"};
    case T::MoveUp: return {kNotInTable, 0, "Move up"};
    case T::MoveDown: return {kNotInTable, 0, "Move down"};
    case T::DeliveryTime: return {19, 90, "Delivery time"};
    case T::LocalTime: return {kNotInTable, 0, "Local time (HH:MM)"};
    case T::Enabled: return {19, 86, "Enabled"};
    case T::DaysOfWeek: return {kNotInTable, 0, "Days of the week"};
    case T::PreviewDate: return {kNotInTable, 0, "Preview date (YYYY-MM-DD)"};
    case T::SuccessfulDaysPerWeek: return {kNotInTable, 0, "Successful days per week (1–7)"};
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
