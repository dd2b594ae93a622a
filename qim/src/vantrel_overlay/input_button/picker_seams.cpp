#include "vantrel_overlay/input_button/picker_seams.h"

#include <algorithm>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_overlay/input_button/choice_list.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

DropdownMaker& dropdown_maker() {
  static DropdownMaker maker;
  return maker;
}

ListDialogOpener& list_dialog_opener() {
  static ListDialogOpener opener;
  return opener;
}

// Shows the chosen option (or the hint) in a field box; a tap lists the options.
class ChoiceField final : public PressableLeaf {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_input_button::ChoiceField";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  explicit ChoiceField(DropdownRequest request)
      : m_request(std::make_shared<DropdownRequest>(std::move(request))), m_theme(vantrel_theme::theme()) {}

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  void on_mounted(WidgetId id) override { m_id = id; }
  bool is_focusable() const override { return true; }
  bool focus_on_tap() const override { return true; }
  std::optional<float> height_for_width(float, const LayoutContext&) override { return m_theme.row_height; }
  std::optional<float> preferred_height() const override { return m_theme.row_height; }

  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override {
    paint_surface(out, local, ctx, m_theme.field_fill,
                  WidgetDecoration::uniform(m_focused ? m_theme.field_focus : m_theme.field_border, 1.0f,
                                            m_theme.input_corner_radius));
    if (hovered()) paint_surface(out, local, ctx, m_theme.field_hover_tint, WidgetDecoration{});
    const auto& r = *m_request;
    const bool chosen = r.selected && *r.selected < r.options.size();
    const std::string text = chosen ? r.options[*r.selected].label : r.label;
    const float pad = ctx.px_to_units_x(12.0f), chevron = ctx.px_to_units_x(18.0f);
    const float font = text_px(m_theme.input_text_size, ctx.scale);
    const Rect box{local.x - chevron * 0.5f, local.y, std::max(local.width - 2 * pad - chevron, 0.0f),
                   ctx.px_to_units_y(m_theme.line_height)};
    paint_text_layout(out, text_run(text, box, font, std::max(text_px(m_theme.line_height, ctx.scale), font),
                                    chosen ? m_theme.text_colour : m_theme.text_secondary_colour),
                      std::nullopt);
    if (const auto* icon = vantrel_icon::icon_catalog_find("deltaright")) {
      const Rect at{local.max_x() - pad - chevron * 0.5f, local.y, chevron, ctx.px_to_units_y(18.0f)};
      display_list_append(out, prepare_icon_image({icon, 18.0f, m_theme.chevron_colour}, at, ctx));
    }
  }

  bool set_focused(bool value) override { return std::exchange(m_focused, value) != value; }

  bool tap(float x, float y, const Rect& local, const LayoutContext&) override {
    if (!local.contains(x, y)) return false;
    m_press = {};
    list();
    return true;
  }
  bool key_action(KeyAction action) override {
    if (action != KeyAction::Enter && action != KeyAction::Space) return false;
    list();
    return true;
  }

 private:
  void list() {
    ChoiceListRequest list;
    list.overlay = m_request->overlay;
    list.title = m_request->label;
    for (const auto& o : m_request->options) list.labels.push_back(o.label);
    list.current = m_request->selected;
    list.on_row = [request = m_request, id = m_id](std::size_t i, vantrel_overlay::runtime::OverlayId) {
      request->selected = i;
      if (request->on_change) request->on_change(i);
      if (id) vantrel_overlay::runtime::ui_queue_invalidate(request->overlay, *id);
      return true;
    };
    open_choice_list(std::move(list));
  }

  std::shared_ptr<DropdownRequest> m_request;
  vantrel_theme::Theme m_theme;
  std::optional<WidgetId> m_id;
  bool m_focused = false;
};

}  // namespace

void set_dropdown_maker(DropdownMaker maker) { dropdown_maker() = std::move(maker); }

std::unique_ptr<VantrelWidget> make_dropdown(DropdownRequest request) {
  if (dropdown_maker()) return dropdown_maker()(std::move(request));
  return framework_dropdown(std::move(request));
}

std::unique_ptr<VantrelWidget> framework_dropdown(DropdownRequest request) {
  namespace vd = vantrel_dropdown;
  std::vector<vd::DropdownOption> list;
  list.reserve(request.options.size());
  for (const auto& o : request.options) list.push_back({.value = o.value, .label = o.label});
  vd::VantrelDropdown d = vd::VantrelDropdown().with_options(std::move(list)).with_overlay(request.overlay);
  d.label = request.label;
  if (request.selected && *request.selected < d.options.size()) *d.selected = static_cast<std::int32_t>(*request.selected);
  if (request.on_change) {
    d.on_change = std::make_shared<vd::DropdownChange>();
    d.on_change->callback = [cb = std::move(request.on_change)](const vd::DropdownSelection& s) {
      if (s.index >= 0) cb(static_cast<std::size_t>(s.index));
    };
  }
  return std::make_unique<vd::VantrelDropdown>(std::move(d));
}

std::unique_ptr<VantrelWidget> choice_field(DropdownRequest request) {
  return std::make_unique<ChoiceField>(std::move(request));
}

void set_list_dialog_opener(ListDialogOpener opener) { list_dialog_opener() = std::move(opener); }

void open_options_list(ListDialogRequest request) {
  if (list_dialog_opener()) {
    list_dialog_opener()(std::move(request));
    return;
  }
  open_plain_options_list(std::move(request));
}

void open_plain_options_list(ListDialogRequest request) {
  ChoiceListRequest list;
  list.overlay = request.overlay;
  list.title = request.title;
  for (const auto& o : *request.options) list.labels.push_back(o.label);
  list.current = request.initial;
  list.buttons = std::move(request.buttons);
  list.min_width = request.min_width;
  list.max_width = request.max_width;
  // The stand-in has no search and no multiple selection; its rows run the row action.
  list.on_row = [on_row = std::move(request.on_row)](std::size_t i, vantrel_overlay::runtime::OverlayId dialog) {
    if (on_row) on_row(i, dialog);
    return false;  // the row action closes the dialog itself when it should
  };
  open_choice_list(std::move(list));
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
