#include "pages/devices/linked_devices_view.h"

#include <algorithm>

#include "base/fatal.h"

#include "core/kdCore/signed_in_session.h"
#include "pages/devices/device_texts.h"
#include "languages/ui_text.h"
#include "pages/wellbeing/shell_rows/text_rows.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::devices {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace kc = core::kd_core;
using vw::vantrel_button::VantrelButton;
using vw::vantrel_flex::FlexLayout;
using vw::vantrel_flex::VantrelColumn;
using vw::vantrel_flex::VantrelRow;
using vw::vantrel_text::VantrelText;

const qim::vantrel_icon::IconSource* platform_icon(const kc::DeviceRecord& d) {
  const auto* icon = qim::vantrel_icon::icon_catalog_find(device_platform_icon_name(d));
  if (!icon) qim::fatal("linked device icon must be registered");
  return icon;
}

WidgetId add(VantrelController& c, WidgetId parent, vc::LayoutProps props, std::unique_ptr<vw::VantrelWidget> w) {
  return vc::controller_insert_child(c, parent, {}, props, std::move(w));
}

std::unique_ptr<VantrelText> text(std::string value, float size, float line, std::uint32_t colour) {
  auto t = std::make_unique<VantrelText>(std::move(value));
  t->font_size = size;
  t->line_height = line;
  t->colour = colour;
  t->wrap = true;
  return t;
}

void add_buttons(VantrelController& c, WidgetId column, const kc::DeviceRecord& d,
                 core::account_settings::AccountCells account) {
  for (auto action : device_actions(d)) {
    auto b = std::make_unique<VantrelButton>(VantrelButton::bordered(device_action_label(action)));
    b->on_tap = [account, id = d.device_id, action](const auto&) mutable { device_action_launch(account, id, action); };
    vc::LayoutProps p;
    p.min_width = p.max_width = 84.0f;
    p.min_height = p.max_height = 34.0f;
    add(c, column, p, std::move(b));
  }
}

struct CardParts {
  WidgetId icon = 0, title = 0, details = 0, buttons = 0;
};

std::optional<CardParts> card_parts(VantrelController& c, WidgetId card) {
  const auto rows = vc::controller_children_of(c, card);
  if (rows.empty()) return std::nullopt;
  const auto row = vc::controller_children_of(c, rows[0]);
  if (row.size() < 3) return std::nullopt;
  const auto texts = vc::controller_children_of(c, row[1]);
  if (texts.size() < 2) return std::nullopt;
  return CardParts{row[0], texts[0], texts[1], row[2]};
}

WidgetId build_card(VantrelController& c, WidgetId column, const kc::DeviceRecord& d, bool mine, const std::string& details,
                    const core::account_settings::AccountCells& account) {
  const auto& theme = qim::vantrel_theme::theme();
  FlexLayout card_layout;
  card_layout.padding_left = card_layout.padding_right = card_layout.padding_top = card_layout.padding_bottom = 12.0f;
  card_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  const WidgetId card = add(c, column, {}, std::make_unique<VantrelColumn>(card_layout));
  FlexLayout row_layout;
  row_layout.vertical = false;
  row_layout.spacing = 12.0f;
  const WidgetId row = add(c, card, {}, std::make_unique<VantrelRow>(row_layout));
  auto icon = std::make_unique<VantrelButton>();
  icon->icon = platform_icon(d);
  icon->icon_only = true;
  icon->icon_size = {28.0f, 28.0f};
  vc::LayoutProps icon_props;
  icon_props.min_width = icon_props.max_width = icon_props.min_height = icon_props.max_height = 40.0f;
  add(c, row, icon_props, std::move(icon));
  FlexLayout text_layout;
  text_layout.spacing = 3.0f;
  text_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  vc::LayoutProps text_props;
  text_props.flex = 1.0f;
  const WidgetId texts = add(c, row, text_props, std::make_unique<VantrelColumn>(text_layout));
  add(c, texts, {}, text(device_card_title(d, mine), 13.0f, 18.0f, theme.text_colour));
  add(c, texts, {}, text(details, 12.0f, 16.0f, theme.dialog_secondary_text_colour));
  FlexLayout button_layout;
  button_layout.spacing = 8.0f;
  vc::LayoutProps button_props;
  button_props.min_width = button_props.max_width = 84.0f;
  const WidgetId buttons = add(c, row, button_props, std::make_unique<VantrelColumn>(button_layout));
  add_buttons(c, buttons, d, account);
  return card;
}

void set_text(VantrelController& c, WidgetId id, const std::string& value) {
  if (auto* t = vc::controller_widget_as<VantrelText>(c, id); t && t->text != value) {
    t->text = value;
    vc::controller_invalidate(c, id);
  }
}

void update_card(VantrelController& c, WidgetId card, const CardParts& parts, const kc::DeviceRecord& d, bool mine,
                 const std::string& details, const core::account_settings::AccountCells& account) {
  if (auto* icon = vc::controller_widget_as<VantrelButton>(c, parts.icon)) {
    const auto* wanted = platform_icon(d);
    if (icon->icon != wanted) {
      icon->icon = wanted;
      vc::controller_invalidate(c, parts.icon);
    }
  }
  set_text(c, parts.title, device_card_title(d, mine));
  set_text(c, parts.details, details);
  const auto actions = device_actions(d);
  const auto buttons = vc::controller_children_of(c, parts.buttons);
  if (buttons.size() == actions.size()) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (auto* b = vc::controller_widget_as<VantrelButton>(c, buttons[i])) {
        b->label = device_action_label(actions[i]);
        b->on_tap = [account, id = d.device_id, action = actions[i]](const auto&) mutable {
          device_action_launch(account, id, action);
        };
        vc::controller_invalidate(c, buttons[i]);
      }
    }
  } else {
    for (auto b : buttons) vc::controller_remove_subtree(c, b);
    add_buttons(c, parts.buttons, d, account);
  }
  vc::controller_invalidate(c, card);
}

}  // namespace

void device_action_launch(const core::account_settings::AccountCells& account, const std::string& device_id,
                          kc::account::DeviceAction action) {
  if (account.slot->in_flight()) return;
  const auto snapshot = kc::current_session_snapshot();
  if (!snapshot.signed_in()) return;
  core::account_settings::device_action_start(account.slot, snapshot, device_id, action);
}

void linked_devices_page_sync(LinkedDevicesPage& page, VantrelController& c, WidgetId column, float width,
                              languages::Language language) {
  auto devices = core::account_settings::account_devices(*page.account.settings).value_or(
      std::vector<kc::DeviceRecord>{});
  const bool in_flight = page.account.slot->in_flight();
  const std::optional<std::string> zone = page.working_zone ? page.working_zone() : std::nullopt;
  std::optional<kc::DeviceRecord> this_device;
  {
    auto guard = kc::client_state_lock();
    this_device = guard->current_device;
  }
  std::multimap<std::string, WidgetId> cards;
  std::optional<WidgetId> empty;
  {
    auto& v = page.view;
    std::lock_guard lock(v.mutex);
    if (v.controller != &c) {
      // The widgets of another controller are left alone.
      v.signature.clear();
      v.cards.clear();
      v.empty_card.reset();
      v.width = -1.0f;
      v.controller = &c;
    }
    if (v.signature == devices && v.in_flight == in_flight && v.zone == zone && v.this_device == this_device &&
        v.width == width)
      return;
    cards = v.cards;
    empty = v.empty_card;
  }
  std::vector<WidgetId> order;
  std::multimap<std::string, WidgetId> kept;
  if (devices.empty()) {
    for (auto& [id, card] : cards) vc::controller_remove_subtree(c, card);
    const auto children = vc::controller_children_of(c, column);
    if (!empty || std::find(children.begin(), children.end(), *empty) == children.end()) {
      FlexLayout layout;
      layout.padding_left = layout.padding_right = layout.padding_top = layout.padding_bottom = 16.0f;
      vc::LayoutProps p;
      p.min_height = p.max_height = 92.0f;
      empty = add(c, column, p, std::make_unique<VantrelColumn>(layout));
      wellbeing::mount_multiline_text(c, *empty, no_devices_text());
    }
    order.push_back(*empty);
  } else {
    if (empty) vc::controller_remove_subtree(c, *empty);
    empty.reset();
    for (const auto& d : devices) {
      const std::string details = device_details_text(d, zone, language);
      const bool mine = this_device && kc::account::is_current_device(*this_device, d);
      auto found = cards.find(d.device_id);
      WidgetId card = 0;
      if (found != cards.end()) {
        card = found->second;
        cards.erase(found);
        if (auto parts = card_parts(c, card)) {
          update_card(c, card, *parts, d, mine, details, page.account);
        } else {
          vc::controller_remove_subtree(c, card);
          card = build_card(c, column, d, mine, details, page.account);
        }
      } else {
        card = build_card(c, column, d, mine, details, page.account);
      }
      kept.emplace(d.device_id, card);
      order.push_back(card);
    }
    for (auto& [id, card] : cards) vc::controller_remove_subtree(c, card);
  }
  vc::controller_set_children(c, column, order);
  auto& v = page.view;
  std::lock_guard lock(v.mutex);
  v.signature = std::move(devices);
  v.in_flight = in_flight;
  v.zone = zone;
  v.this_device = std::move(this_device);
  v.width = width;
  v.cards = std::move(kept);
  v.empty_card = empty;
}

std::string no_devices_text() { return languages::ui_text(texts::program::no_linked_devices_were); }

}  // namespace qim_app_shared::pages::devices
