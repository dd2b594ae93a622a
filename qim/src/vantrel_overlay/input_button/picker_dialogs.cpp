#include "vantrel_overlay/input_button/picker_dialogs.h"

#include <algorithm>
#include <limits>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/input_button/country_table.h"
#include "vantrel_overlay/input_button/picker_seams.h"
#include "vantrel_overlay/input_button/picker_start.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

namespace vc = vantrel_controller;

// A column whose rows span its width.
std::unique_ptr<vantrel_flex::VantrelColumn> rows_column(float spacing) {
  vantrel_flex::FlexLayout layout;
  layout.spacing = spacing;
  layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
  return std::make_unique<vantrel_flex::VantrelColumn>(layout);
}
using vantrel_overlay::dialog::DialogBodyContext;
using vantrel_overlay::dialog::DialogBodyFrame;
using vantrel_overlay::dialog::DialogBodyHook;
using vantrel_overlay::runtime::OverlayHandle;
using vantrel_overlay::runtime::VantrelController;

constexpr float kDateBodyHeight = 156.0f;
constexpr float kPhoneTextSize = 18.0f;
constexpr float kPhoneSpacing = 10.0f;

// Sizes the body from its main widget's content, never below the height asked for.
DialogBodyHook content_height_hook(WidgetId main, float requested) {
  return [main, requested](VantrelController& c, const DialogBodyFrame& frame) {
    const auto measured = vc::controller_measure_content_height(c, main, std::max(frame.available_width, 1.0f));
    const float a = std::max(measured.value_or(0.0f), requested);
    if (a > 0.0f) {
      frame.cells->body_height = std::max(a, 1.0f);
      frame.cells->height_exact = false;
    }
  };
}

class DateBody final : public DialogBodyBuilder {
 public:
  DateBody(calendar_localization::CalendarTextSet texts, std::shared_ptr<DateTimeValue> pending, CivilDate initial)
      : m_texts(texts), m_pending(std::move(pending)), m_initial(initial) {}

  DialogBodyHook build(OverlayHandle&, VantrelController& c, DialogBodyContext& ctx) override {
    using namespace vantrel_date_time_picker;
    ctx.cells->body_height = kDateBodyHeight;
    ctx.cells->height_exact = false;
    vc::controller_replace_widget(c, ctx.content_host, rows_column(0.0f));
    auto picker = std::make_unique<VantrelDateTimePicker>(DateTimePickerMode::Date);
    picker->texts = m_texts;
    picker->set_value(DateTimeValue{m_initial.year, m_initial.month, m_initial.day, 0, 0});
    picker->on_change = std::make_shared<DateTimeChange>(
        [pending = m_pending](const DateTimeValue& v, DateTimePickerMode) { *pending = v; });
    vc::LayoutProps fill;
    fill.flex = 1.0f;
    const WidgetId id = vc::controller_insert_child(c, ctx.content_host, {}, fill, std::move(picker));
    *ctx.main_widget = id;
    ctx.navigation.push_back(id);
    return {};
  }

 private:
  calendar_localization::CalendarTextSet m_texts;
  std::shared_ptr<DateTimeValue> m_pending;
  CivilDate m_initial;
};

class TelephoneBody final : public DialogBodyBuilder {
 public:
  TelephoneBody(std::shared_ptr<std::size_t> country, std::string placeholder, std::string caption,
                std::shared_ptr<BoundTextCell> phone, float requested, std::function<void()> submit)
      : m_country(std::move(country)), m_placeholder(std::move(placeholder)), m_caption(std::move(caption)),
        m_phone(std::move(phone)), m_requested(requested), m_submit(std::move(submit)) {}

  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override {
    if (m_requested > 0.0f) {
      ctx.cells->body_height = std::max(m_requested, 1.0f);
      ctx.cells->height_exact = false;
    }
    // The host itself becomes the column, so the dialog places it and it places the rows.
    const WidgetId column = ctx.content_host;
    vc::controller_replace_widget(c, column, rows_column(kPhoneSpacing));
    *ctx.main_widget = column;

    DropdownRequest dropdown;
    dropdown.overlay = handle;
    for (const Country& row : countries()) {
      dropdown.options.push_back(
          InputOption{std::string(row.name) + " (+" + std::string(row.calling_code) + ")", std::string(row.iso)});
    }
    dropdown.label = m_caption;
    if (*m_country < countries().size()) dropdown.selected = *m_country;
    dropdown.on_change = [country = m_country](std::size_t i) { *country = i; };
    const vantrel_theme::Theme t = vantrel_theme::theme();
    vc::LayoutProps row;
    row.min_height = row.max_height = std::max(t.row_height, 1.0f);
    ctx.navigation.push_back(vc::controller_insert_child(c, column, {}, row, make_dropdown(std::move(dropdown))));

    auto input = std::make_unique<vantrel_text_input::VantrelTextInput>(
        vantrel_text_input::VantrelTextInput().with_numeric_filter(""));
    input->placeholder = m_placeholder;
    input->set_text(m_phone->get());
    input->font_size = kPhoneTextSize;
    input->on_change = [phone = m_phone](const std::string& text) { phone->replace(text); };
    // The field keeps Enter for itself, so it confirms the dialog here.
    input->on_submit = [submit = m_submit, handle, id = ctx.overlay_id](const std::string&) {
      if (submit) submit();
      vantrel_overlay::runtime::overlay_close(handle, id);
    };
    ctx.navigation.push_back(vc::controller_insert_child(c, column, {}, row, std::move(input)));
    return content_height_hook(column, m_requested);
  }

 private:
  std::shared_ptr<std::size_t> m_country;
  std::string m_placeholder, m_caption;
  std::shared_ptr<BoundTextCell> m_phone;
  float m_requested;
  std::function<void()> m_submit;
};

class SelectBody final : public DialogBodyBuilder {
 public:
  SelectBody(std::vector<InputOption> options, std::string caption, std::shared_ptr<std::int32_t> pending)
      : m_options(std::move(options)), m_caption(std::move(caption)), m_pending(std::move(pending)) {}

  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override {
    const float control = std::max(vantrel_theme::theme().row_height, 1.0f);
    ctx.cells->body_height = control;
    ctx.cells->height_exact = false;
    DropdownRequest dropdown;
    dropdown.overlay = handle;
    dropdown.options = m_options;
    dropdown.label = m_caption;
    if (*m_pending >= 0 && static_cast<std::size_t>(*m_pending) < m_options.size()) {
      dropdown.selected = static_cast<std::size_t>(*m_pending);
    }
    dropdown.on_change = [pending = m_pending](std::size_t i) {
      *pending = static_cast<std::int32_t>(std::min<std::size_t>(i, std::numeric_limits<std::int32_t>::max()));
    };
    vc::LayoutProps row;
    row.min_height = row.max_height = control;
    vc::controller_replace_widget(c, ctx.content_host, rows_column(0.0f));
    const WidgetId id = vc::controller_insert_child(c, ctx.content_host, {}, row, make_dropdown(std::move(dropdown)));
    *ctx.main_widget = id;
    ctx.navigation.push_back(id);
    return content_height_hook(id, control);
  }

 private:
  std::vector<InputOption> m_options;
  std::string m_caption;
  std::shared_ptr<std::int32_t> m_pending;
};

}  // namespace

void confirm_date(const std::string& caption, const DateTimeValue& picked, const FieldBinding& binding,
                  const ValueCallback& on_value) {
  const std::string text = format_iso_date(CivilDate{picked.year, picked.month, picked.day});
  bound_text_replace(*binding.text, *binding.revision, text);
  if (on_value) on_value->call(input_value::DateTime{false, false, 0, std::nullopt, caption, text, binding});
}

bool confirm_telephone(std::size_t country, std::string_view typed, const FieldBinding& binding,
                       const ValueCallback& on_value) {
  auto value = telephone_picker_value(country, typed);
  if (!value) return false;
  bound_text_replace(*binding.text, *binding.revision, value->number);
  if (on_value) {
    on_value->call(input_value::Telephone{binding, value->number, std::string(value->country), value->calling_code,
                                          value->national});
  }
  return true;
}

bool confirm_select(const std::vector<InputOption>& options, const std::string& title, std::int32_t pending,
                    const FieldBinding& binding, const ValueCallback& on_value) {
  if (pending < 0 || static_cast<std::size_t>(pending) >= options.size()) return false;
  const InputOption& chosen = options[static_cast<std::size_t>(pending)];
  bound_text_replace(*binding.text, *binding.revision, chosen.value);
  if (on_value) on_value->call(input_value::Select{binding, title, chosen.value, chosen.label, options});
  return true;
}

std::shared_ptr<DialogBodyBuilder> date_picker_body(calendar_localization::CalendarTextSet texts,
                                                    std::shared_ptr<DateTimeValue> pending, CivilDate initial) {
  return std::make_shared<DateBody>(texts, std::move(pending), initial);
}

std::shared_ptr<DialogBodyBuilder> telephone_body(std::shared_ptr<std::size_t> country, std::string placeholder,
                                                  std::string caption, std::shared_ptr<BoundTextCell> phone,
                                                  float requested_height, std::function<void()> submit) {
  return std::make_shared<TelephoneBody>(std::move(country), std::move(placeholder), std::move(caption),
                                         std::move(phone), requested_height, std::move(submit));
}

std::shared_ptr<DialogBodyBuilder> select_body(std::vector<InputOption> options, std::string caption,
                                               std::shared_ptr<std::int32_t> pending) {
  return std::make_shared<SelectBody>(std::move(options), std::move(caption), std::move(pending));
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
