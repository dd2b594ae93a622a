#pragma once
// The texts the wellbeing writing dialogs show, each from the built-in
// table in the user's language.

#include <cstdint>
#include <string>

#include "languages/language.h"

namespace qim_app_shared::pages::wellbeing {

enum class DialogText : std::uint8_t {
  NewHabit,
  Cancel,
  Save,
  Close,
  Refresh,
  Loading,
  CouldNotLoad,
  CouldNotSave,
  SavingOnThisDevice,
  AddCustomHabit,
  QuitSmoking,
  QuitSmokingQuestion,
  Exercise,
  ExerciseQuestion,
  Sleep,
  SleepQuestion,
  CheckHabitForm,
  ThreeGoodThings,
  ReflectionDate,
  RefreshToLoad,
  DeleteAnswer,
  GoodThing,
  WhyItMattered,
  EntryComplete,
  CheckReflection,
  HabitTitle,
  QuestionOptional,
  MainColour,
  OnColour,
  OffColour,
  AnswerType,
  YesNo,
  Quantity,
  Rating,
  Duration,
  Checklist,
  SuccessfulAnswer,
  Yes,
  No,
  UnitOptional,
  CurrencyOptional,
  Minimum,
  Maximum,
  Step,
  DurationHint,
  ChecklistLines,
  Goal,
  RecordOnly,
  AtLeast,
  AtMost,
  Exactly,
  Between,
  Target,
  UpperTarget,
  HowOften,
  EveryDay,
  OnSelectedDays,
  AnyDaysEachWeek,
  SuccessfulDaysPerWeek,
  Affirmations,
  Preview,
  CouldNotPreview,
  CheckAffirmations,
  AffirmationsTooLarge,
  AutomationEnabled,
  TimeZone,
  StartDate,
  Rotation,
  InOrder,
  Shuffle,
  ShuffleAgain,
  AffirmationText,
  Add,
  Remove,
  MoveUp,
  MoveDown,
  DeliveryTime,
  LocalTime,
  Enabled,
  DaysOfWeek,
  PreviewDate,
};

/// The full (Monday ...) or short (Mon ...) name of weekday `day`, 1 to 7.
std::string weekday_name(languages::Language language, int day, bool full);

/// The text in `language` (an index of the local settings' languages).
std::string dialog_text(languages::Language language, DialogText text);
/// "<sentence> (<code>)": a translated sentence followed by an untranslated code.
std::string with_code(const std::string& sentence, const std::string& code);

}  // namespace qim_app_shared::pages::wellbeing
