/*
 * Opens the sharing dialog and keeps its widgets in step with the shared context. Opening checks
 * the session, starts the first load and hands the body a copy of the context, whose model and
 * slots are the same objects as the caller's. Each frame then takes finished results into the
 * model, passes new calendar lists to the shell, and compares keys and texts with those last shown
 * to decide what to rebuild. Tasks and closures never touch the widgets from here; they change the
 * model or a slot, and the next frame shows it.
 */
#include "shell/dialogs/calendar/sharing/sharing_dialog.h"

#include <algorithm>
#include <cassert>

#include "base/unicode_space.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "shell/dialogs/calendar/sharing/contact_picker/contact_picker.h"
#include "shell/dialogs/calendar/sharing/permission_menu.h"
#include "shell/dialogs/calendar/sharing/sharing_results.h"
#include "shell/dialogs/calendar/sharing/sharing_rows.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_icon.h"
#include "vantrel_colour/hex_colour.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace vl = vw::vantrel_list_view;
namespace flex = vw::vantrel_flex;
namespace dlg = qim::vantrel_overlay::dialog;
namespace app_pages = ::qim_app_shared::pages;
using vw::vantrel_text::VantrelText;

namespace {

// The line height follows the size, so size 12 gives 14.4. Wrapping is on by default here; the
// calendar's name in the header turns it off again.
std::unique_ptr<VantrelText> text(std::string value, float size, bool bold, std::uint32_t colour) {
  auto t = std::make_unique<VantrelText>(std::move(value));
  t->font_size = size;
  t->line_height = size * 1.2f;
  t->emphasis = bold;
  t->colour = colour;
  t->wrap = true;
  return t;
}

std::unique_ptr<flex::VantrelColumn> column(float spacing) {
  flex::FlexLayout layout;
  layout.spacing = spacing;
  layout.cross_alignment = flex::CrossAlignment::Stretch;
  return std::make_unique<flex::VantrelColumn>(layout);
}

// The flex share of 1 lets a child take the free space of its parent; it is used for the root, the
// tab view, card bodies and the header's name.
vc::LayoutProps grow() {
  vc::LayoutProps p;
  p.flex = 1;
  return p;
}

// Removes what is under the widget but keeps the widget itself, so the stored ids of the header
// and of both pages stay valid across rebuilds. Ids of widgets inside them do not, which is why a
// render replaces the notice id and the rows.
void clear_children(vc::VantrelController& c, WidgetId id) {
  for (auto child : vc::controller_children_of(c, id)) vc::controller_remove_subtree(c, child);
}

// The defaults suit the plain lines of a card; a title passes its own size and weight.
struct CardLine {
  std::string text;
  float size = 12;
  bool bold = false;
};

// A card of lines of text, the first one emphasised: the Current tab's
// entries and its loading, empty and unavailable states.
void text_card(vc::VantrelController& c, WidgetId parent, float min_height, float spacing, std::vector<CardLine> lines) {
  const auto theme = qim::vantrel_theme::theme();
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  card->decoration.fill = theme.surface_fill;
  // A negative theme radius counts as square corners.
  const float r = std::max(theme.corner_radius, 0.0f);
  card->radii = {r, r, r, r};
  card->padding = {12, 12, 12, 12};
  vc::LayoutProps props;
  // Only the least height is set, so a card can grow when its text wraps.
  props.min_height = min_height;
  const auto root = vc::controller_insert_child(c, parent, {}, props, std::move(card));
  const auto body = vc::controller_insert_child(c, root, {}, grow(), column(spacing));
  for (auto& line : lines) {
    vc::controller_insert_child(c, body, {}, {}, text(std::move(line.text), line.size, line.bold, theme.text_colour));
  }
}

void status_card(vc::VantrelController& c, WidgetId parent, std::string title, std::string message) {
  text_card(c, parent, 84, 6, {{std::move(title), 14, true}, {std::move(message)}});
}

// Falls back to the subject's id when no accepted contact matches, so an entry has a title even
// for somebody outside the contacts. The contact's id is trimmed before it is compared.
std::string current_entry_name(const AccessSnapshot& snapshot, const AccessGrant& entry) {
  const std::string subject = entry_subject_id(entry);
  for (const auto& contact : snapshot.accepted_contacts) {
    if (qim::trim_unicode_space(contact.person.user_id) == subject) {
      return app_pages::contacts::contact_display_label(contact.person);
    }
  }
  return subject;
}

void entry_card(vc::VantrelController& c, WidgetId parent, std::string name, const std::string& permission) {
  text_card(c, parent, 108, 8,
            {{std::move(name), 14, true},
             {languages::ui_text(texts::sharing::permission) + ": " + sharing_permission_label(permission)},
             {languages::ui_text(texts::sharing::calendar_sharing)}});
}

std::unique_ptr<vw::vantrel_button::VantrelButton> action_button(std::string label, std::function<void()> run) {
  auto b = std::make_unique<vw::vantrel_button::VantrelButton>(std::move(label));
  b->on_tap = [run = std::move(run)](const vw::Rect&) { run(); };
  return b;
}

// The live widgets of one open dialog. It stores widget ids and looks a widget up through the
// controller when it must change one. Three remembered strings say what is on screen: the status
// key for the two tabs, the header key for the header and the notice text for the notice line.
class SharingFrame {
 public:
  SharingFrame(SharingDialogContext context, vc::VantrelController& c, WidgetId host) : m_context(std::move(context)) {
    m_root = vc::controller_insert_child(c, host, {}, grow(), column(8));
    m_header = vc::controller_insert_child(c, m_root, {}, {}, column(4));
    const auto calendar = sharing_current_calendar(m_context);
    const std::string owner = sharing_owner_name(calendar, sharing_known_people(m_context));
    build_header(c, calendar, owner);
    // Made from the same calendar and owner as the header just built, so the first frame rebuilds
    // it only if one of them has changed since.
    m_header_key = sharing_header_key(calendar, owner);
    auto tabs =
        std::make_unique<vw::vantrel_tab_view::VantrelTabView>(vw::vantrel_tab_view::VantrelTabView()
                                                                   .with_tab(languages::ui_text(texts::sharing::share))
                                                                   .with_tab(languages::ui_text(texts::sharing::current)));
    // Kept before the tab view is moved into the controller: the pages need the tab view's id as
    // their parent, so their own ids can be filled in only afterwards, through this pointer.
    const auto contents = tabs->contents;
    auto tab_props = grow();
    tab_props.clip_children = 1;  // the tab not shown waits beside the shown one
    const auto tab_view = vc::controller_insert_child(c, m_root, {}, tab_props, std::move(tabs));
    m_share_page = vc::controller_insert_child(c, tab_view, {}, {}, column(0));
    m_current_page = vc::controller_insert_child(c, tab_view, {}, {}, std::make_unique<vl::VantrelListView>());
    if (auto* view = vc::controller_widget_as<vl::VantrelListView>(c, m_current_page)) view->row_spacing = 8;
    *contents = {m_share_page, m_current_page};
    render(c);
    // Taken only after the render, which locks the same mutex itself.
    std::lock_guard lock(m_context.model->mutex);
    m_status_key = sharing_status_key(*m_context.load_slot, *m_context.apply_slot);
  }

  WidgetId root() const { return m_root; }

  // The order matters: results enter the model first, then the tabs are rendered from it, then the
  // header is compared, and the rows and the notice are brought up to date last, on the widgets
  // that the render may just have replaced.
  void frame(vc::VantrelController& c) {
    const auto pickup = sharing_take_results(*m_context.model, *m_context.load_slot, *m_context.apply_slot);
    // Storing the new lists before the header is compared lets sharing_current_calendar find a
    // changed name or colour in this same frame. The cache is read, changed and set back whole, so
    // its other fields are kept.
    if (pickup.lists && m_context.lists) {
      auto cache = m_context.lists->get();
      cache.lists = *pickup.lists;
      m_context.lists->set(std::move(cache));
    }
    if (pickup.reload) {
      if (auto session = hl::snapshot_signed_in_session()) {
        // Refused only while a load runs, whose result brings the same lists.
        qim::ignore_result(sharing_start_load(m_context.load_slot, std::move(*session), sharing_calendar_id(m_context)));
      }
    }
    bool rows_changed = false;
    std::string key;
    {
      std::lock_guard lock(m_context.model->mutex);
      // Reading and clearing the flag in one locked step means that a change staged later sets it
      // again for the next frame and is not lost.
      rows_changed = std::exchange(m_context.model->state.rows_changed, false);
      key = sharing_status_key(*m_context.load_slot, *m_context.apply_slot);
    }
    // Any one of the three is enough: a result was taken, the set of rows changed, or a slot
    // started, ended or changed its text.
    if (pickup.taken || rows_changed || key != m_status_key) {
      render(c);
      // This is the key read before the render, so a slot that changes during the render still
      // differs on the next frame and brings another one.
      m_status_key = key;
    }
    const auto calendar = sharing_current_calendar(m_context);
    // The owner is named once the contacts or the profile that know them arrive.
    const std::string owner = sharing_owner_name(calendar, sharing_known_people(m_context));
    // For example, an owner shown by the fallback text becomes a name once the contacts load; the
    // key then differs and the header alone is rebuilt.
    if (auto header_key = sharing_header_key(calendar, owner); header_key != m_header_key) {
      build_header(c, calendar, owner);
      vc::controller_mark_dirty(c, m_header);
      m_header_key = std::move(header_key);
    }
    if (m_rows) {
      sharing_rows_update(c, *m_rows, m_context);
      sharing_rows_paging(*m_rows, m_context);
    }
    update_notice(c);
  }

 private:
  // Rebuilds everything under the header widget. It does not mark the header dirty; the frame does
  // that after calling it.
  void build_header(vc::VantrelController& c, const hl::Calendar& calendar, const std::string& owner) {
    const auto theme = qim::vantrel_theme::theme();
    const auto header = sharing_header(calendar, owner);
    clear_children(c, m_header);
    flex::FlexLayout row_layout;
    row_layout.vertical = false;
    row_layout.spacing = 8;
    row_layout.cross_alignment = flex::CrossAlignment::Centre;
    vc::LayoutProps line;
    line.min_height = line.max_height = 20;
    const auto top = vc::controller_insert_child(c, m_header, {}, line, std::make_unique<flex::VantrelRow>(row_layout));
    vw::SurfaceStyle swatch;
    swatch.fill = qim::vantrel_theme::Rgba{header.swatch[0], header.swatch[1], header.swatch[2], header.swatch[3]};
    swatch.decoration.corner_radii = {theme.corner_radius, theme.corner_radius, theme.corner_radius, theme.corner_radius};
    vc::LayoutProps square;
    square.min_width = square.max_width = square.min_height = square.max_height = 20;
    vc::controller_insert_child(c, top, {}, square, std::make_unique<vw::vantrel_surface::VantrelSurface>(swatch));
    // The icon is placed between the swatch and the name, and without it the name takes that space
    // too.
    if (header.group_icon) {
      const auto* icon = qim::vantrel_icon::icon_catalog_find("group");
      assert(icon && "QIM group icon must be registered");
      vc::LayoutProps small;
      small.min_width = small.max_width = small.min_height = small.max_height = 16;
      vc::controller_insert_child(c, top, {}, small, std::make_unique<ui_common::DrawerIcon>(icon, theme.text_colour));
    }
    auto name = text(header.name, 14, true, theme.text_colour);
    // The row is 20 high, which leaves room for one line, so a long name is cut with an ellipsis
    // instead of wrapping.
    name->wrap = false;
    name->overflow = vw::vantrel_text::TextOverflow::Ellipsis;
    auto name_props = grow();
    name_props.min_height = name_props.max_height = 20;
    vc::controller_insert_child(c, top, {}, name_props, std::move(name));
    vc::controller_insert_child(c, m_header, {}, {}, text(header.owner_line, 12, false, theme.text_colour));
  }

  // Rebuilds both tabs from the model and the load slot. It locks the model's mutex, so it must
  // not be called with that lock held.
  void render(vc::VantrelController& c) {
    clear_children(c, m_share_page);
    clear_children(c, m_current_page);
    // The old rows belonged to the share page that was just cleared, so they are dropped before
    // new ones are mounted.
    m_rows.reset();
    SharingModelState model;
    {
      std::lock_guard lock(m_context.model->mutex);
      // One copy under the lock gives rows, notice and snapshot from the same moment and leaves
      // the mutex free while the widgets are built.
      model = m_context.model->state;
    }
    // The list's action bar: "Add" and "Save", above the rows.
    flex::FlexLayout bar_layout;
    bar_layout.vertical = false;
    bar_layout.spacing = 6;
    bar_layout.padding_top = bar_layout.padding_bottom = 4;
    bar_layout.cross_alignment = flex::CrossAlignment::Centre;
    vc::LayoutProps bar_props;
    bar_props.min_height = bar_props.max_height = 40;
    const auto bar = vc::controller_insert_child(c, m_share_page, {}, bar_props, std::make_unique<flex::VantrelRow>(bar_layout));
    vc::LayoutProps button_props;
    button_props.min_width = button_props.max_width = 84;
    button_props.min_height = button_props.max_height = 30;
    vc::controller_insert_child(c, bar, {}, button_props,
                                action_button(languages::ui_text(texts::common::add), [context = m_context] {
                                  // Checked at the tap and not when the button is built, so the
                                  // picker stays shut while a save or a page load runs.
                                  if (!context.apply_slot->in_flight()) contact_picker_open(context);
                                }));
    vc::controller_insert_child(c, bar, {}, button_props,
                                action_button(languages::ui_text(texts::common::save),
                                              [context = m_context] { sharing_start_apply(context); }));
    m_rows = sharing_rows_mount(c, m_share_page, model.rows, m_context);

    const auto theme = qim::vantrel_theme::theme();
    m_notice = vc::controller_insert_child(c, m_share_page, {}, {}, text(model.notice, 12, false, theme.text_secondary_colour));
    // Records the text just mounted, so that update_notice leaves it alone until the model's
    // notice differs.
    m_notice_text = model.notice;

    const auto load = m_context.load_slot->task_status();
    // A snapshot is preferred to the loading state, so during a reload the last known shares stay
    // visible. The loading and unavailable cards appear only while there is no snapshot.
    if (model.snapshot) {
      // These come from the snapshot and not from the editable rows, so a staged change does not
      // show in this tab.
      const auto grants = direct_user_grants(model.snapshot->entries);
      for (const auto& entry : grants) {
        entry_card(c, m_current_page, current_entry_name(*model.snapshot, entry), entry.permission);
      }
      if (grants.empty())
        status_card(c, m_current_page, languages::ui_text(texts::sharing::no_shares_yet),
                    languages::ui_text(texts::sharing::this_calendar_does_not));
    } else if (load.in_flight) {
      status_card(c, m_current_page, ui_text(texts::common::loading), load.text);
    } else {
      status_card(c, m_current_page, languages::ui_text(texts::sharing::sharing_unavailable),
                  languages::ui_text(texts::sharing::the_current_share_state));
    }
    vc::controller_mark_dirty(c, m_root);
  }

  // Changes the notice in place, so a new message alone does not rebuild the tabs and disturb the
  // list.
  void update_notice(vc::VantrelController& c) {
    std::string notice;
    {
      std::lock_guard lock(m_context.model->mutex);
      notice = m_context.model->state.notice;
    }
    if (notice == m_notice_text) return;
    if (auto* t = vc::controller_widget_as<VantrelText>(c, m_notice)) {
      t->text = notice;
      vc::controller_mark_dirty(c, m_notice);
    }
    m_notice_text = std::move(notice);
  }

  SharingDialogContext m_context;
  WidgetId m_root = 0, m_header = 0, m_share_page = 0, m_current_page = 0, m_notice = 0;
  std::string m_status_key, m_header_key, m_notice_text;
  std::shared_ptr<SharingRows> m_rows;
};

// Each build makes a frame object of its own from the stored context. The returned hook shares
// ownership of it, so the widgets' state lives as long as the hook does.
class SharingBody final : public dlg::DialogBodyBuilder {
 public:
  explicit SharingBody(SharingDialogContext context) : m_context(std::move(context)) {}
  dlg::DialogBodyHook build(dlg::OverlayHandle&, vc::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    auto frame = std::make_shared<SharingFrame>(m_context, c, ctx.content_host);
    *ctx.main_widget = frame->root();
    return [frame](vc::VantrelController& c, const dlg::DialogBodyFrame&) { frame->frame(c); };
  }

 private:
  SharingDialogContext m_context;
};

}  // namespace

// Works only on its arguments and reads neither the model nor the session, so the same calendar
// and owner give the same header in one language.
SharingHeader sharing_header(const hl::Calendar& calendar, const std::string& owner) {
  SharingHeader h;
  const std::string name(qim::trim_unicode_space(calendar.name));
  h.name = name.empty() ? languages::ui_text(texts::sharing::untitled_calendar) : name;
  h.owner_line = languages::ui_text(texts::sharing::owner) + ": " + owner;
  // Opaque white stays when the colour cannot be parsed. Otherwise the three channels are replaced
  // and alpha remains 1.
  h.swatch = {1, 1, 1, 1};
  if (auto rgb = qim::vantrel_colour::parse_hex_colour(calendar.colour)) {
    // Brings a byte to the range 0 to 1 and then to linear light: 255 becomes 1, while 128 becomes
    // about 0.502 and then about 0.216.
    for (int i = 0; i < 3; ++i) h.swatch[i] = qim::vantrel_colour::srgb_to_linear((*rgb)[i] / 255.0f);
  }
  const bool owned = hl::equals_ignore_ascii_case(qim::trim_unicode_space(calendar.role), "owner");
  // Only an owned calendar that is not shared goes without the icon. An owned and shared one has
  // it, and so has any calendar where the role is something other than owner.
  h.group_icon = !(owned && !calendar.shared);
  return h;
}

// What is not known yet stays empty: the id without a session, the name without a profile, the
// contacts before the first snapshot. It locks the model's mutex, so callers must not hold it.
KnownPeople sharing_known_people(const SharingDialogContext& context) {
  KnownPeople people;
  if (auto session = hl::snapshot_signed_in_session()) people.own_id = session->user_uuid;
  if (context.profile) people.own_name = core::kd_core::profile_cell_display_name(*context.profile);
  std::lock_guard lock(context.model->mutex);
  if (const auto& snapshot = context.model->state.snapshot) people.contacts = snapshot->accepted_contacts;
  return people;
}

// Has to cover whatever the header is built from, or a change would not reach the screen. A
// calendar might give "Team|#3366cc|Ann|owner|false"; the key is only compared as a whole and
// never split.
std::string sharing_header_key(const hl::Calendar& calendar, const std::string& owner) {
  return calendar.name + "|" + calendar.colour + "|" + owner + "|" + calendar.role + "|" +
         (calendar.shared ? "true" : "false");
}

// With a load running and the apply slot idle without text, the key is "true|", the load's text
// and "|false|". The texts are part of it so that new progress wording also causes a render.
std::string sharing_status_key(const LoadSlot& load, const ApplySlot& apply) {
  const auto l = load.task_status();
  const auto a = apply.task_status();
  return std::string(l.in_flight ? "true" : "false") + "|" + l.text + "|" + (a.in_flight ? "true" : "false") + "|" +
         a.text;
}

// Looks the calendar up by its trimmed id, first among the user's own calendars and then among the
// shared ones, and the first match wins. The copy from the opening serves when the id is blank,
// the lists are not there or the calendar is no longer listed.
hl::Calendar sharing_current_calendar(const SharingDialogContext& context) {
  const std::string id(qim::trim_unicode_space(context.calendar.id));
  if (id.empty() || !context.lists) return context.calendar;
  const auto cache = context.lists->get();
  if (!cache.lists) return context.calendar;
  for (const auto* listed : {&cache.lists->own, &cache.lists->shared}) {
    for (const auto& calendar : *listed) {
      if (qim::trim_unicode_space(calendar.id) == id) return calendar;
    }
  }
  return context.calendar;
}

// The load starts before the dialog is opened, so the first render can already show the loading
// card. The returned context shares the model and slots with the open dialog, so a caller can
// follow or drive it through them.
std::optional<SharingDialogContext> sharing_dialog_open(hl::Calendar calendar, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                         CalendarListsCell lists, core::kd_core::ProfileCellRef profile) {
  auto session = hl::snapshot_signed_in_session();
  if (!session) {
    app_pages::event_editor::show_message_dialog(overlay, languages::ui_text(texts::sharing::calendar_sharing),
                                                 languages::ui_text(texts::sharing::you_must_be_signed));
    return std::nullopt;
  }
  SharingDialogContext context;
  context.calendar = std::move(calendar);
  context.overlay = overlay;
  context.lists = std::move(lists);
  context.profile = std::move(profile);
  // A new slot never refuses.
  qim::ignore_result(sharing_start_load(context.load_slot, std::move(*session), sharing_calendar_id(context)));
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::sharing::calendar_sharing);
  content.has_title = true;
  // The body gets a copy of the context, which must be complete by now: fields set on the local
  // one later would not reach the dialog.
  content.body = std::make_shared<SharingBody>(context);
  dlg::DialogButton close;
  close.label = ui_text(texts::common::close);
  close.closes = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  content.explicit_size = std::array<float, 2>{440, 600};
  content.min_size = std::array<float, 2>{360, 360};
  content.margins = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  content.size_mode = dlg::DialogSizeMode::Content;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
  return context;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
