/*
 * Builds the dialog's body widgets and keeps them, the button flags and the overlays in step with
 * the dialog state. build_import_dialog_body mounts an outer column with a body column and a
 * status text; sync_import_dialog_view then runs per frame. The sync checks the account, applies a
 * finished task's result and then rebuilds the body, so a result shows in the same frame. Overlays
 * are opened and closed by jobs posted to the overlay, not in the middle of the sync. Widget
 * callbacks write into the state or the shared new-calendar form, where later steps read the
 * change.
 */
#include "pages/import_dialog/import_dialog_view.h"

#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "calendar_import/import_job.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/placeholders.h"
#include "languages/ui_text.h"
#include "pages/colour_picker/colour_picker_dialog.h"
#include "pages/import_dialog/import_tasks.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_icon.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "widget_adapters/colour_field/colour_input_button.h"

namespace qim_app_shared::pages::import_dialog {
namespace {


namespace ci = calendar_import;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace dd = qim::vantrel_widgets::vantrel_dropdown;
namespace rt = qim::vantrel_overlay::runtime;
using vw::vantrel_text::VantrelText;

// The dialog asks for this width; it keeps within 220 to 600.
constexpr float kPreferredWidth = 480.0f;

vc::LayoutProps fixed_height(float h) {
  vc::LayoutProps p;
  p.min_height = p.max_height = h;
  return p;
}

// A card places a flexible child over its whole padded area.
vc::LayoutProps fills_card() {
  vc::LayoutProps p;
  p.flex = 1;
  return p;
}

vc::LayoutProps fixed_size(float w, float h) {
  vc::LayoutProps p = fixed_height(h);
  p.min_width = p.max_width = w;
  return p;
}

// `padding` is given as left, right, top, bottom: {8, 8, 10, 10} leaves 8 at the sides and 10
// above and below. Children are stretched across the column's width.
std::unique_ptr<vw::VantrelWidget> column(float spacing, std::array<float, 4> padding = {}) {
  vw::vantrel_flex::FlexLayout layout;
  layout.padding_left = padding[0];
  layout.padding_right = padding[1];
  layout.padding_top = padding[2];
  layout.padding_bottom = padding[3];
  layout.spacing = spacing;
  layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  return std::make_unique<vw::vantrel_flex::VantrelColumn>(layout);
}

std::unique_ptr<VantrelText> text_widget(std::string text, float size, float line, std::uint32_t colour, bool strong = false) {
  auto t = std::make_unique<VantrelText>(std::move(text));
  t->font_size = size;
  t->line_height = line;
  t->colour = colour;
  t->wrap = true;
  t->emphasis = strong;
  return t;
}

// The floor of 1 keeps the controls from collapsing when the theme's input height is zero or
// negative.
float control_height() { return std::max(qim::vantrel_theme::theme().input_height, 1.0f); }

// Defers `job` to the overlay and asks for a frame, so that it need not wait for some other event
// to cause one.
void push_job(const OverlayHandle& overlay, rt::CompletionCallback job) {
  rt::overlay_post_completion(overlay, std::move(job));
  core::kd_sockets::runtime_request_frame();
}

WidgetId append_body_text(VantrelController& c, WidgetId parent, std::string text) {
  return vc::controller_insert_child(c, parent, {}, {},
                                     text_widget(std::move(text), 14, 20, qim::vantrel_theme::theme().text_colour));
}

// The data statement: the closed lock beside the text, in a card sized to
// the text at the width it gets.
void build_statement(VantrelController& c, WidgetId parent, float width) {
  const auto* lock = qim::vantrel_icon::icon_catalog_find("lockclosed");
  if (!lock) qim::fatal("closed-lock icon must be catalogued");
  const auto theme = qim::vantrel_theme::theme();
  // What the text gets of the width: 16 goes to the outer column's side padding, 24 to the card's,
  // 22 to the icon and 8 to the gap. A width of 480 leaves 410; a very narrow one still leaves 1.
  const float text_width = std::max(width - 16 - 24 - 22 - 8, 1.0f);
  float text_height = 100;
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration = vw::surface_style_from_theme();
  const float radius = std::max(theme.corner_radius, 0.0f);
  card->radii = {radius, radius, radius, radius};
  card->padding = {12, 12, 12, 12};
  const WidgetId card_id = vc::controller_insert_child(c, parent, {}, {}, std::move(card));
  vw::vantrel_flex::FlexLayout row_layout;
  row_layout.spacing = 8;
  const WidgetId row =
      vc::controller_insert_child(c, card_id, {}, fills_card(), std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
  vc::controller_insert_child(c, row, {}, fixed_size(22, 22),
                              std::make_unique<ui_common::DrawerIcon>(lock, theme.text_colour));
  const WidgetId text = vc::controller_insert_child(
      c, row, {}, {},
      text_widget(languages::ui_text(texts::calendar_import::your_data_will_be), 14, 20, theme.text_colour));
  // The text is measured once it is in the tree, and its size is fixed only afterwards; the floor
  // of 20 is one line's height.
  if (auto h = vc::controller_measure_content_height(c, text, text_width)) text_height = std::max(*h, 20.0f);
  vc::controller_set_layout_props(c, text, fixed_size(text_width, text_height));
  // The taller of text and icon plus the card's padding of 12 above and below: a text of 60 gives
  // 84, a single line of 20 gives 46.
  vc::controller_set_layout_props(c, card_id, fixed_height(std::max(text_height, 22.0f) + 24));
}

// Builds the body top down: statement, source chooser, the chosen source's name, destination
// chooser and, for a new calendar, its name, colour and description. The widgets are new at each
// rebuild, so their content is read back from the state.
void build_form(ImportDialogView& view, VantrelController& c, float width) {
  const ImportDialogHandle& state = view.state;
  build_statement(c, view.body, width);

  // The order of the options counts: the selection below is by position, 0 for Google and 1 for a
  // file.
  auto source =
      dd::VantrelDropdown()
          .with_overlay(view.overlay)
          .with_options({dd::DropdownOption{.value = "google",
                                            .label = languages::ui_text(texts::calendar_import::google_calendar)},
                         dd::DropdownOption{.value = kCalendarFileValue,
                                            .label = languages::ui_text(texts::program::a_calendar_file_ics)}});
  source.label = languages::ui_text(texts::calendar_import::choose_a_source_calendar);
  // The body is built anew after each choice: the field shows the kind of
  // source chosen, and the placeholder only while there is none.
  if (state->file_source) {
    *source.selected = 1;
  } else if (state->selected_source) {
    *source.selected = 0;
  }
  source.on_change = std::make_shared<dd::DropdownChange>();
  // The state is held weakly, so the dropdown does not keep it alive and a choice that comes after
  // its end does nothing.
  source.on_change->callback = [weak = std::weak_ptr(state)](const dd::DropdownSelection& s) {
    if (auto st = weak.lock()) {
      if (s.option.value == kCalendarFileValue) {
        choose_calendar_file(st);
      } else {
        choose_google_source_kind(st, s.option.value);
      }
    }
  };
  vc::controller_insert_child(c, view.body, {}, fixed_height(control_height()),
                              std::make_unique<dd::VantrelDropdown>(std::move(source)));

  if (state->file_source) append_body_text(c, view.body, state->file_source->name);
  if (state->selected_source) {
    if (const auto* chosen = find_source_calendar_by_local_id(state->sources, *state->selected_source)) {
      append_body_text(c, view.body, chosen->name + " \u2014 " + chosen->account);
    }
  }

  // The entry for a new calendar comes first, so destination i stands at option i + 1.
  std::vector<dd::DropdownOption> options{
      {.value = "", .label = languages::ui_text(texts::calendar_import::create_new_tavik_calendar)}};
  for (const auto& calendar : state->destinations) {
    dd::DropdownOption option;
    option.value = calendar.id;
    option.label = calendar.name;
    if (auto rgb = qim::vantrel_colour::parse_hex_colour(calendar.colour)) {
      // Packs red into the lowest byte, then green, blue and full opacity on top: #6195D2 becomes
      // 0xFFD29561.
      option.colour = std::uint32_t((*rgb)[0]) | std::uint32_t((*rgb)[1]) << 8 | std::uint32_t((*rgb)[2]) << 16 | 0xFF000000u;
    }
    options.push_back(std::move(option));
  }
  auto destination = dd::VantrelDropdown().with_overlay(view.overlay).with_options(std::move(options));
  std::int64_t index = 0;
  if (state->selected_destination) {
    // The third destination (index 2) selects option 3; with no destination chosen, 0 stays, the
    // new calendar.
    if (auto found = find_destination_index(state->destinations, *state->selected_destination)) index = 1 + std::int64_t(*found);
  }
  // An index beyond the options or beyond 32 bits becomes -1 instead of being cut off by the cast.
  const std::int32_t wanted = index < std::int64_t(destination.options.size()) && index <= INT32_MAX ? std::int32_t(index) : -1;
  if (*destination.selected != wanted) *destination.selected = wanted;
  destination.on_change = std::make_shared<dd::DropdownChange>();
  destination.on_change->callback = [weak = std::weak_ptr(state)](const dd::DropdownSelection& s) {
    if (auto st = weak.lock()) choose_import_destination(st, s.option.value);
  };
  vc::controller_insert_child(c, view.body, {}, fixed_height(control_height()),
                              std::make_unique<dd::VantrelDropdown>(std::move(destination)));

  // An existing calendar needs no name, colour or description. What was typed stays in the shared
  // form and returns if the new calendar is chosen again.
  if (state->selected_destination) return;
  std::string name, description;
  {
    std::lock_guard lock(state->new_calendar_form->mutex);
    name = state->new_calendar_form->name;
    description = state->new_calendar_form->description;
  }
  auto name_input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
  name_input->placeholder = languages::ui_text(texts::calendar_form::calendar_name);
  name_input->set_text(name);
  // Typing goes straight into the shared form and does not set needs_rebuild, so the input being
  // typed in is not replaced. The callback keeps the form alive, not the whole dialog state.
  name_input->on_change = [form = state->new_calendar_form](const std::string& text) {
    std::lock_guard lock(form->mutex);
    form->name = text;
  };
  vc::controller_insert_child(c, view.body, {}, fixed_height(control_height()), std::move(name_input));

  const auto& colour = state->colour_cells;
  auto colour_button = std::make_unique<ib::VantrelInputButton>(
      colour_field::colour_input_button_new(colour.text, colour.revision, view.overlay, state->new_calendar_form->colour));
  colour_button->on_tap = ib::make_callback<>([field = colour, form = state->new_calendar_form->colour, overlay = view.overlay] {
    colour_picker::open_colour_picker_dialog(overlay, field.text->get(), [field, form](const std::string& picked) {
      // The pick is written twice: to the bound text, whose revision the sync compares to rebuild
      // the body, and to the form's colour, which start_import sends.
      vw::bound_text_set(*field.text, *field.revision, picked);
      std::lock_guard lock(form->mutex);
      form->colour = picked;
    });
  });
  vc::controller_insert_child(c, view.body, {}, fixed_height(control_height()), std::move(colour_button));

  auto description_input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>(
      vw::vantrel_text_input::VantrelTextInput().with_multi_line(true));
  description_input->placeholder = languages::ui_text(texts::calendar_form::description);
  description_input->set_text(description);
  description_input->on_change = [form = state->new_calendar_form](const std::string& text) {
    std::lock_guard lock(form->mutex);
    form->description = text;
  };
  vc::controller_insert_child(c, view.body, {}, fixed_height(104), std::move(description_input));
}


// One line of a plan's card: the title in bold, the times in the secondary
// colour, the rest plain.
struct CardLine {
  std::string text;
  enum class Kind : std::uint8_t { Title, Detail, Plain } kind = Kind::Plain;
};

// A list whose rows scroll within its fixed height; rows scrolled out of it
// are cut at its edges, not drawn over the lines and buttons around it.
WidgetId card_list(VantrelController& c, WidgetId parent, float height) {
  auto list_view = std::make_unique<vw::vantrel_list_view::VantrelListView>();
  list_view->padding = {10, 10, 10, 10};
  list_view->row_spacing = 8;
  vc::LayoutProps list_props = fixed_height(height);
  list_props.clip_children = 1;
  return vc::controller_insert_child(c, parent, {}, list_props, std::move(list_view));
}

// Adds one plan entry as a list row. The card and its lines go in first, then the column is
// measured and the row height set from it, because the lines wrap.
void add_card(VantrelController& c, WidgetId list, const std::vector<CardLine>& lines, float width) {
  const auto theme = qim::vantrel_theme::theme();
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration = vw::surface_style_from_theme();
  card->radii = {6, 6, 6, 6};
  card->padding = {10, 10, 10, 10};
  const WidgetId card_id = vc::controller_insert_child(c, list, {}, {}, std::move(card));
  const WidgetId column_id = vc::controller_insert_child(c, card_id, {}, fills_card(), column(4));
  for (const auto& line : lines) {
    const bool detail = line.kind == CardLine::Kind::Detail;
    vc::controller_insert_child(c, column_id, {}, {},
                                text_widget(line.text, detail ? 13 : 14, detail ? 19 : 20,
                                            detail ? theme.text_secondary_colour : theme.text_colour,
                                            line.kind == CardLine::Kind::Title));
  }
  // 56 is the outer column's side padding (16), the list's (20) and the card's (20): a width of
  // 480 leaves 424 for the lines.
  const auto measured = vc::controller_measure_content_height(c, column_id, std::max(width - 56, 1.0f));
  // The card's padding above and below adds 20, so lines measuring 63 make a row of 83;
  // unmeasured, the row gets 160.
  vw::vantrel_list_view::list_view_set_row_height(c, card_id, measured ? std::max(*measured + 20, 0.0f) : 160);
}

// "Starts: …", or nothing when there is no time to name.
void add_time_line(std::vector<CardLine>& lines, languages::TextId caption, const std::string& label) {
  if (label.empty()) return;
  lines.push_back({languages::ui_text(caption) + ": " + label, CardLine::Kind::Detail});
}

// The list heights: one list takes what a single list always had; two
// share about as much, so the dialog grows little.
constexpr float kListHeight = 210, kSharedListHeight = 105;

// Shows a plan: the counts, for a file the destination, then the events coming in and the ones
// left out, a list being skipped when it is empty. `state->review` must be set, as it is read
// without a check; the sync calls this only then.
void build_review(ImportDialogView& view, VantrelController& c, float width) {
  const auto& review = *view.state->review;
  std::string header =
      languages::fill_named_placeholder(
          ci::import_count_text(texts::calendar_import::accepted_records_to_import, review.accepted_count),
          "{accepted}", std::to_string(review.accepted_count));
  append_body_text(c, view.body,
                   languages::fill_named_placeholder(std::move(header), "{excluded}",
                                                     std::to_string(review.exclusions.size())));
  if (view.state->file_source) {
    // A file's plan names where its events go.
    std::string destination;
    {
      std::lock_guard lock(view.state->new_calendar_form->mutex);
      destination = view.state->new_calendar_form->name;
    }
    if (view.state->selected_destination) {
      if (auto at = find_destination_index(view.state->destinations, *view.state->selected_destination)) {
        destination = view.state->destinations[*at].name;
      }
    }
    append_body_text(c, view.body,
                     languages::fill_placeholders(languages::ui_text(texts::program::destination_calendar), {destination}));
  }
  // With both lists shown, two of 105 take the 210 of a single one.
  const bool both = !review.coming.empty() && !review.exclusions.empty();
  if (!review.coming.empty()) {
    append_body_text(c, view.body, languages::ui_text(texts::program::events_to_import));
    const WidgetId list = card_list(c, view.body, both ? kSharedListHeight : kListHeight);
    for (const auto& entry : review.coming) {
      std::vector<CardLine> lines{{entry.title, CardLine::Kind::Title}};
      add_time_line(lines, texts::event::starts, entry.start_label);
      if (!entry.repeat_label.empty()) lines.push_back({entry.repeat_label, CardLine::Kind::Detail});
      add_card(c, list, lines, width);
    }
  }
  // Nothing left out: no hint to scroll through an empty list.
  if (review.exclusions.empty()) return;
  append_body_text(c, view.body, languages::ui_text(texts::calendar_import::scroll_to_review_excluded));
  const WidgetId list = card_list(c, view.body, both ? kSharedListHeight : kListHeight);
  std::size_t i = 0;
  for (const auto& excluded : review.exclusions) {
    std::vector<CardLine> lines{{std::to_string(++i) + ". " + excluded.title, CardLine::Kind::Title}};
    add_time_line(lines, texts::event::starts, excluded.start_label);
    add_time_line(lines, texts::event::ends, excluded.end_label);
    lines.push_back({excluded.reason, CardLine::Kind::Plain});
    add_card(c, list, lines, width);
  }
}

// More than 0.1 px. Widths arrive as floats, whose difference near 1000 px
// is off by a few ulps, so a change of 0.1 must not count as more.
bool width_moved(float before, float now) { return std::fabs(before - now) > 0.1f + 2.5e-4f; }

// One job closes both, the progress dialog before the import dialog it lies over. The ids are
// captured by value because the job may run after this call has returned.
void close_overlays(const OverlayHandle& overlay, std::optional<OverlayId> progress, OverlayId dialog) {
  push_job(overlay, [progress, dialog](OverlayHandle& handle) {
    if (progress) rt::overlay_close(handle, *progress);
    rt::overlay_close(handle, dialog);
  });
}

}  // namespace

// The result points into `sources` and holds only until that vector changes; null means no source
// has the id.
const ImportSourceCalendar* find_source_calendar_by_local_id(const std::vector<ImportSourceCalendar>& sources,
                                                             const std::string& id) {
  for (const auto& s : sources) {
    if (source_local_id(s) == id) return &s;
  }
  return nullptr;
}

// The position in `destinations`, not in the dropdown, where the new-calendar entry shifts it by
// one.
std::optional<std::size_t> find_destination_index(const std::vector<Calendar>& destinations, const std::string& id) {
  for (std::size_t i = 0; i < destinations.size(); ++i) {
    if (destinations[i].id == id) return i;
  }
  return std::nullopt;
}

ImportDialogView build_import_dialog_body(ImportDialogHandle state, OverlayHandle overlay, ImportShellEffects effects,
                                          VantrelController& c, WidgetId host) {
  ImportDialogView view{std::move(state), std::move(overlay), std::move(effects)};
  vc::controller_replace_widget(c, host, column(10, {8, 8, 10, 10}));
  view.outer = host;
  // Body and status start empty; needs_rebuild starts out true, so the first sync decides what the
  // body shows.
  view.body = vc::controller_insert_child(c, view.outer, {}, {}, column(10));
  view.status = vc::controller_insert_child(c, view.outer, {}, {},
                                            text_widget("", 14, 20, qim::vantrel_theme::theme().text_colour));
  return view;
}

// The order of steps counts: account check, task result, rebuild, flags, texts, overlays,
// measuring. Later steps read what earlier ones changed, and the measuring needs the rebuilt body.
void sync_import_dialog_view(ImportDialogView& view, VantrelController& c, const ImportDialogFrame& frame) {
  ImportDialogState& state = *view.state;
  const auto session = core::horlane::snapshot_signed_in_session();
  // Signed out or another account: the early return keeps a waiting result of the old account from
  // being applied.
  if (!session || session->user_uuid != state.session.user_uuid) {
    // A running task may have switched Close off, and its result, which would switch it back on,
    // is not applied here.
    set_shared_flag(state.close_enabled, true);
    close_overlays(view.overlay, std::exchange(state.progress_dialog, std::nullopt), frame.dialog);
    return;
  }
  // Done before the rebuild, because a result sets needs_rebuild and may replace what the body
  // lists.
  if (auto result = state.task_slot->take_result()) apply_import_result(state, std::move(*result), view.effects);

  const std::uint64_t revision = *state.colour_cells.revision;
  if (state.needs_rebuild || revision != view.last_colour_revision || width_moved(view.last_width, frame.width)) {
    view.last_width = frame.width;
    for (WidgetId child : vc::controller_children_of(c, view.body)) vc::controller_remove_subtree(c, child);
    // While calendars load, a task runs, or an import waits to be resumed or has finished, the
    // body stays empty.
    if (import_body_shows_screen(state)) {
      if (state.review) {
        build_review(view, c, frame.width);
      } else {
        build_form(view, c, frame.width);
      }
    }
    state.needs_rebuild = false;
    view.last_colour_revision = revision;
  }

  set_shared_flag(state.primary_enabled, import_primary_enabled(state));
  set_shared_flag(state.secondary_enabled, import_secondary_enabled(state));

  const std::string shown = import_progress_text(state);
  {
    std::lock_guard lock(state.progress_status->mutex);
    // The progress dialog shows this shared status. Writing only on a change also keeps the frame
    // request below from repeating itself on every sync.
    if (state.progress_status->text != shown || state.progress_status->busy != state.busy) {
      state.progress_status->text = shown;
      state.progress_status->busy = state.busy;
      core::kd_sockets::runtime_request_frame();
    }
  }
  // The status line shows only while no progress dialog is wanted, since that dialog carries the
  // same text.
  const bool status_visible = !shown.empty() && !state.busy && !state.resumable && !state.finished;
  vc::controller_set_visible(c, view.status, status_visible);
  // The text is kept current while hidden too, so it is right when it becomes visible.
  if (auto* status = vc::controller_widget_as<VantrelText>(c, view.status); status && status->text != shown) {
    status->text = shown;
    vc::controller_invalidate(c, view.status);
  }

  const ProgressMode wanted = wanted_progress_mode(state);
  if (wanted != ProgressMode::None) {
    // Another mode needs another dialog. The close is queued before the opening below, and
    // clearing the id lets that opening be queued in this same sync.
    if (state.progress_dialog && state.progress_dialog_mode != wanted) {
      const OverlayId id = *std::exchange(state.progress_dialog, std::nullopt);
      push_job(view.overlay, [id](OverlayHandle& handle) { rt::overlay_close(handle, id); });
    }
    if (!state.progress_dialog && !state.progress_dialog_queued) {
      // Stays set while the opening waits, so further syncs do not queue a second one.
      state.progress_dialog_queued = true;
      push_job(view.overlay, [weak = std::weak_ptr(view.state), dialog = frame.dialog](OverlayHandle& handle) {
        if (auto st = weak.lock()) open_import_progress_dialog(st, dialog, handle);
      });
    }
  } else if (state.progress_dialog) {
    const OverlayId id = *std::exchange(state.progress_dialog, std::nullopt);
    push_job(view.overlay, [id](OverlayHandle& handle) { rt::overlay_close(handle, id); });
  }

  if (state.source_picker) {
    // Taken out of the state, so one request opens one picker.
    SourcePicker picker = std::move(*std::exchange(state.source_picker, std::nullopt));
    push_job(view.overlay, [weak = std::weak_ptr(view.state), picker = std::move(picker)](OverlayHandle& handle) mutable {
      if (auto st = weak.lock()) open_google_calendar_picker(std::move(picker.calendars), st, picker.final_list, handle);
    });
  }

  if (frame.cells) {
    frame.cells->width_request = kPreferredWidth;
    // Measured last, on the body as rebuilt. Without a usable measurement the cells keep their
    // former heights.
    if (auto h = vc::controller_measure_content_height(c, view.outer, frame.width); h && *h > 0) {
      frame.cells->content_height = std::max(*h, 1.0f);
      frame.cells->body_height = frame.cells->content_height;
    }
  }
}

}  // namespace qim_app_shared::pages::import_dialog
