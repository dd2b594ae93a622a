#pragma once
// The user's device-local preferences: one byte each, stored together as one
// record in secure storage.

#include <cstdint>
#include <optional>
#include <string_view>

#include "languages/language.h"

namespace qim_app_shared::local_settings {

/// UI language; the value is the language's index in the UI text table.
using languages::Language;
using languages::kLanguageCount;

enum class ThemeChoice : std::uint8_t {
  classic_dark, coastal_light, graphite_dark, super_pink, classic_light
};

enum class LastViewedPage : std::uint8_t {
  calendar_agenda, calendar_day, calendar_week, calendar_year, wellbeing, calendar_month
};

struct LocalSettings {
  bool auto_manage_reminders = true;
  bool notification_sound = true;
  bool notification_vibrate = true;
  bool alarm_style_reminders = true;
  Language language = Language::en;
  ThemeChoice theme = ThemeChoice::classic_light;
  bool calendar_zoom_enabled = true;
  bool double_tap_create_event = true;
  bool long_tap_create_event = true;
  LastViewedPage last_viewed_page = LastViewedPage::calendar_month;

  bool operator==(const LocalSettings&) const = default;
};

/// The stored two-letter code ("hi" ... "en").
std::string_view language_code(Language language);
/// Exact, case-sensitive match of one of the 24 codes.
std::optional<Language> language_from_code(std::string_view code);
std::string_view theme_key(ThemeChoice theme);
std::optional<ThemeChoice> theme_from_key(std::string_view key);
std::string_view page_key(LastViewedPage page);
std::optional<LastViewedPage> page_from_key(std::string_view key);

}  // namespace qim_app_shared::local_settings
