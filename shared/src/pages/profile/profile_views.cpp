/*
 * Builds the own-profile page's widget tree once and then keeps it in step with the page state.
 * Building reads one snapshot of the state, fills the editors and buttons from it, and returns the
 * widget ids that the sync step later looks up. Control leaves through callbacks holding copies of
 * the handles: typing goes into the page state, while taps go to the save, the reload, the picture
 * picker or the delete confirmation. Data comes back through the sync step, which compares
 * revision, language and in-flight flag with a cache and returns early when nothing moved.
 * Building must come first, since syncing works on the ids it returned.
 */
#include "pages/profile/profile_views.h"

#include <cmath>

#include "languages/translate.h"
#include "pages/profile/picture_delete.h"
#include "pages/profile/picture_editor/picture_editor.h"
#include "pages/profile/public_details/public_details_actions.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_style.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"
#include "vantrel_widgets/vantrelStack/vantrel_stack.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using vw::vantrel_button::VantrelButton;
using vw::vantrel_image_box::api::VantrelImageBox;
using vw::vantrel_text::VantrelText;
using vw::vantrel_text_input::VantrelTextInput;

// Ties an editable field to the text that serves as both its placeholder and its caption.
struct FieldSpec {
  ProfileField field;
  languages::TextId label;
};
// The order here is the order on screen. Ids are stored by the field's enumerator value instead,
// so rows can be moved here without touching the sync. A field left out would get no editor, and
// its entry in the ids would stay 0.
constexpr FieldSpec kFields[] = {
    {ProfileField::DisplayName, texts::contacts::display_name}, {ProfileField::Headline, texts::calendar::headline},
    {ProfileField::Telephone, texts::calendar::telephone},      {ProfileField::Website, texts::calendar::website},
    {ProfileField::PublicEmail, texts::calendar::public_email}, {ProfileField::Description, texts::event::description},
};

// Used both for the buttons and for the width of the rows that hold them, so the two change
// together.
constexpr float kCardIconSize = 44.0f;
constexpr float kPageMargin = 16.0f;
// A field's name above it, so it stays visible once the field holds text
// and its placeholder is gone.
constexpr float kCaptionHeight = 16.0f, kCaptionGap = 4.0f;
constexpr float kCardIconSpacing = 8.0f;

// Brings a focal coordinate into 0 to 1: 1.3 becomes 1.0 and -0.2 becomes 0.0. NaN and infinity
// are caught first and give the middle, 0.5, because std::clamp would let a NaN through.
float clamp_unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f; }

// Adds an empty image box to the stack and returns its id. The picture and loading state come
// later, from sync_box.
WidgetId image_box(vc::VantrelController& c, WidgetId stack, std::string name) {
  auto box = std::make_unique<VantrelImageBox>();
  box->control_style = ui_common::drawer_style_from_theme();
  box->accessible_name = std::move(name);
  return vc::controller_insert_child(c, stack, {}, {}, std::move(box));
}

// Image, loading indicator and focal point of one box; true when it changed.
bool sync_box(vc::VantrelController& c, WidgetId id, const SharedImage& image, bool busy, bool in_flight,
              std::optional<BannerAnchor> focal) {
  // A missing widget, or one of another type, counts as unchanged, so the caller needs no check of
  // its own.
  auto* box = vc::controller_widget_as<VantrelImageBox>(c, id);
  if (!box) return false;
  // While this picture is being replaced or removed the old one is hidden, so the box shows its
  // loading state instead of an image about to change.
  const SharedImage shown = busy ? nullptr : image;
  bool changed = box->set_image(shown);
  // A picture that is already there stays visible without an indicator while some other task runs;
  // an empty box shows loading for any task on the slot. The |= also matters: it runs the setter
  // even when the image has already changed, which || would skip.
  changed |= box->set_loading(busy || (!shown && in_flight));
  // Without a focal point the box keeps the one it has; the avatar is synced this way.
  if (focal) changed |= box->set_focal_point(clamp_unit((*focal)[0]), clamp_unit((*focal)[1]));
  if (changed) vc::controller_invalidate(c, id);
  return changed;
}

// An icon action of a card, looked up by name in the icon catalog.
WidgetId icon_action(vc::VantrelController& c, WidgetId row, const char* icon, std::string label,
                     std::function<void()> action) {
  auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(std::move(label)));
  button->icon = qim::vantrel_icon::icon_catalog_find(icon);
  // A name the catalog doesn't know leaves the icon null, and the button then stays a labelled one
  // rather than turning into an empty square.
  button->icon_only = button->icon != nullptr;
  button->on_tap = [action = std::move(action)](const auto&) { action(); };
  vc::LayoutProps props;
  // Equal minimum and maximum fix the button at 44 by 44, whatever its label's length.
  props.min_width = props.max_width = kCardIconSize;
  props.min_height = props.max_height = kCardIconSize;
  return vc::controller_insert_child(c, row, {}, props, std::move(button));
}

}  // namespace

// Shared container for the header, the editors, the buttons and the status line; callers add their
// rows under the returned id, from top to bottom.
WidgetId profile_page_column(vc::VantrelController& c, WidgetId parent) {
  vw::vantrel_flex::FlexLayout column_layout;
  column_layout.spacing = 10.0f;
  // The fields keep clear of the window's edges, as the other pages' content does.
  column_layout.padding_left = column_layout.padding_right = kPageMargin;
  column_layout.padding_bottom = kPageMargin;
  column_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  vc::LayoutProps column_props;
  column_props.min_height = 760.0f;
  // The page root places a child at its requested size unless it flexes:
  // the column fills the page, else its fields would be laid out zero wide.
  column_props.flex = 1.0f;
  return vc::controller_insert_child(c, parent, {}, column_props, std::make_unique<vw::vantrel_flex::VantrelColumn>(column_layout));
}

ProfileHeaderBoxes profile_header_mount(vc::VantrelController& c, WidgetId column, ProfileHeaderNames names) {
  using vw::vantrel_stack::StackSlot;
  using vw::vantrel_stack::StackAnchor;
  // The banner is the first slot and the avatar the second, matching the order in which the boxes
  // are inserted below.
  StackSlot banner_slot{.key = "banner", .sizing = 0, .anchor = StackAnchor::Centre};
  StackSlot avatar_slot{.key = "avatar", .sizing = 7, .value_a = 1.0f, .margin_left = 10, .margin_right = 10,
                        .margin_top = 10, .margin_bottom = 10, .anchor = StackAnchor::TopLeft};
  // Each card's icons sit on the card they act on: the banner's in its
  // top-right corner, the picture's along the picture's lower edge.
  constexpr float kActionsWidth = 2 * kCardIconSize + kCardIconSpacing;
  // The width holds exactly two icons and the gap between them: 2 * 44 + 8 = 96. A third icon in a
  // row needs a larger kActionsWidth.
  StackSlot banner_actions_slot{.key = "banner_actions", .sizing = 2, .value_a = kActionsWidth,
                                .value_b = kCardIconSize, .margin_right = 10, .margin_top = 10,
                                .anchor = StackAnchor::TopRight};
  StackSlot picture_actions_slot{.key = "picture_actions", .sizing = 2, .value_a = kActionsWidth,
                                 .value_b = kCardIconSize, .margin_left = 18, .margin_bottom = 14,
                                 .anchor = StackAnchor::BottomLeft};
  vc::LayoutProps header_props;
  header_props.min_height = header_props.max_height = 132.0f;
  // The slots, their keys and the four insertions that follow all run banner, avatar, banner
  // actions, picture actions. Keep the three in the same order when adding a layer.
  const WidgetId header = vc::controller_insert_child(
      c, column, {}, header_props,
      std::make_unique<vw::vantrel_stack::VantrelStack>(
          std::vector{banner_slot, avatar_slot, banner_actions_slot, picture_actions_slot},
          std::vector<std::optional<std::string>>{"banner", "avatar", "banner_actions", "picture_actions"}));
  ProfileHeaderBoxes boxes;
  // The names are moved out of the by-value parameter, so neither may be read again after its box
  // is made.
  boxes.banner = image_box(c, header, std::move(names.banner));
  boxes.avatar = image_box(c, header, std::move(names.picture));
  vw::vantrel_flex::FlexLayout row_layout;
  row_layout.spacing = kCardIconSpacing;
  boxes.banner_actions =
      vc::controller_insert_child(c, header, {}, {}, std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
  boxes.picture_actions =
      vc::controller_insert_child(c, header, {}, {}, std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
  return boxes;
}

void text_input_sync_text(vc::VantrelController& c, WidgetId id, const std::string& text) {
  auto* input = vc::controller_widget_as<VantrelTextInput>(c, id);
  if (!input) return;
  // Unequal text is replaced, equal text is left alone; the widget is invalidated in both cases.
  if (input->text != text) input->set_text(text);
  vc::controller_invalidate(c, id);
}

// Creates the whole page under the parent and wires its callbacks. The handles are taken by value
// because the callbacks outlive this call and each keeps its own copy.
ProfileViews profile_views_build(vc::VantrelController& c, WidgetId parent, ProfileHandles handles,
                                 languages::Language language) {
  const auto& theme = qim::vantrel_theme::theme();
  const auto view = profile_page_snapshot(*handles.state);
  ProfileViews views;
  const WidgetId column = profile_page_column(c, parent);

  // The names go in as picture first, banner second, the member order of ProfileHeaderNames;
  // swapping them would make a screen reader announce the wrong picture.
  const auto boxes =
      profile_header_mount(c, column, {std::string(languages::translate(language, texts::additional::profile_picture)),
                                       std::string(languages::translate(language, texts::additional::banner_picture))});
  views.banner = boxes.banner;
  views.avatar = boxes.avatar;

  using Kind = ProfileImageKind;
  // Edit is inserted before delete in both rows. The two cards share the same functions, and only
  // the Kind passed along tells them which picture is meant.
  views.picture_edit = icon_action(c, boxes.picture_actions, "edit",
                                   std::string(languages::translate(language, texts::additional::profile_picture)),
                                   [handles]() mutable { picture_editor_pick(handles, Kind::Picture); });
  views.picture_delete =
      icon_action(c, boxes.picture_actions, "delete",
                  std::string(languages::translate(language, texts::additional::delete_profile_picture)),
                  [handles]() mutable { picture_delete_confirm_open(handles, Kind::Picture); });
  views.banner_edit = icon_action(c, boxes.banner_actions, "edit",
                                  std::string(languages::translate(language, texts::additional::banner_picture)),
                                  [handles]() mutable { picture_editor_pick(handles, Kind::Banner); });
  views.banner_delete =
      icon_action(c, boxes.banner_actions, "delete",
                  std::string(languages::translate(language, texts::additional::delete_banner_picture)),
                  [handles]() mutable { picture_delete_confirm_open(handles, Kind::Banner); });

  // Each field becomes a fixed-height group, caption above input, so captions and editors stay
  // paired however the column is stretched.
  for (const auto& spec : kFields) {
    const bool description = spec.field == ProfileField::Description;
    auto input = std::make_unique<VantrelTextInput>();
    input->font_size = 18.0f;
    input->placeholder = std::string(languages::translate(language, spec.label));
    input->multi_line = description;
    // The snapshot is const here, so the field is looked up in a local copy of the rows.
    ProfileRows rows = view.rows;
    // The first text is set before the change handler is attached, so filling the editor cannot
    // mark the page as edited.
    input->set_text(profile_field(rows, spec.field));
    // The state and the field are captured by value, since the handler runs long after this loop
    // has ended.
    input->on_change = [state = handles.state, field = spec.field](const std::string& text) {
      public_detail_changed(*state, field, text);
    };
    // With the caption and its gap a group comes to 16 + 4 + 44 = 64 for a one-line field and 16 +
    // 4 + 124 = 144 for the description.
    const float field_height = description ? 124.0f : 44.0f;
    vw::vantrel_flex::FlexLayout group_layout;
    group_layout.spacing = kCaptionGap;
    group_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    vc::LayoutProps group_props;
    group_props.min_height = group_props.max_height = kCaptionHeight + kCaptionGap + field_height;
    const WidgetId group =
        vc::controller_insert_child(c, column, {}, group_props, std::make_unique<vw::vantrel_flex::VantrelColumn>(group_layout));
    // Reads the placeholder while the input is still owned here; the input is moved into the tree
    // further down.
    auto caption = std::make_unique<VantrelText>(input->placeholder);
    caption->font_size = 13.0f;
    caption->line_height = kCaptionHeight;
    caption->colour = theme.text_secondary_colour;
    caption->overflow = vw::vantrel_text::TextOverflow::Ellipsis;
    vc::LayoutProps caption_props;
    caption_props.min_height = caption_props.max_height = kCaptionHeight;
    vc::controller_insert_child(c, group, {}, caption_props, std::move(caption));
    vc::LayoutProps props;
    props.min_height = props.max_height = field_height;
    // Indexed by the enumerator, not by the loop position; profile_views_sync finds the editor the
    // same way.
    views.inputs[std::size_t(spec.field)] = vc::controller_insert_child(c, group, {}, props, std::move(input));
  }

  vc::LayoutProps button_props;
  button_props.min_height = button_props.max_height = theme.input_height;
  auto save = std::make_unique<VantrelButton>(
      VantrelButton::bordered(std::string(languages::translate(language, texts::profile::save_profile))));
  // The lambda is mutable because profile_save_click takes its handles by non-const reference and
  // the captured copy would otherwise be const.
  save->on_tap = [handles](const auto&) mutable { profile_save_click(handles); };
  views.save = vc::controller_insert_child(c, column, {}, button_props, std::move(save));
  auto reload = std::make_unique<VantrelButton>(
      VantrelButton::bordered(std::string(languages::translate(language, texts::additional::reload_profile))));
  reload->on_tap = [handles](const auto&) mutable { profile_reload_click(handles); };
  vc::controller_insert_child(c, column, {}, button_props, std::move(reload));

  // Wraps and has no fixed height, so a long message can take several lines at the end of the
  // column.
  auto status = std::make_unique<VantrelText>(view.status);
  status->font_size = 12.0f;
  status->line_height = 14.4f;
  status->colour = theme.text_colour;
  status->wrap = true;
  views.status = vc::controller_insert_child(c, column, {}, {}, std::move(status));
  return views;
}

// Brings the widgets up to date from the state and the task slot, or returns false at once when
// the cached values still match.
bool profile_views_sync(vc::VantrelController& c, const ProfileViews& views, ProfileHandles& handles,
                        ProfileSyncCache& cache, languages::Language language) {
  // Read from the slot and compared on its own, so that a task starting or ending refreshes the
  // page even if the state's revision stays the same.
  const bool in_flight = handles.slot->task_status().in_flight;
  auto view = profile_page_snapshot(*handles.state);
  // The synced flag makes the first call go through even when the state happens to equal the
  // cache's defaults: revision 0, English, nothing in flight.
  if (cache.synced && cache.revision == view.revision && cache.language == language && cache.in_flight == in_flight) {
    return false;
  }
  cache = ProfileSyncCache{view.revision, language, in_flight, true};
  for (const auto& spec : kFields) {
    // Typed text is already in these rows, because each keystroke goes through
    // public_detail_changed. An editor therefore normally finds its own text here and is not
    // rewritten.
    text_input_sync_text(c, views.inputs[std::size_t(spec.field)], profile_field(view.rows, spec.field));
  }
  const auto& loaded = view.loaded;
  // Before the first load there is no picture and the focal point is the centre; the box then
  // shows loading only while a task or a banner change runs.
  sync_box(c, views.banner, loaded ? loaded->banner_image : nullptr, view.banner_busy, in_flight,
           loaded ? loaded->banner_anchor : kCentreAnchor);
  sync_box(c, views.avatar, loaded ? loaded->picture_image : nullptr, view.picture_busy, in_flight, std::nullopt);
  if (auto* status = vc::controller_widget_as<VantrelText>(c, views.status)) {
    // The working text stands in for the state's own status while a task runs. The status returns
    // when the task ends, because the in-flight flag is part of the cache comparison.
    status->text = in_flight ? std::string(languages::translate(language, texts::profile::working)) : view.status;
    vc::controller_invalidate(c, views.status);
  }
  if (auto* save = vc::controller_widget_as<VantrelButton>(c, views.save)) {
    // Feedback and label are checked separately and either one is enough to redraw; a sync that
    // alters neither leaves the button alone.
    bool changed = vw::vantrel_button::button_set_feedback(*save, view.save_state);
    const std::string label = std::string(languages::translate(language, texts::profile::save_profile));
    if (save->label != label) {
      save->label = label;
      changed = true;
    }
    if (changed) vc::controller_invalidate(c, views.save);
  }
  return true;
}

}  // namespace qim_app_shared::pages::profile
