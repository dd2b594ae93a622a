#pragma once
// The create and edit calendar dialog's body: a "Details" tab (the owner of
// an existing calendar, the name, the colour field and the description) and a
// "Settings" tab of five switches. Every edit goes straight to the form's
// actions; the form's own per-frame hook keeps the colour field in step.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "widget_adapters/colour_field/colour_field.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::pages::calendar_dialog {

using qim::vantrel_overlay::dialog::DialogBodyContext;
using qim::vantrel_overlay::dialog::DialogBodyHook;
using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::VantrelController;
using qim::vantrel_overlay::dialog::WidgetId;

/// The switches in the order they are shown.
enum class CalendarSwitch : std::uint8_t { Primary, AllowEmoji, AllowMultiLanguage, AllowPastCreate, AllowPastEdit };
inline constexpr std::size_t kCalendarSwitchCount = 5;

/// What the form shows when the dialog opens.
struct CalendarFormValues {
  std::string name, description;
  std::optional<std::string> owner;  // the owner's display text; only for an existing calendar
  std::array<bool, kCalendarSwitchCount> switches{};
};

/// Where the form's edits go.
struct CalendarFormActions {
  std::function<void(const std::string&)> on_name, on_description;
  std::function<void(CalendarSwitch, bool)> on_switch;
};

/// What the form's per-frame hook works on.
struct CalendarColourWatch {
  qim::vantrel_widgets::FieldBinding colour;
  std::uint64_t revision_seen = 0;  // the colour's revision when the body was built
  WidgetId colour_field = 0;
  std::shared_ptr<colour_field::FormColourState> form;
};
using CalendarHookMaker = std::function<DialogBodyHook(const CalendarColourWatch&)>;

/// The widgets the body builds, in keyboard order after the owner row.
struct CalendarDialogParts {
  WidgetId tabs = 0;
  std::array<WidgetId, 2> pages{};
  std::optional<WidgetId> owner;
  WidgetId name = 0, colour = 0, description = 0;
  std::array<WidgetId, kCalendarSwitchCount> switches{};
};

/// The colour field opens its dialog over the overlays the body is built by.
class CalendarDialogBody final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  CalendarDialogBody(CalendarFormValues values, qim::vantrel_widgets::FieldBinding colour,
                     std::shared_ptr<colour_field::FormColourState> form, CalendarFormActions actions, CalendarHookMaker make_hook);
  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override;
  /// The widgets of the last build.
  const CalendarDialogParts& parts() const { return m_parts; }

 private:
  CalendarFormValues m_values;
  qim::vantrel_widgets::FieldBinding m_colour;
  std::shared_ptr<colour_field::FormColourState> m_form;
  CalendarFormActions m_actions;
  CalendarHookMaker m_make_hook;
  CalendarDialogParts m_parts;
};

}  // namespace qim_app_shared::pages::calendar_dialog
