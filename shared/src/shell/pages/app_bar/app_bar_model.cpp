#include "shell/pages/app_bar/app_bar_model.h"

#include "languages/translate.h"

namespace qim_app_shared::shell::app_bar {

namespace {

constexpr float kGap = 12.0f;
constexpr float kPickerWidth = 112.0f;
constexpr float kTextWidth = 76.0f;
constexpr std::uint8_t kNewHabitCode = 12;
constexpr std::uint8_t kSelectSectionCode = 11;
constexpr std::uint8_t kHistoryRangeCode = 10;

std::uint8_t key_class(std::uint8_t code) { return code < 14 ? 2 : std::uint8_t(code - 14); }
bool carries_argument(std::uint8_t code) { return code == 11 || code == 13; }

std::string text(std::uint8_t language, std::uint32_t section, std::uint32_t id) {
  return std::string(languages::translate(language, section, id));
}

}  // namespace

AppBarAction AppBarAction::view_picker(std::string view_name) {
  return {ActionVariant::ViewPicker, std::move(view_name), kViewPickerCode};
}
AppBarAction AppBarAction::icon(std::string name, std::uint8_t code, bool toggled) {
  return {ActionVariant::IconAction, std::move(name), code, 0, false, toggled};
}
AppBarAction AppBarAction::label(std::string label, std::uint8_t code) {
  return {ActionVariant::TextAction, std::move(label), code};
}

bool same_key(const AppBarAction& a, const AppBarAction& b) {
  const std::uint8_t ka = key_class(a.code), kb = key_class(b.code);
  if (ka != kb) return false;
  if (ka != 2) return true;
  if (a.code != b.code) return false;
  return !carries_argument(a.code) || a.argument == b.argument;
}

float action_width(const AppBarAction& action, float control_height, float label_width) {
  switch (action.variant) {
    case ActionVariant::IconAction: return control_height;
    case ActionVariant::ViewPicker: return kPickerWidth;
    case ActionVariant::TextAction:
      return action.code == kNewHabitCode || action.code == kHistoryRangeCode || action.code == kSelectSectionCode
                 ? std::max(label_width, kTextWidth)
                 : kTextWidth;
  }
  return 0;
}

float group_width(const std::vector<AppBarAction>& actions, float control_height,
                  float (*measure)(const std::string&)) {
  float total = 0;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const float label = measure && actions[i].variant == ActionVariant::TextAction ? measure(actions[i].text) : 0;
    total += action_width(actions[i], control_height, label) + (i ? kGap : 0.0f);
  }
  return total;
}

namespace {

// One entry of the wellbeing section picker: its name, sending the section.
AppBarAction section_choice(std::uint8_t language, std::uint8_t section, std::uint32_t name_id) {
  AppBarAction a = AppBarAction::label(text(language, 19, name_id), kSelectSectionCode);
  a.argument = section;
  return a;
}

}  // namespace

AppBarModel page_app_bar_model(PageKind page, std::uint8_t language, const std::string& habit_name) {
  AppBarModel m;
  auto calendar = [&](std::uint32_t view_text) {
    m.right = {AppBarAction::view_picker(text(language, 4, view_text)), AppBarAction::icon("calplural", 1)};
  };
  switch (page) {
    case PageKind::CalendarAgenda: calendar(5); break;
    case PageKind::CalendarDay: calendar(3); break;
    case PageKind::CalendarMonth: calendar(1); break;
    case PageKind::CalendarWeek: calendar(2); break;
    case PageKind::CalendarYear: calendar(4); break;
    case PageKind::CreateAccount:
    case PageKind::PeerProfile: m.right = {AppBarAction::icon("arrowleft", 5)}; break;
    case PageKind::LinkedDevices: m.right = {AppBarAction::icon("arrowleft", 6)}; break;
    case PageKind::Wellbeing:
      m.title = text(language, 0, 46);
      m.right = {AppBarAction::label(text(language, 19, 68), kHistoryRangeCode),
                 AppBarAction::label(text(language, 19, 16), kNewHabitCode)};
      m.left = {section_choice(language, 0, 59), section_choice(language, 1, 61), section_choice(language, 2, 72)};
      break;
    case PageKind::WellbeingHabitDetail:
      m.title = habit_name.empty() ? text(language, 19, 59) : habit_name;
      m.right = {AppBarAction::icon("arrowleft", 5)};
      break;
    default: break;
  }
  return m;
}

std::optional<AppBarModel> page_icon_set(PageKind page, const IconSetInputs& in) {
  if (!ui_common::is_calendar_page(page)) return std::nullopt;
  AppBarModel m;
  AppBarAction notifications = AppBarAction::icon("notifyread", 7);
  notifications.badge = in.unread_notifications;
  if (page == PageKind::CalendarMonth) {
    m.title = in.month_title;
    m.left = {notifications, AppBarAction::icon("zoomlock", 2, in.zoom_locked), AppBarAction::icon("caltoday", 0)};
  } else {
    m.left = {notifications, AppBarAction::icon("caltoday", 0)};
  }
  m.right = {AppBarAction::icon("calendarexportpdf", 4), AppBarAction::icon("eventadd", 3)};
  return m;
}

}  // namespace qim_app_shared::shell::app_bar
