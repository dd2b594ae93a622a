/*
 * Builds the details page of the event dialog from top to bottom: calendar, event type with its
 * help button, title, location and description. Initial values are read once from `form`, while
 * edits go through callbacks to the shared draft in the context. Calendar and type choices pass
 * through change_form, typed text is written to the draft directly. A draft without an event_id
 * can still change its calendar and type here; for a saved event both are only shown.
 */
#include <cmath>

#include "base/unicode_space.h"
#include "languages/ui_text.h"
#include "core/horlane/rows.h"
#include "pages/event_editor/event_dialog/event_dialog_pages.h"
#include "pages/event_editor/event_form/form_changes.h"
#include "pages/event_editor/event_form/page_rows.h"
#include "texts/text_ids.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelChipsPanel/vantrel_chips_panel.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelHelper/vantrel_helper.h"
#include "pages/event_editor/event_messages/event_type_help.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::event_editor {

namespace vw = qim::vantrel_widgets;
namespace dd = vw::vantrel_dropdown;
namespace cp = vw::vantrel_chips_panel;
namespace ti = vw::vantrel_text_input;
namespace vc = qim::vantrel_controller;

namespace {

std::uint8_t srgb_byte(float linear) {
  const float c = std::clamp(linear, 0.0f, 1.0f);
  const float s = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  return static_cast<std::uint8_t>(std::clamp(std::lround(s * 255.0f), 0L, 255L));
}

struct CalendarOption {
  dd::DropdownOption option;
  bool group = false;
};

std::vector<CalendarOption> calendar_options(const EventDialogContext& context) {
  std::vector<CalendarOption> out;
  for (const auto& choice : context.calendar_choices) {
    CalendarOption o;
    o.option.value = choice.id;
    // A name of nothing but spaces counts as untitled. The option's value keeps the id exactly as
    // given, since it is handed back when the option is chosen.
    const std::string_view name = qim::trim_unicode_space(choice.name);
    o.option.label = name.empty() ? languages::ui_text(texts::sharing::untitled_calendar) : std::string(name);
    if (auto colour = context.editor.calendars.calendar_colour(choice.id)) {
      // Red goes in the lowest byte, then green and blue, with full alpha on top: pure red is
      // 0xFF0000FF. A calendar without a colour leaves the option's colour unset.
      o.option.colour = std::uint32_t{srgb_byte(colour->r)} | std::uint32_t{srgb_byte(colour->g)} << 8 |
                        std::uint32_t{srgb_byte(colour->b)} << 16 | 0xFF000000u;
    }
    if (auto calendar = context.editor.calendars.calendar(choice.id); calendar && calendar->shared) {
      o.group = true;
      o.option.leading_icon = qim::vantrel_icon::icon_catalog_find("group");
    }
    out.push_back(std::move(o));
  }
  return out;
}

std::unique_ptr<ti::VantrelTextInput> text_input(const std::string& value, std::string hint, bool multi_line,
                                                 std::function<void(const std::string&)> on_change) {
  auto input = std::make_unique<ti::VantrelTextInput>(ti::VantrelTextInput().with_multi_line(multi_line));
  input->font_size = 16.0f;
  input->placeholder = std::move(hint);
  input->set_text(value);
  // Set after set_text, so filling in the initial value cannot reach the callback and count as an
  // edit.
  input->on_change = std::move(on_change);
  return input;
}

}  // namespace

void build_details_page(VantrelController& c, WidgetId page, const EventDraft& form, const EventDialogContext& context) {
  const float h = control_height();
  const auto options = calendar_options(context);
  const std::string own_id(qim::trim_unicode_space(form.calendar_id));
  // Stays -1 when the draft's calendar is not among the choices: the dropdown then gets no valid
  // index, and a saved event shows the untitled label. Ids are compared with surrounding spaces
  // trimmed on both sides, and the first match wins.
  std::int32_t selected = -1;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (qim::trim_unicode_space(options[i].option.value) == own_id) {
      selected = static_cast<std::int32_t>(i);
      break;
    }
  }
  if (!form.event_id) {
    std::vector<dd::DropdownOption> list;
    for (const auto& o : options) list.push_back(o.option);
    auto dropdown = std::make_unique<dd::VantrelDropdown>(
        dd::VantrelDropdown().with_options(std::move(list)).with_overlay(context.overlay));
    dropdown->label = languages::ui_text(texts::event::select_calendar);
    *dropdown->selected = selected;
    dropdown->on_change = std::make_shared<dd::DropdownChange>();
    // The context is captured by value because the callback runs after this function has returned.
    // The inner lambda may capture by reference only as long as change_form calls it before
    // returning.
    dropdown->on_change->callback = [context](const dd::DropdownSelection& chosen) {
      change_form(context, [&](EventDraft& d) {
        return calendar_option_chosen(d, chosen.option.value, chosen.option.label);
      });
    };
    mount_row(c, page, std::move(dropdown), h);
  } else {
    // Points into `options`, which is constant and lives to the end of this function; it must not
    // be kept in a widget.
    const CalendarOption* chosen = selected >= 0 ? &options[static_cast<std::size_t>(selected)] : nullptr;
    auto field = tap_field(languages::ui_text(texts::event::select_calendar),
                           chosen ? chosen->option.label : languages::ui_text(texts::event::untitled_calendar), false, {});
    if (chosen && chosen->option.colour) {
      const std::uint32_t packed = *chosen->option.colour;
      field->leading_icon = ib::ButtonIcon{dd::dropdown_swatch_colour(packed), 16.0f};
    }
    if (chosen && chosen->group) field->second_icon = ib::ButtonIcon{std::string("group"), 16.0f};
    mount_row(c, page, std::move(field), h);
  }

  auto chips = std::make_unique<cp::VantrelChipsPanel>();
  const std::uint64_t event_chip = chips->add_chip(cp::Chip{0, languages::ui_text(texts::event::event)});
  // Must be added second: the selected index below relies on the event chip being 0 and the
  // special day 1.
  const std::uint64_t day_chip = chips->add_chip(cp::Chip{0, languages::ui_text(texts::event::special_day)});
  *chips = std::move(*chips).with_selected_index(form.special_day ? 1 : 0);
  chips->interactive = !form.event_id.has_value();
  chips->accessible_name = languages::ui_text(texts::event::event_type);
  chips->on_selection = std::make_shared<std::function<void(std::vector<std::uint64_t>)>>(
      [context, event_chip, day_chip](std::vector<std::uint64_t> ids) {
        std::vector<std::string> keys;
        // The callback gets chip ids, not indexes, and turns them into type keys: the special
        // day's id gives kSpecialDayChip, any other gives "event". An empty selection passes on an
        // empty list.
        for (auto id : ids) keys.push_back(id == day_chip ? std::string(kSpecialDayChip) : std::string("event"));
        (void)event_chip;
        change_form(context, [&](EventDraft& d) { return event_type_changed(d, keys); });
      });
  // Read before the panel is moved into the row further down, after which `chips` is null. The row
  // has to be mounted first, as the chips are inserted into it.
  const float chips_height = chips->preferred_height().value_or(h);
  // The chips beside the help button that says what the two types mean.
  vw::vantrel_flex::FlexLayout type_layout;
  type_layout.vertical = false;
  type_layout.spacing = 8.0f;
  // Children are inserted without a size of their own: the row gives them its height.
  type_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  const WidgetId type_row =
      mount_row(c, page, std::make_unique<vw::vantrel_flex::VantrelRow>(type_layout), chips_height);
  vc::LayoutProps grow;
  // The chips take the width left over by the help column, whose equal minimum and maximum fix it
  // at 20.
  grow.flex = 1.0f;
  vc::controller_insert_child(c, type_row, {}, grow, std::move(chips));
  const auto& help = context.editor.help_registry;
  // Done only when the editor has a help registry; the button is added in either case.
  if (help) show_help_on(*help, context.overlay);
  vc::LayoutProps help_column;
  help_column.min_width = help_column.max_width = 20.0f;
  vc::controller_insert_child(c, type_row, {}, help_column,
                              std::make_unique<vw::vantrel_helper::VantrelHelperButton>(kEventTypeHelpTopic, help));

  // Takes a pointer to a string member, so one writer serves title, location and description. The
  // returned callback holds its own copies of the context and the pointer, because the text input
  // keeps it after `writer` is gone.
  auto writer = [context](std::string EventDraft::*field) {
    return [context, field](const std::string& text) {
      context.draft->edit([&](EventDraft& d) { d.*field = text; });
    };
  };
  mount_row(c, page, text_input(form.title, languages::ui_text(texts::event::event_title), false, writer(&EventDraft::title)),
            h);
  mount_row(c, page,
            text_input(form.location, languages::ui_text(texts::event::add_location), false, writer(&EventDraft::location)),
            h);
  // The only multi-line input, hence a fixed height of 104 instead of the common control height.
  mount_row(c, page,
            text_input(form.description, languages::ui_text(texts::event::add_a_description), true,
                       writer(&EventDraft::description)),
            104.0f);
}

}  // namespace qim_app_shared::pages::event_editor
