#include "pages/wellbeing/dialog_texts/dialog_texts.h"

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
  }
  return {};
}

}  // namespace

std::string dialog_text(std::uint8_t language, DialogText text) {
  const Entry e = entry(text);
  if (e.section == kNotInTable) return e.english;
  return std::string(languages::translate(language, e.section, e.id));
}

std::string with_code(const std::string& sentence, const std::string& code) { return sentence + " (" + code + ")"; }

}  // namespace qim_app_shared::pages::wellbeing
