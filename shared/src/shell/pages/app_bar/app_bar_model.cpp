/*
 * Describes app bars as plain data: a page's top bar, the bottom bar of the calendar pages and the
 * offline mark. Small factories pair what an action draws with the host command it sends; same_key
 * and action_width later read that same command to tell actions apart and to size them. The page
 * models are built first and place_offline_mark edits them afterwards, because it decides by
 * whether their titles are empty. No state is kept here between calls.
 */
#include "shell/pages/app_bar/app_bar_model.h"

#include "languages/placeholders.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::app_bar {

using core::wellbeing::WellbeingSection;
using ui_common::HostCommand;
using ui_common::HostCommandKind;

namespace {

constexpr float kPickerWidth = 112.0f;
constexpr float kTextWidth = 76.0f;

HostCommand command(HostCommandKind kind, ui_common::HostArgument argument = {}) {
  return {kind, std::move(argument), {}};
}

}  // namespace

AppBarAction AppBarAction::view_picker(languages::TextId view, PageKind page) {
  return {ActionVariant::ViewPicker, {view, {}, command(HostCommandKind::GoToPage, page)}};
}
// Leaves the text id unset and the badge off; a caller that wants a badge sets it on the result,
// as page_icon_set does.
AppBarAction AppBarAction::icon(std::string_view name, HostCommand effect, bool toggled) {
  return {ActionVariant::IconAction, {std::nullopt, name, std::move(effect)}, false, toggled};
}
AppBarAction AppBarAction::label(languages::TextId label, HostCommand effect) {
  return {ActionVariant::TextAction, {label, {}, std::move(effect)}};
}

bool same_key(const AppBarAction& a, const AppBarAction& b) {
  const bool picker_a = a.variant == ActionVariant::ViewPicker, picker_b = b.variant == ActionVariant::ViewPicker;
  // With a chooser on either side the effects are not compared. Its argument is the page being
  // shown, so comparing it would give the chooser a new identity on each change of view. A chooser
  // against an icon gives false.
  if (picker_a || picker_b) return picker_a == picker_b;
  // Badge, toggle and label take no part: a notifications icon whose badge turns on keeps its key,
  // although operator== tells the two apart.
  return a.action.effect == b.action.effect;
}

float action_width(const AppBarAction& action, float control_height, float label_width) {
  switch (action.variant) {
    case ActionVariant::IconAction: return control_height;
    case ActionVariant::ViewPicker: return std::max(label_width, kPickerWidth);
    case ActionVariant::TextAction: {
      const HostCommandKind kind = action.action.effect.kind;
      // Just these kinds grow with their label: a label 90 wide gives 90 and one 50 wide gives 76.
      // Any other text action stays at 76 even when its label is 90 wide.
      return kind == HostCommandKind::WellbeingNew || kind == HostCommandKind::OpenHistoryRange ||
                     kind == HostCommandKind::SelectWellbeingSection
                 ? std::max(label_width, kTextWidth)
                 : kTextWidth;
    }
  }
  return 0;
}

namespace {

// One entry of the wellbeing section picker: its name, sending the section.
AppBarAction section_choice(WellbeingSection section, languages::TextId name) {
  return AppBarAction::label(name, command(HostCommandKind::SelectWellbeingSection, section));
}

}  // namespace

// Appends on each call, so it belongs once on a freshly built model; a second call would add the
// word again. A title that is already there keeps its kind, and only an empty one turns into a
// Note.
void mark_offline(AppBarModel& model, const std::string& offline_word) {
  if (model.title.empty()) {
    model.title = offline_word;
    model.title_kind = TitleKind::Note;
    return;
  }
  model.title += " \u00B7 " + offline_word;
}

std::string offline_mark_text(languages::Language language, const std::string& updated) {
  if (updated.empty()) return std::string(languages::translate(language, texts::program::offline));
  return languages::fill_placeholders(languages::translate(language, texts::program::offline_last_updated), {updated});
}

// The bottom bar is tried first, whether or not it has a title: the month page's "May" becomes
// "May · Offline", while the day page's untitled bar gets a note. Without a bottom bar, Settings
// takes the note in its top bar, and Wellbeing, titled there, gains a new bottom bar.
void place_offline_mark(AppBarModel& top, std::optional<AppBarModel>& bottom, const std::string& offline_word) {
  if (bottom) {
    mark_offline(*bottom, offline_word);
  } else if (top.title.empty()) {
    mark_offline(top, offline_word);
  } else {
    bottom = AppBarModel{.title = offline_word, .title_kind = TitleKind::Note};
  }
}

AppBarModel page_app_bar_model(PageKind page, languages::Language language, const std::string& habit_name) {
  AppBarModel m;
  // Fills the right group and leaves the title empty.
  auto calendar = [&](languages::TextId view) {
    m.right = {AppBarAction::view_picker(view, page),
               AppBarAction::icon("calplural", command(HostCommandKind::OpenCalendarDrawer))};
  };
  const AppBarAction back = AppBarAction::icon("arrowleft", command(HostCommandKind::GoBack));
  switch (page) {
    case PageKind::CalendarAgenda: calendar(texts::calendar_views::agenda); break;
    case PageKind::CalendarDay: calendar(texts::calendar_views::day); break;
    case PageKind::CalendarMonth: calendar(texts::calendar_views::month); break;
    case PageKind::CalendarWeek: calendar(texts::calendar_views::week); break;
    case PageKind::CalendarYear: calendar(texts::calendar_views::year); break;
    case PageKind::CreateAccount:
    case PageKind::PeerProfile: m.right = {back}; break;
    case PageKind::LinkedDevices:
      // Same arrow as `back` but another command, so same_key holds the two apart.
      m.right = {AppBarAction::icon("arrowleft", command(HostCommandKind::BackToSettings))};
      break;
    case PageKind::Wellbeing:
      m.title = std::string(languages::translate(language, texts::navigation::wellbeing));
      m.right = {AppBarAction::label(texts::wellbeing::history_range, command(HostCommandKind::OpenHistoryRange)),
                 AppBarAction::label(texts::wellbeing::new_habit, command(HostCommandKind::WellbeingNew))};
      m.left = {section_choice(WellbeingSection::Habits, texts::wellbeing::habits),
                section_choice(WellbeingSection::Journal, texts::wellbeing::three_good_things),
                section_choice(WellbeingSection::Affirmations, texts::wellbeing::affirmations)};
      break;
    case PageKind::WellbeingHabitDetail:
      m.title = habit_name.empty() ? std::string(languages::translate(language, texts::wellbeing::habits)) : habit_name;
      m.right = {back};
      break;
    case PageKind::Notifications:
    case PageKind::Posts:
    case PageKind::Login:
    case PageKind::Verify:
    case PageKind::Onboarding:
    case PageKind::Profile:
    case PageKind::Contacts:
    case PageKind::Settings:
    case PageKind::Reminders: break;  // a bare bar: the menu button alone
  }
  return m;
}

std::optional<AppBarModel> page_icon_set(PageKind page, const IconSetInputs& in) {
  if (!ui_common::is_calendar_page(page)) return std::nullopt;
  AppBarModel m;
  AppBarAction notifications =
      AppBarAction::icon("notifyread", command(HostCommandKind::GoToPage, PageKind::Notifications));
  notifications.badge = in.unread_notifications;
  if (page == PageKind::CalendarMonth) {
    m.title = in.month_title;
    m.left = {notifications,
              AppBarAction::icon("zoomlock", command(HostCommandKind::ToggleMonthZoomLock), in.zoom_locked),
              AppBarAction::icon("caltoday", command(HostCommandKind::GoToToday))};
  } else {
    m.left = {notifications, AppBarAction::icon("caltoday", command(HostCommandKind::GoToToday))};
  }
  m.right = {AppBarAction::icon("calendarexportpdf", command(HostCommandKind::OpenPdfExport)),
             AppBarAction::icon("eventadd", command(HostCommandKind::AddEvent))};
  return m;
}

}  // namespace qim_app_shared::shell::app_bar
