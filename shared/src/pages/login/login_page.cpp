/*
 * Builds the login form and keeps it in step with the signed-in session, and starts the password
 * sign-in. Widget callbacks write what is typed into the shared cells under form_mutex;
 * login_submit copies it from there, hands it to a background task and leaves the outcome in the
 * task slot. login_submit has no access to the widgets, so it sets password_wiped and the next
 * login_page_sync empties the field. The sync also copies a new session's e-mail into the form and
 * shows the session's notice.
 */
#include "pages/login/login_page.h"

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/session_view.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdCore/session_notice.h"
#include "pages/sign_in_dialogs/sign_in_task.h"
#include "texts/text_ids.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "animated_logo/animated_logo.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::login {
namespace {

namespace kc = core::kd_core;
namespace vc = qim::vantrel_controller;
namespace sd = sign_in_dialogs;
namespace flex = qim::vantrel_widgets::vantrel_flex;
using languages::ui_text;

using sd::wipe_secret;
using qim_app_shared::animated_logo::AnimatedLogo;

constexpr float kLogoSide = 168.0f;

}  // namespace

// Children are inserted in the order they appear down the column, between two flexible spacers.
// The callbacks hold the shared cells, so these stay alive as long as the widgets do.
LoginViews build_login_views(VantrelController& c, const Rect& window, const LoginCellsRef& cells) {
  LoginViews v;
  v.parts = qim::vantrel_templates::template_mount(c, window, sd::sign_in_form_template());
  const WidgetId col = v.parts.content;
  sd::add_flex_spacer(c, col);
  vc::LayoutProps logo;
  logo.min_height = logo.max_height = kLogoSide;
  v.logo = vc::controller_insert_child(c, col, {}, logo, std::make_unique<AnimatedLogo>());
  sd::add_text(c, col, "tavik.cal", 24.0f, 30.0f);
  sd::add_fixed_spacer(c, col, 12.0f);
  // The notice's line keeps its room while no notice shows: a notice that
  // comes with a failed sign-in must not move the form under the pointer.
  vc::LayoutProps line;
  line.min_height = 20.0f;
  const WidgetId status_line = vc::controller_insert_child(
      c, col, {}, line,
      std::make_unique<flex::VantrelColumn>(
          flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}));
  v.status = sd::add_text(c, status_line, "", 14.0f, 20.0f);
  v.email = sd::add_input(
      c, col, ui_text(texts::sign_in::e_mail), "",
      [cells](const std::string& text) {
        std::lock_guard lock(cells->form_mutex);
        cells->email = text;
      },
      false, kEmailFilter);
  v.password = sd::add_input(
      c, col, ui_text(texts::sign_in::password), "",
      [cells](const std::string& text) {
        std::lock_guard lock(cells->form_mutex);
        cells->password = text;
        // Typing after a submit cancels the pending wipe; otherwise the next sync would empty what
        // was just typed.
        cells->password_wiped = false;
      },
      true);
  // The handler is looked up when the link is pressed, so a feature may install it after the form
  // is built. With none installed the press does nothing.
  v.forgot = sd::add_link(c, col, ui_text(texts::sign_in::forgot_password), [cells] {
    if (cells->forgot_password) cells->forgot_password();
  });
  v.sign_in = sd::add_button(c, col, ui_text(texts::sign_in::sign_in), [cells] { login_submit(cells); });
  sd::submit_on_enter(c, {v.email, v.password}, v.sign_in);
  v.google = sd::add_button(c, col, ui_text(texts::sign_in::sign_in_with_google), [cells] {
    if (cells->google_sign_in) cells->google_sign_in();
  });
  // The local session is signed out before the page changes. The inner block releases the client
  // state lock before the host's callback runs, so that callback may take the lock itself.
  v.create = sd::add_button(c, col, ui_text(texts::sign_in::create_account), [cells] {
    {
      auto guard = kc::client_state_lock();
      kc::client_sign_out_local(guard.session());
    }
    if (cells->go_to_create_account) cells->go_to_create_account();
  });
  sd::add_flex_spacer(c, col);
  return v;
}

void login_page_sync(VantrelController& c, const LoginViews& v, LoginCells& cells, const Rect& page) {
  // The logo's introduction starts the first time the page shows and never
  // again, once the window's first frame is up: its first tick rasterises the
  // logo's glyph atlas, which would hold that frame back. Until then it shows
  // its still brand mark.
  if (auto* logo = vc::controller_widget_as<AnimatedLogo>(c, v.logo);
      logo && qim::vantrel_app::main_window_first_frame_shown() && logo->clock_start(std::chrono::steady_clock::now()))
    vc::controller_invalidate(c, v.logo);
  const kc::SessionView view = kc::signed_in_session_view();
  // A session without an e-mail leaves the typed text alone.
  if (!view.email.empty()) {
    std::lock_guard origin(cells.origin_mutex);
    const std::pair<std::uint64_t, std::string> now{view.generation, view.email};
    if (cells.origin != now) {
      {
        std::lock_guard form(cells.form_mutex);
        cells.email = view.email;
        wipe_secret(cells.password);
      }
      sd::sync_input(c, v.email, view.email);
      sd::sync_input(c, v.password, "");
      cells.origin = now;
    }
  }
  {
    std::lock_guard form(cells.form_mutex);
    // Carries out the wipe that login_submit asked for, once: the flag is cleared so that later
    // frames leave the field alone.
    if (cells.password_wiped) {
      sd::sync_input(c, v.password, "");
      cells.password_wiped = false;
    }
  }
  // Only the text inside the fixed-height line is hidden, so the line still takes up its 20 px.
  vc::controller_set_visible(c, v.status, !view.notice.empty());
  sd::sync_text(c, v.status, kc::session_notice_text(view.notice));
  qim::vantrel_templates::template_arrange(v.parts, c, page);
}

// Empty fields are not checked here; the sign-in task reports them like any other failure.
void login_submit(const LoginCellsRef& cells) {
  std::string email;
  std::string password;
  {
    std::lock_guard lock(cells->form_mutex);
    email = cells->email;
    password = cells->password;
  }
  const std::string status = ui_text(texts::sign_in::signing_in);
  // The slot refuses a start with an error, for instance one to show while it cannot take another
  // sign-in. Only the local copy of the password is wiped then, so the form keeps what was typed
  // for another try.
  auto generation = cells->slot->start(status);
  if (!generation) {
    wipe_secret(password);
    sd::sign_in_message_dialog_show(cells->overlay, ui_text(texts::sign_in::login_failed), generation.error().message);
    return;
  }
  // Once handed to the task, the password leaves the form.
  {
    std::lock_guard lock(cells->form_mutex);
    wipe_secret(cells->password);
    cells->password_wiped = true;
  }
  // The task holds the slot and its own copies, not the cells. It is mutable so that it can wipe
  // its password after the call, and the generation ties the outcome to this start.
  core::kd_sockets::spawn_task([slot = cells->slot, generation = *generation, email = std::move(email),
                                password = std::move(password)]() mutable {
    auto outcome = kc::native_auth::password_sign_in(email, password, false);
    wipe_secret(password);
    sd::finish_task(*slot, generation, std::move(outcome));
  });
  sd::show_progress_dialog(*cells->progress, cells->overlay, status);
}

}  // namespace qim_app_shared::pages::login
