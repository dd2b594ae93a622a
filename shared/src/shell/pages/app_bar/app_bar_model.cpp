#include "shell/pages/app_bar/app_bar_model.h"

#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::app_bar {

using core::wellbeing::WellbeingSection;

namespace {

constexpr float kPickerWidth = 112.0f;
constexpr float kTextWidth = 76.0f;
// Keys of a bar's actions: the reload button, the view chooser, and every
// other action by its code.
enum class KeyClass : std::uint8_t { Reload, ViewPicker, ByCode };

KeyClass key_class(AppBarCode code) {
  if (code == AppBarCode::ReloadCalendars) return KeyClass::Reload;
  if (code == AppBarCode::ViewPicker) return KeyClass::ViewPicker;
  return KeyClass::ByCode;
}
bool carries_argument(AppBarCode code) {
  return code == AppBarCode::SelectSection || code == AppBarCode::SetWellbeingView;
}

std::string text(languages::Language language, languages::TextId id) {
  return std::string(languages::translate(language, id));
}

}  // namespace

AppBarAction AppBarAction::view_picker(std::string view_name) {
  return {ActionVariant::ViewPicker, std::move(view_name), AppBarCode::ViewPicker};
}
AppBarAction AppBarAction::icon(std::string name, AppBarCode code, bool toggled) {
  return {ActionVariant::IconAction, std::move(name), code, {}, false, toggled};
}
AppBarAction AppBarAction::label(std::string label, AppBarCode code) {
  return {ActionVariant::TextAction, std::move(label), code};
}

bool same_key(const AppBarAction& a, const AppBarAction& b) {
  const KeyClass ka = key_class(a.code), kb = key_class(b.code);
  if (ka != kb) return false;
  if (ka != KeyClass::ByCode) return true;
  if (a.code != b.code) return false;
  return !carries_argument(a.code) || a.argument == b.argument;
}

float action_width(const AppBarAction& action, float control_height, float label_width) {
  switch (action.variant) {
    case ActionVariant::IconAction: return control_height;
    case ActionVariant::ViewPicker: return kPickerWidth;
    case ActionVariant::TextAction:
      return action.code == AppBarCode::NewHabit || action.code == AppBarCode::HistoryRange ||
                     action.code == AppBarCode::SelectSection
                 ? std::max(label_width, kTextWidth)
                 : kTextWidth;
  }
  return 0;
}

namespace {

// One entry of the wellbeing section picker: its name, sending the section.
AppBarAction section_choice(languages::Language language, core::wellbeing::WellbeingSection section,
                            languages::TextId name) {
  AppBarAction a = AppBarAction::label(text(language, name), AppBarCode::SelectSection);
  a.argument = section;
  return a;
}

}  // namespace

void mark_offline(AppBarModel& model, const std::string& offline_word) {
  model.title = model.title.empty() ? offline_word : model.title + " \u00B7 " + offline_word;
}

AppBarModel page_app_bar_model(PageKind page, languages::Language language, const std::string& habit_name) {
  AppBarModel m;
  auto calendar = [&](languages::TextId view) {
    m.right = {AppBarAction::view_picker(text(language, view)),
               AppBarAction::icon("calplural", AppBarCode::OpenCalendars)};
  };
  switch (page) {
    case PageKind::CalendarAgenda: calendar(texts::calendar_views::agenda); break;
    case PageKind::CalendarDay: calendar(texts::calendar_views::day); break;
    case PageKind::CalendarMonth: calendar(texts::calendar_views::month); break;
    case PageKind::CalendarWeek: calendar(texts::calendar_views::week); break;
    case PageKind::CalendarYear: calendar(texts::calendar_views::year); break;
    case PageKind::CreateAccount:
    case PageKind::PeerProfile: m.right = {AppBarAction::icon("arrowleft", AppBarCode::Back)}; break;
    case PageKind::LinkedDevices: m.right = {AppBarAction::icon("arrowleft", AppBarCode::BackToSettings)}; break;
    case PageKind::Wellbeing:
      m.title = text(language, texts::navigation::wellbeing);
      m.right = {AppBarAction::label(text(language, texts::wellbeing::history_range), AppBarCode::HistoryRange),
                 AppBarAction::label(text(language, texts::wellbeing::new_habit), AppBarCode::NewHabit)};
      m.left = {section_choice(language, WellbeingSection::Habits, texts::wellbeing::habits),
                section_choice(language, WellbeingSection::Journal, texts::wellbeing::three_good_things),
                section_choice(language, WellbeingSection::Affirmations, texts::wellbeing::affirmations)};
      break;
    case PageKind::WellbeingHabitDetail:
      m.title = habit_name.empty() ? text(language, texts::wellbeing::habits) : habit_name;
      m.right = {AppBarAction::icon("arrowleft", AppBarCode::Back)};
      break;
    default: break;
  }
  return m;
}

std::optional<AppBarModel> page_icon_set(PageKind page, const IconSetInputs& in) {
  if (!ui_common::is_calendar_page(page)) return std::nullopt;
  AppBarModel m;
  AppBarAction notifications = AppBarAction::icon("notifyread", AppBarCode::Notifications);
  notifications.badge = in.unread_notifications;
  if (page == PageKind::CalendarMonth) {
    m.title = in.month_title;
    m.left = {notifications, AppBarAction::icon("zoomlock", AppBarCode::ToggleZoomLock, in.zoom_locked),
              AppBarAction::icon("caltoday", AppBarCode::GoToToday)};
  } else {
    m.left = {notifications, AppBarAction::icon("caltoday", AppBarCode::GoToToday)};
  }
  m.right = {AppBarAction::icon("calendarexportpdf", AppBarCode::ExportPdf),
             AppBarAction::icon("eventadd", AppBarCode::AddEvent)};
  return m;
}

}  // namespace qim_app_shared::shell::app_bar
