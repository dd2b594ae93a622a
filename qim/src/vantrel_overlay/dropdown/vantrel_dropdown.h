#pragma once
// The framework's single-choice selector: a field showing the chosen option
// (or a placeholder) that opens a chooser over the page when tapped. A plain
// dropdown opens a menu anchored to itself; a searchable one opens a list
// dialog with a search field.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelButton/button_style.h"
#include "vantrel_overlay/dropdown/dropdown_option.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::vantrel_dropdown {

class VantrelDropdown final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// No options, nothing chosen, styles from the current theme.
  VantrelDropdown();
  /// Replaces the options; a chosen index they no longer hold becomes -1.
  VantrelDropdown with_options(std::vector<DropdownOption> list) &&;
  VantrelDropdown with_overlay(vantrel_overlay::runtime::OverlayHandle handle) &&;

  /// The option at `selected`, when that index is valid.
  const DropdownOption* chosen() const;

  std::optional<WidgetId> own_id;
  std::vector<DropdownOption> options;
  std::string label;  // placeholder; also the list dialog's title without dialog_title
  std::string dialog_title;
  std::string search_placeholder = "Search";
  std::string confirm_text = "OK";
  std::string hint;  // shown beside the control while the pointer rests on it
  std::optional<float> item_text_size, item_line_height;
  vantrel_button::ButtonStyle item_style;
  std::optional<float> menu_width;
  SelectedCell selected = std::make_shared<std::int32_t>(-1);
  /// The last arranged rectangle in overlay coordinates, read by the open menu.
  vantrel_overlay::runtime::SharedRect anchor = std::make_shared<vantrel_overlay::runtime::LogicalRect>();
  const vantrel_icon::IconSource* icon = nullptr;
  std::optional<vantrel_overlay::runtime::OverlayHandle> overlay;
  std::array<float, 4> menu_margins{16, 16, 16, 16};  // left, right, top, bottom
  DropdownChangeCell on_change;
  std::optional<float> field_font_size, field_line_height;
  WidgetDecoration border_style, focus_ring_style;
  Rgba fill_normal{}, fill_hovered{}, fill_pressed{};
  std::uint32_t text_colour = 0, placeholder_colour = 0, icon_colour = 0, chevron_colour = 0;
  std::uint8_t text_weight = 2;
  std::optional<Rect> arranged_rect;  // normalised window coordinates
  float icon_size = 18.0f;
  bool icon_mode = false, balance_centred_text = false, keep_selection = true;
  bool hovered = false, pressed = false, focused = false;
  bool menu_width_auto = true, searchable = false;
  std::uint8_t menu_alignment = 0;  // 0 start, 1 centre, 2 end
  std::uint8_t icon_placement = 0;  // 0 to 3
  std::uint8_t text_alignment = 0;  // 0 start, 1 end, 2 centre

  // ---- widget ----
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  void on_mounted(WidgetId id) override { own_id = id; }
  /// A combo box named by its choice, else its placeholder, else its hint.
  AccessibleNode accessible() const override;
  void on_arranged(const Rect& rect, const LayoutContext& ctx) override;
  std::optional<float> preferred_height() const override { return m_control_height; }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;
  bool set_focused(bool focus) override;
  /// A Tab stop while it can open; Enter, Space and Down open it from the
  /// keys, its menu's focus on the chosen row, and Escape closes it again.
  bool is_focusable() const override;
  bool key_action(KeyAction action) override;
  std::string_view hover_hint() const override { return hint; }
  /// The width (logical px) the field needs to show the longest of its
  /// option labels, or its label when it has none, whole beside its chevron.
  float field_width(const LayoutContext& ctx) const;

 private:
  /// `by_keys`: the chosen row, else the first that chooses, takes the focus.
  bool open_menu(bool by_keys = false);
  bool open_list_dialog();
  float m_control_height = 44.0f;
  std::array<float, 3> m_window{1, 1, 1};  // physical width and height, scale, at the last arrange
  float m_field_text_size = 14.0f, m_field_line_height = 20.0f;
};

}  // namespace qim::vantrel_widgets::vantrel_dropdown
