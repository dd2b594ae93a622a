/*
 * Turns a preset's index into its texts and settings, and a preset into a request that creates the
 * habit. The request takes the time zone and server time from the page state under its lock, then
 * works on copies: a draft is filled in, checked and converted. Each step that can fail returns a
 * short code instead of a request, which the dialog shows to the user.
 */
#include "pages/wellbeing/preset_dialog/preset_habits.h"

#include <mutex>

#include "languages/translate.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "core/wellbeing/zone.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "core/wellbeing/habit_writes.h"
#include "pages/wellbeing/habit_draft/habit_draft.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::wellbeing {

namespace cw = core::wellbeing;

HabitPreset habit_preset(std::size_t index, languages::Language language) {
  switch (index) {
    case 0:
      return {std::string(languages::translate(language, texts::program::quit_smoking)), std::string(languages::translate(language, texts::program::did_you_stay_smoke)),
              PromoPicture::QuitSmoking, false, {2, 0}};
    case 1:
      return {std::string(languages::translate(language, texts::program::exercise)), std::string(languages::translate(language, texts::program::did_you_exercise_today)), PromoPicture::Exercise,
              true, {3, 0}};
    // Catches 2 and anything above it, so an index out of range gives the sleep preset and not an
    // error.
    default:
      return {std::string(languages::translate(language, texts::program::sleep)), std::string(languages::translate(language, texts::program::did_you_sleep_well)), PromoPicture::Sleep, false,
              {2, 1}};
  }
}

tl::expected<cw::WellbeingRequest, std::string> preset_habit_request(cw::WellbeingControllerCell& cell,
                                                                     const std::string& generation,
                                                                     const std::optional<std::string>& opener_zone,
                                                                     const HabitPreset& preset) {
  std::string zone;
  cw::UtcTime server_now;
  {
    std::lock_guard lock(cell.mutex);
    auto settings = cw::model_settings(cell.state.model);
    if (!settings) return tl::unexpected(std::string("settings"));
    if (!cw::find_policy_zone(settings->time_zone)) return tl::unexpected(std::string("timezone"));
    // The opener's zone counts only while the settings are at version 0: with "Europe/Berlin" from
    // the opener and "UTC" in the settings, version 0 gives Berlin and version 3 gives UTC.
    zone = settings->version == 0 && opener_zone ? *opener_zone : settings->time_zone;
    // Zero is the clock before any sync: creating on 1970-01-01 would be wrong.
    const std::int64_t ms = cell.state.model.server_now_ms;
    auto utc = ms > 0 ? cw::utc_from_ms(ms) : std::nullopt;
    if (!utc) return tl::unexpected(std::string("server clock"));
    server_now = *utc;
  }
  // The zone decides the day: 23:30 UTC on 5 March is already 6 March one hour further east. An
  // opener's zone was not checked above, so an unknown one has to be caught here.
  auto today = cw::date_in_zone(server_now, zone);
  if (!today) return tl::unexpected(std::string("timezone"));
  HabitDraft draft = new_habit_draft(*today, zone);
  draft.habit.title = preset.title;
  draft.habit.question = preset.question;
  draft.policy.answer.kind = "boolean";
  draft.policy.goal.expected = true;
  // Only the exercise preset sets this, for three times a week; the others keep the new draft's
  // frequency. The draft holds the number as text.
  if (preset.weekly_quota) {
    draft.frequency = "weekly_quota";
    draft.weekly_quota = "3";
  }
  auto built = build_habit_draft(draft);
  if (!built) return tl::unexpected(std::string("invalid preset"));
  auto request = core::wellbeing::habit_create_request(generation, built->first, built->second);
  if (!request) return tl::unexpected(std::string("request"));
  return std::move(*request);
}

}  // namespace qim_app_shared::pages::wellbeing
