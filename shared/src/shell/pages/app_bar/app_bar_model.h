#pragma once
// What an app bar shows: a title and two groups of actions. The shell
// describes each bar afresh every frame; the bar keeps the widgets of
// actions whose key survives.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "languages/language.h"
#include "ui_common/host_command.h"
#include "ui_common/page_kind.h"

namespace qim_app_shared::shell::app_bar {

using ui_common::PageKind;

enum class ActionVariant : std::uint8_t { ViewPicker = 0, IconAction = 1, TextAction = 2 };

/// What tapping an action asks of the host; also the action's identity
/// from frame to frame.
enum class AppBarCode : std::uint8_t {
  GoToToday = 0,
  OpenCalendars = 1,
  ToggleZoomLock = 2,
  AddEvent = 3,
  ExportPdf = 4,
  Back = 5,
  BackToSettings = 6,
  Notifications = 7,
  RefreshWellbeing = 8,
  RefreshHabitDetail = 9,
  HistoryRange = 10,
  SelectSection = 11,  // argument: the section
  NewHabit = 12,
  SetWellbeingView = 13,  // argument: the view
  ReloadCalendars = 14,
  ViewPicker = 15,
};

struct AppBarAction {
  ActionVariant variant = ActionVariant::IconAction;
  std::string text;  // the chooser's view name, a text action's label, an icon action's icon name
  AppBarCode code = AppBarCode::GoToToday;
  ui_common::HostArgument argument;
  bool badge = false;
  bool toggled = false;

  static AppBarAction view_picker(std::string view_name);
  static AppBarAction icon(std::string name, AppBarCode code, bool toggled = false);
  static AppBarAction label(std::string text, AppBarCode code);

  bool operator==(const AppBarAction&) const = default;
};

struct AppBarModel {
  std::string title;
  std::vector<AppBarAction> left, right;
  bool operator==(const AppBarModel&) const = default;
};

/// Two entries are the same widget's when their keys match: the view
/// chooser is one key; other actions by code, and by argument for the codes
/// that carry one (the section and view choices).
bool same_key(const AppBarAction& a, const AppBarAction& b);

/// The width of an action (logical units): icons the control height, the
/// chooser 112, text buttons 76 (the "New Habit" button its label's width).
float action_width(const AppBarAction& action, float control_height, float label_width);

/// The top bar of a page in `language`; `habit_name` titles the habit page.
AppBarModel page_app_bar_model(PageKind page, languages::Language language, const std::string& habit_name = {});

/// Adds `offline_word` to the bar's title, after what it names already.
void mark_offline(AppBarModel& model, const std::string& offline_word);

/// What the bottom bar of the calendar pages reads besides the page.
struct IconSetInputs {
  std::string month_title;  // the month page's title
  bool zoom_locked = false;
  bool unread_notifications = false;
};

/// The bottom action bar of a calendar page; none for other pages.
std::optional<AppBarModel> page_icon_set(PageKind page, const IconSetInputs& inputs);

}  // namespace qim_app_shared::shell::app_bar
