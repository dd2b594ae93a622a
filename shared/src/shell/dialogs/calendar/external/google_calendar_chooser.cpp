/*
 * Lets the user pick one calendar of a connected account and adds it to the local store. The
 * chooser's body builds a row per candidate; a tap closes the dialog, opens the store and launches
 * a task in the shared slot. That task lists the calendar's events over a window of months, writes
 * the calendar row and then replaces the stored window. Failures before the launch are shown at
 * once, while the task's own outcome stays in the slot until the per-frame step takes it.
 */
#include "shell/dialogs/calendar/external/google_calendar_chooser.h"

#include "base/unicode_space.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/sync/window_replacement.h"
#include "languages/ui_text.h"
#include "shell/dialogs/calendar/external/notice_dialog.h"
#include "shell/drawers/calendar_drawer_rows.h"
#include "texts/text_ids.h"
#include "ui_common/drawer_icon.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::shell::dialogs::calendar::external {
namespace {

namespace ec = external_calendars;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using vw::WidgetId;
using namespace std::chrono;

constexpr float kRowHeight = 44.0f;
constexpr float kSwatch = 18.0f;

// Builds a throwaway drawer row so that the colour comes from the drawer's own rule for external
// calendars. Radii of half the side, 9 of 18, make the card a circle.
std::unique_ptr<vw::VantrelWidget> swatch(const std::string& color_hex) {
  shell::drawers::CalendarDrawerRow row;
  row.kind = shell::drawers::CalendarDrawerRowKind::ExternalCalendar;
  row.colour = color_hex;
  auto card = std::make_unique<vw::vantrel_card::VantrelCard>();
  const auto fill = shell::drawers::calendar_swatch_colour(row);
  card->decoration.fill = qim::vantrel_theme::Rgba{fill[0], fill[1], fill[2], fill[3]};
  card->radii = {kSwatch / 2, kSwatch / 2, kSwatch / 2, kSwatch / 2};
  return card;
}

// Runs on the tap. The chooser closes first, so a notice about a store that did not open or a task
// that was refused does not appear over a dialog that is already used up.
void add_google_calendar_start(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, dlg::OverlayId dialog,
                               const GoogleAddCells& cells, AddGoogleCalendarRequest request) {
  qim::vantrel_overlay::runtime::overlay_close(overlay, dialog);
  auto store = ec::ExternalCalendarStore::open(*cells.stores);
  if (!store) {
    open_notice_dialog(overlay, languages::ui_text(texts::calendar_import::google_calendar), store.error().message);
    return;
  }
  // The task owns its request and a copy of the store handle, because the dialog body that
  // produced them may be gone before it ends. A launch is refused while an earlier add still
  // occupies the slot.
  auto started =
      client_task::launch_task(cells.slot, languages::ui_text(texts::program::adding_google_calendar),
                               [request = std::move(request), store = *store]() -> client_task::TaskResult<bool> {
                                 // This is the UTC date, which near midnight can differ from the
                                 // user's; it matters only through its month.
                                 const ec::Date today{floor<days>(system_clock::now())};
                                 auto added = add_google_calendar_task(request, store, today);
                                 // The slot carries failures as plain text, so only the message of
                                 // the error goes on.
                                 if (!added) return tl::unexpected(added.error().message);
                                 return true;
                               });
  if (!started)
    open_notice_dialog(overlay, languages::ui_text(texts::calendar_import::google_calendar), started.error().message);
}

// Keeps the candidates and the account's credentials for as long as the dialog content lives; each
// button then gets its own copy of what the add needs.
class ChooserBody final : public dlg::DialogBodyBuilder {
 public:
  ChooserBody(GoogleAddCells cells, std::vector<GoogleCalendarCandidate> candidates, std::string account,
              std::string owner_key)
      : m_cells(std::move(cells)), m_candidates(std::move(candidates)), m_account(std::move(account)),
        m_owner_key(std::move(owner_key)) {}

  dlg::DialogBodyHook build(dlg::OverlayHandle& handle, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    vw::vantrel_flex::FlexLayout column_layout;
    column_layout.spacing = 4;
    column_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // The column is the content host itself, so it has the body's bounds
    // and taps reach the rows inside it.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vw::vantrel_flex::VantrelColumn>(column_layout));
    const WidgetId column = ctx.content_host;
    *ctx.main_widget = column;
    const auto* icon = qim::vantrel_icon::icon_catalog_find("googlecalendar");
    for (const auto& candidate : m_candidates) {
      vw::vantrel_flex::FlexLayout row_layout;
      row_layout.spacing = 10;
      row_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Centre;
      vc::LayoutProps row_props;
      row_props.min_height = row_props.max_height = kRowHeight;
      const WidgetId row = vc::controller_insert_child(
          c, column, vw::Rect{}, row_props, std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout));
      vc::LayoutProps swatch_props;
      swatch_props.min_width = swatch_props.max_width = swatch_props.min_height = swatch_props.max_height = kSwatch;
      vc::controller_insert_child(c, row, vw::Rect{}, swatch_props, swatch(candidate.color_hex));
      auto button = std::make_unique<vw::vantrel_button::VantrelButton>(
          vw::vantrel_button::VantrelButton::bordered(candidate.name));
      button->icon = icon;
      button->icon_size = {20, 20};
      // Positional initialisation: the order must follow the fields of AddGoogleCalendarRequest,
      // where several neighbours are strings and a swap would still compile.
      AddGoogleCalendarRequest request{m_account,         m_owner_key,         candidate.remote_id,
                                       candidate.name,    candidate.color_hex, candidate.writable};
      // The flag sits behind a shared pointer so that copies of the handler see the same value. A
      // second tap on this button before the dialog is gone returns without launching another add.
      auto used = std::make_shared<bool>(false);
      button->on_tap = [overlay = handle, dialog = ctx.overlay_id, cells = m_cells, request, used](const vw::Rect&) {
        if (std::exchange(*used, true)) return;
        add_google_calendar_start(overlay, dialog, cells, request);
      };
      vc::LayoutProps button_props;
      // 40 high in a row of 44; the row centres it, which leaves 2 above and below.
      button_props.min_height = button_props.max_height = kRowHeight - 4;
      button_props.flex = 1;  // the rest of the row after the swatch: without it the button has no width
      // Only the buttons join the navigation list, in the order of the candidates; swatches and
      // rows are not stops.
      ctx.navigation.push_back(vc::controller_insert_child(c, row, vw::Rect{}, button_props, std::move(button)));
    }
    return {};
  }

 private:
  GoogleAddCells m_cells;
  std::vector<GoogleCalendarCandidate> m_candidates;
  std::string m_account;
  std::string m_owner_key;
};

}  // namespace

// Works on whole months, so the day of `today` does not matter. For 2025-01-15 the first month is
// 2025-01, the start 2024-11-01 and the end 2025-04-01, which spans November to March.
AddWindow add_google_calendar_window(const ec::Date& today) {
  const year_month first{today.year(), today.month()};
  const year_month start = first - months(2);
  const year_month end = first + months(3);
  const ec::Date first_day = first / 1;
  // Month arithmetic can leave the range of years the calendar types accept. The start then falls
  // back to the first of this month, and the end to 93 days after it, which covers any three
  // months in a row, as these have at most 92 days.
  return AddWindow{start.ok() ? ec::Date{start / 1} : first_day,
                   end.ok() ? ec::Date{end / 1} : ec::Date{sys_days{first_day} + days(93)}};
}

// The listing comes before any write, so a failed request leaves the store as it was. The calendar
// row is written next and its events last, under the same local id.
qim::Result<void> add_google_calendar_task(const AddGoogleCalendarRequest& request, const ec::ExternalCalendarStore& store,
                                           const ec::Date& today) {
  const AddWindow window = add_google_calendar_window(today);
  const ec::UtcTime start = ec::date_midnight_utc(window.start);
  const ec::UtcTime end = ec::date_midnight_utc(window.end);
  auto events = external_calendars::google::google_list_events({request.account, request.owner_key}, request.remote_id,
                                                               start, end);
  if (!events) return tl::unexpected(events.error());
  // The id is derived from kind, account and remote id, so adding the same calendar again yields
  // the same id and takes the conflict branch of the insert below.
  const std::string id = ec::external_local_id(ec::ExternalKind::Google, "calendar", request.account, request.remote_id);
  // Checked before the first write: a name of spaces alone, for instance, trims to empty and is
  // refused.
  if (!ec::is_external_id(id) || request.remote_id.empty() || qim::trim_unicode_space(request.name).empty()) {
    return qim::fail("External calendar has invalid identity or name");
  }
  {
    // The scope ends the use of the connection and its statement before replace_external_window
    // works on the same store.
    auto db = store.connection();
    auto statement = db->prepare(
        "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable)\n"
        "    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)\n"
        "    ON CONFLICT(id) DO UPDATE SET\n"
        "    name=excluded.name, color_hex=excluded.color_hex, writable=excluded.writable");
    if (!statement) return tl::unexpected(statement.error());
    const std::string texts[] = {id, "google", request.account, request.remote_id, request.name, request.color_hex};
    // Parameters count from 1: texts[0] goes to ?1 and texts[5] to ?6, which leaves ?7 for the
    // write flag.
    for (int i = 0; i < 6; ++i) {
      if (auto r = statement->bind_text(i + 1, texts[i]); !r) return r;
    }
    if (auto r = statement->bind_int64(7, request.writable ? 1 : 0); !r) return r;
    if (auto r = statement->step(); !r) return tl::unexpected(r.error());
    // Reached only after the row was written, so a failed insert announces no change.
    store.raise_change_generation();
  }
  // The dates and the UTC instants must describe the same window, and it must be the one that was
  // listed: `start` and `end` were computed from `window` above and also bounded the request.
  ec::WindowReplacement replacement;
  replacement.calendar_ids = {id};
  replacement.window_start = window.start;
  replacement.window_end = window.end;
  replacement.start_utc = start;
  replacement.end_utc = end;
  replacement.events = std::move(*events);
  auto replaced = ec::replace_external_window(store, replacement);
  if (!replaced) return tl::unexpected(replaced.error());
  return {};
}

void open_google_calendar_chooser(const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const GoogleAddCells& cells,
                                  std::vector<GoogleCalendarCandidate> candidates, std::string account,
                                  std::string owner_key) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::additional::choose_a_google_calendar);
  content.has_title = true;
  // The body is shared with the dialog and owns the candidates, so the caller's vectors and
  // strings need not outlive this call.
  content.body = std::make_shared<ChooserBody>(cells, std::move(candidates), std::move(account), std::move(owner_key));
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  content.has_buttons = true;
  content.explicit_size = std::array<float, 2>{460, 420};
  content.message_min_height = 280;
  content.size_mode = qim::vantrel_overlay::dialog::DialogSizeMode::Content;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::calendar::external
