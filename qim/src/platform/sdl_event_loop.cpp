// The SDL adaptor: the UI thread's event loop and its windows.
//
// Sections: wait arithmetic, windows, the loop, event translation.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "base/log.h"
#include "base/utf8.h"
#include "platform/event_loop.h"
#include "platform/launcher_startup.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/sdl_api/x11_video.h"
#include "platform/sdl_keys.h"
#include "platform/vsync_source.h"
#include "platform/x11_display_loss.h"
#include "platform/x11_window_drag.h"

namespace qim::platform {

// --- Wait arithmetic ---------------------------------------------------------

int wait_timeout_ms(Instant now, Instant deadline) {
  if (deadline <= now) return 0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
  const long long ms = (ns + 999'999) / 1'000'000;
  return static_cast<int>(std::min<long long>(ms, 1'000'000'000));
}

namespace {

class SdlEventLoop;

// --- Input text --------------------------------------------------------------

// Far beyond any real pre-edit or commit; a runaway input method must not
// grow a text field's undo history without bound.
constexpr std::size_t kMaxInputText = 4096;

void cap_input_text(std::string& text) {
  if (text.size() <= kMaxInputText) return;
  text.resize(utf8::floor_char_boundary(text, kMaxInputText));
  static std::atomic<bool> warned{false};
  if (!warned.exchange(true)) {
    log::warn("qim::platform", "input method text longer than 4096 bytes was cut to its first 4096");
  }
}

ImePreedit make_preedit(std::string text, int start_char, int length_char) {
  cap_input_text(text);
  ImePreedit preedit{std::move(text), std::nullopt};
  if (!preedit.text.empty()) {
    // SDL counts characters; the runtime counts bytes.
    const std::size_t start = utf8::byte_offset_of_char(preedit.text, static_cast<std::size_t>(std::max(start_char, 0)));
    const std::size_t end = utf8::byte_offset_of_char(
        preedit.text, static_cast<std::size_t>(std::max(start_char, 0) + std::max(length_char, 0)));
    preedit.cursor = std::make_pair(start, end);
  }
  return preedit;
}

// --- Windows -----------------------------------------------------------------

// SDL copies the pixels into the window's own icon, so the surface only wraps
// the shared buffer for the call. A window without its icon is still usable.
void set_window_icon(SDL_Window* window, const WindowIcon& icon) {
  SDL_Surface* surface = sdl().CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.rgba.data()), static_cast<int>(icon.width), static_cast<int>(icon.height), 32,
      static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  sdl().SetWindowIcon(window, surface);
  sdl().FreeSurface(surface);
}

X11MoveResize direction_for(vantrel_app::ResizeEdge edge) {
  using vantrel_app::ResizeEdge;
  switch (edge) {
    case ResizeEdge::Left: return X11MoveResize::Left;
    case ResizeEdge::Right: return X11MoveResize::Right;
    case ResizeEdge::Top: return X11MoveResize::Top;
    case ResizeEdge::Bottom: return X11MoveResize::Bottom;
    case ResizeEdge::TopLeft: return X11MoveResize::TopLeft;
    case ResizeEdge::TopRight: return X11MoveResize::TopRight;
    case ResizeEdge::BottomLeft: return X11MoveResize::BottomLeft;
    case ResizeEdge::BottomRight: return X11MoveResize::BottomRight;
  }
  return X11MoveResize::Move;
}

class SdlWindow : public Window {
 public:
  explicit SdlWindow(SDL_Window* window)
      : m_window(window), m_id(sdl().GetWindowID(window)), m_x11_id(x11_track_window(window)) {}
  ~SdlWindow() override {
    for (SDL_Cursor* cursor : m_cursors) {
      if (cursor) sdl().FreeCursor(cursor);
    }
    sdl().DestroyWindow(m_window);
    x11_forget_window(m_x11_id);
  }

  std::uint64_t id() const override { return m_id; }
  PhysicalSize inner_size() const override {
    if (sdl().GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) return {0, 0};
    int w = 0, h = 0;
    sdl().GetWindowSizeInPixels(m_window, &w, &h);
    return {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))};
  }
  std::optional<std::array<std::int32_t, 2>> inner_position() const override {
    int x = 0, y = 0;
    sdl().GetWindowPosition(m_window, &x, &y);
    const double scale = scale_factor();
    return std::array<std::int32_t, 2>{static_cast<std::int32_t>(x * scale), static_cast<std::int32_t>(y * scale)};
  }
  double scale_factor() const override {
    int w = 0, h = 0, pw = 0, ph = 0;
    sdl().GetWindowSize(m_window, &w, &h);
    sdl().GetWindowSizeInPixels(m_window, &pw, &ph);
    return w > 0 && pw > 0 ? static_cast<double>(pw) / w : 1.0;
  }
  bool is_maximized() const override { return sdl().GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED; }
  bool is_visible() const override { return sdl().GetWindowFlags(m_window) & SDL_WINDOW_SHOWN; }
  void set_visible(bool visible) override { visible ? launcher_show_window(m_window) : sdl().HideWindow(m_window); }
  void set_icon(const std::shared_ptr<const WindowIcon>& icon) override {
    if (icon) set_window_icon(m_window, *icon);
  }
  void request_redraw() override { m_redraw_requested = true; }
  void set_ime_allowed(bool allowed) override { allowed ? sdl().StartTextInput() : sdl().StopTextInput(); }
  void set_ime_cursor_area(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h) override {
    const double scale = scale_factor();
    SDL_Rect rect{static_cast<int>(x / scale), static_cast<int>(y / scale), static_cast<int>(w / scale),
                  static_cast<int>(h / scale)};
    sdl().SetTextInputRect(&rect);
  }
  void minimize() override { sdl().MinimizeWindow(m_window); }
  void maximize() override { sdl().MaximizeWindow(m_window); }
  void restore() override {
    if (sdl().GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) sdl().RestoreWindow(m_window);
    if (sdl().GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) sdl().RestoreWindow(m_window);
  }
  void bring_forward() override {
    const Uint32 flags = sdl().GetWindowFlags(m_window);
    if (!(flags & SDL_WINDOW_SHOWN)) sdl().ShowWindow(m_window);
    if (flags & SDL_WINDOW_MINIMIZED) sdl().RestoreWindow(m_window);
    sdl().RaiseWindow(m_window);
  }
  void set_always_on_top(bool on_top) override { sdl().SetWindowAlwaysOnTop(m_window, on_top ? SDL_TRUE : SDL_FALSE); }
  void set_min_inner_size(std::uint32_t width, std::uint32_t height) override {
    sdl().SetWindowMinimumSize(m_window, static_cast<int>(width), static_cast<int>(height));
  }
  void reapply_inner_size() override {
    int w = 0, h = 0;
    sdl().GetWindowSize(m_window, &w, &h);
    sdl().SetWindowSize(m_window, w, h);
  }
  bool drag_move() override { return x11_begin_move_resize(m_window, X11MoveResize::Move); }
  bool drag_resize(vantrel_app::ResizeEdge edge) override {
    return x11_begin_move_resize(m_window, direction_for(edge));
  }
  void set_cursor(CursorIcon icon) override {
    static constexpr std::array<SDL_SystemCursor, 8> kSystem = {
        SDL_SYSTEM_CURSOR_ARROW,  SDL_SYSTEM_CURSOR_HAND,   SDL_SYSTEM_CURSOR_IBEAM,   SDL_SYSTEM_CURSOR_CROSSHAIR,
        SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENESW};
    const auto index = static_cast<std::size_t>(icon);
    if (index >= kSystem.size()) return;
    if (!m_cursors[index]) m_cursors[index] = sdl().CreateSystemCursor(kSystem[index]);
    if (m_cursors[index]) sdl().SetCursor(m_cursors[index]);
  }
  std::optional<std::uint32_t> refresh_rate_millihertz() const override {
    // The display's current mode: the window's fullscreen mode fails for
    // windows larger than the screen and says nothing about the desktop.
    const int display = sdl().GetWindowDisplayIndex(m_window);
    SDL_DisplayMode mode{};
    if (display < 0 || sdl().GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return std::nullopt;
    return static_cast<std::uint32_t>(mode.refresh_rate) * 1000u;
  }
  void* native_window() const override { return m_window; }

  bool take_redraw_request() { return std::exchange(m_redraw_requested, false); }
  bool redraw_requested() const { return m_redraw_requested; }
  // Pixels per SDL window unit, for mouse coordinates.
  double pixel_ratio() const { return scale_factor(); }
  unsigned long x11_id() const { return m_x11_id; }
  bool occluded = false;
  bool destroyed = false;

 private:
  SDL_Window* m_window;
  std::uint64_t m_id;
  unsigned long m_x11_id;
  bool m_redraw_requested = false;
  std::array<SDL_Cursor*, 8> m_cursors{};
};

// --- The loop ----------------------------------------------------------------

class SdlEventLoop : public EventLoop, public ActiveEventLoop {
 public:
  explicit SdlEventLoop(std::uint32_t wake_type)
      : m_wake_type(wake_type),
        m_channel(std::make_shared<vantrel_app::RuntimeEventChannel>([wake_type] {
          SDL_Event event{};
          event.type = wake_type;
          sdl().PushEvent(&event);  // thread-safe; a lost wake-up is made good by the next one
        })) {}
  ~SdlEventLoop() override {
    m_channel->close();
    sdl().Quit();
  }

  vantrel_app::RuntimeEventProxy create_proxy() override { return vantrel_app::RuntimeEventProxy(m_channel); }

  Result<void> run(ApplicationHandler& handler) override {
    m_handler = &handler;
    handler.resumed(*this);
    while (!m_exit) {
      // Only the events already queued: a handler that asks for more work
      // while handling one must not keep the loop from reaching its redraws.
      SDL_Event event;
      sdl().PumpEvents();
      int queued = sdl().PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      while (!m_exit && queued-- > 0 && sdl().PollEvent(&event)) dispatch(event);
      deliver_window_losses();
      deliver_runtime_events();
      deliver_redraws();
      if (m_exit) break;
      handler.about_to_wait(*this);
      if (m_exit) break;
      if (wait_for_event(event)) dispatch(event);
      deliver_window_losses();
    }
    m_handler = nullptr;
    return {};
  }

  Result<std::shared_ptr<Window>> create_window(const WindowAttributes& attributes) override {
    // No OpenGL flag: the GPU layer renders off screen and presents through the
    // window surface, which SDL would otherwise back with a GLX context of its own.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= attributes.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (!attributes.decorations) flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window = sdl().CreateWindow(attributes.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(1, static_cast<int>(std::lround(attributes.logical_width))),
                                          std::max(1, static_cast<int>(std::lround(attributes.logical_height))),
                                          flags);
    if (window == nullptr) return fail("failed to create application window", std::nullopt, sdl().GetError());
    if (attributes.icon) set_window_icon(window, *attributes.icon);
    auto created = std::make_shared<SdlWindow>(window);
    m_windows[created->id()] = created;
    if (auto rate = created->refresh_rate_millihertz()) set_display_refresh_millihertz(*rate);
    return std::shared_ptr<Window>(created);
  }

  void set_wait() override { m_deadline.reset(); }
  void set_wait_until(Instant deadline) override { m_deadline = deadline; }
  void exit() override { m_exit = true; }
  bool exiting() const override { return m_exit; }

  std::optional<MonitorInfo> primary_monitor() const override {
    SDL_Rect bounds{};
    if (sdl().GetDisplayBounds(0, &bounds) != 0) return std::nullopt;
    float hdpi = 0;
    const double scale = sdl().GetDisplayDPI(0, nullptr, &hdpi, nullptr) == 0 && hdpi > 0 ? hdpi / 96.0 : 1.0;
    return MonitorInfo{static_cast<std::uint32_t>(bounds.w), static_cast<std::uint32_t>(bounds.h), scale};
  }

  std::string clipboard_text() const override { return system_clipboard_text(); }

 private:
  std::shared_ptr<SdlWindow> window_for(Uint32 id) {
    auto it = m_windows.find(id);
    if (it == m_windows.end()) return nullptr;
    auto window = it->second.lock();
    if (!window) m_windows.erase(it);
    return window;
  }

  bool any_redraw_requested() {
    for (auto it = m_windows.begin(); it != m_windows.end();) {
      auto window = it->second.lock();
      if (!window) {
        it = m_windows.erase(it);
        continue;
      }
      if (window->redraw_requested()) return true;
      ++it;
    }
    return false;
  }

  // Waits as the handler asked; a pending redraw means no wait at all. A
  // deadline wait is rounded up to whole milliseconds and re-checked, so the
  // loop never wakes before the deadline.
  bool wait_for_event(SDL_Event& event) {
    if (any_redraw_requested()) return sdl().PollEvent(&event) == 1;
    if (!m_deadline) return sdl().WaitEvent(&event) == 1;
    for (;;) {
      const Instant now = std::chrono::steady_clock::now();
      if (now >= *m_deadline) return sdl().PollEvent(&event) == 1;
      if (sdl().WaitEventTimeout(&event, wait_timeout_ms(now, *m_deadline)) == 1) return true;
    }
  }

  // Delivers what was queued when the drain began; events posted meanwhile
  // (a frame request made while handling a wake) wait for the next round, so
  // window input is never starved.
  void deliver_runtime_events() {
    std::deque<vantrel_app::RuntimeEvent> events = m_channel->drain();
    for (auto& event : events) {
      if (m_exit) return;
      m_handler->user_event(*this, std::move(event));
    }
  }

  void deliver_redraws() {
    std::vector<std::shared_ptr<SdlWindow>> due;
    for (auto& [id, weak] : m_windows) {
      if (auto window = weak.lock(); window && window->take_redraw_request()) due.push_back(window);
    }
    for (auto& window : due) {
      if (m_exit) return;
      m_handler->window_event(*this, window->id(), RedrawRequested{});
    }
  }

  void send(const std::shared_ptr<SdlWindow>& window, const WindowEvent& event) {
    if (window && !m_exit) m_handler->window_event(*this, window->id(), event);
  }

  void update_modifiers(const std::shared_ptr<SdlWindow>& window, std::uint16_t keymod) {
    const std::uint32_t mask = modifier_mask_from_sdl(keymod);
    if (mask == m_modifiers) return;
    m_modifiers = mask;
    send(window, ModifiersChanged{mask});
  }

  // SDL reports the text a key types as a separate event right after the key.
  // It belongs to the key press only when it is that key's own character
  // (Space's " " must not reach a text field a second time as typed text); an
  // input method's commit that happens to follow a key stays text of its own.
  std::string take_paired_text(std::int32_t keycode) {
    SDL_Event next;
    if (sdl().PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) return {};
    if (next.type != SDL_TEXTINPUT || !key_types_text(keycode, next.text.text)) return {};
    sdl().PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return next.text.text;
  }

  // SDL cuts a long commit into pieces of at most 31 bytes, each its own
  // event; the pieces queued back to back are one commit again (and a commit
  // past the cap loses its whole tail, not just the middle).
  std::string take_text_run(const SDL_TextInputEvent& first) {
    std::string text = first.text;
    SDL_Event next;
    while (sdl().PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_TEXTINPUT && next.text.windowID == first.windowID) {
      sdl().PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      if (text.size() <= kMaxInputText) text += next.text.text;
    }
    cap_input_text(text);
    return text;
  }

  void deliver_window_losses() {
    if (!x11_take_window_lost()) return;
    for (auto& [id, weak] : m_windows) {
      auto window = weak.lock();
      if (!window || window->destroyed || !x11_window_gone(window->x11_id())) continue;
      window->destroyed = true;
      send(window, Destroyed{});
    }
  }

  void dispatch(const SDL_Event& event) {
    if (event.type == m_wake_type) {
      deliver_runtime_events();
      return;
    }
    switch (event.type) {
      case SDL_QUIT:
        m_exit = true;
        return;
      case SDL_WINDOWEVENT:
        dispatch_window_event(event.window);
        return;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        auto window = window_for(event.key.windowID);
        update_modifiers(window, event.key.keysym.mod);
        KeyboardInput input;
        input.key = logical_key_from_sdl(event.key.keysym.sym);
        input.pressed = event.type == SDL_KEYDOWN;
        input.repeat = event.key.repeat != 0;
        if (input.pressed) input.text = take_paired_text(event.key.keysym.sym);
        send(window, input);
        return;
      }
      case SDL_TEXTINPUT:
        // Text without a key press of its own: an input method's commit.
        send(window_for(event.text.windowID), ImeCommit{take_text_run(event.text)});
        return;
      case SDL_TEXTEDITING:
        send(window_for(event.edit.windowID), make_preedit(event.edit.text, event.edit.start, event.edit.length));
        return;
      case SDL_TEXTEDITING_EXT: {
        // Pre-edit text too long for the fixed event; SDL hands over a copy.
        std::string text = event.editExt.text ? event.editExt.text : "";
        sdl().free(event.editExt.text);
        send(window_for(event.editExt.windowID), make_preedit(std::move(text), event.editExt.start,
                                                              event.editExt.length));
        return;
      }
      case SDL_SYSWMEVENT:
        x11_note_event(event.syswm.msg);
        return;
      case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        auto window = window_for(event.motion.windowID);
        if (!window) return;
        const double ratio = window->pixel_ratio();
        send(window, CursorMoved{event.motion.x * ratio, event.motion.y * ratio, event.motion.state != 0});
        return;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return;
        MouseButton button = MouseButton::Other;
        switch (event.button.button) {
          case SDL_BUTTON_LEFT: button = MouseButton::Left; break;
          case SDL_BUTTON_RIGHT: button = MouseButton::Right; break;
          case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; break;
          case SDL_BUTTON_X1: button = MouseButton::Back; break;
          case SDL_BUTTON_X2: button = MouseButton::Forward; break;
          default: break;
        }
        send(window_for(event.button.windowID), MouseInput{button, event.type == SDL_MOUSEBUTTONDOWN});
        return;
      }
      case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
        const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
        // SDL gives every wheel in notches; they are handled as lines.
        send(window_for(event.wheel.windowID),
             MouseWheel{true, event.wheel.preciseX * flip, event.wheel.preciseY * flip});
        return;
      }
      case SDL_DROPFILE: {
        // SDL hands over its copy of the path, already taken out of its URI.
        std::string path = event.drop.file ? event.drop.file : "";
        sdl().free(event.drop.file);
        if (!path.empty()) send(window_for(event.drop.windowID), FileDropped{std::move(path)});
        return;
      }
      case SDL_DROPTEXT:
        // Dropped text is not taken; SDL's copy is freed all the same.
        sdl().free(event.drop.file);
        return;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        auto window = window_for(event.tfinger.windowID);
        if (!window) return;
        const PhysicalSize size = window->inner_size();
        const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Started
                                 : event.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
        send(window, Touch{phase, static_cast<std::uint64_t>(event.tfinger.fingerId),
                           event.tfinger.x * size.width, event.tfinger.y * size.height});
        return;
      }
      default:
        return;
    }
  }

  void set_occluded(const std::shared_ptr<SdlWindow>& window, bool occluded) {
    if (window->occluded == occluded) return;
    window->occluded = occluded;
    send(window, Occluded{occluded});
  }

  void dispatch_window_event(const SDL_WindowEvent& event) {
    auto window = window_for(event.windowID);
    if (!window) return;
    switch (event.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        const PhysicalSize size = window->inner_size();
        send(window, Resized{size.width, size.height});
        return;
      }
      case SDL_WINDOWEVENT_CLOSE:
        send(window, CloseRequested{});
        return;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        send(window, Focused{true});
        return;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        send(window, Focused{false});
        return;
      // Occlusion is approximated by minimised or hidden.
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        set_occluded(window, true);
        return;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        // The application mirrors the maximised state in its own frame.
        set_occluded(window, false);
        window->request_redraw();
        return;
      case SDL_WINDOWEVENT_SHOWN:
        set_occluded(window, false);
        return;
      case SDL_WINDOWEVENT_EXPOSED:
        window->request_redraw();
        return;
      case SDL_WINDOWEVENT_LEAVE:
        send(window, CursorLeft{});
        return;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        if (auto rate = window->refresh_rate_millihertz()) set_display_refresh_millihertz(*rate);
        return;
      default:
        return;
    }
  }

  std::uint32_t m_wake_type;
  std::shared_ptr<vantrel_app::RuntimeEventChannel> m_channel;
  ApplicationHandler* m_handler = nullptr;
  std::map<std::uint64_t, std::weak_ptr<SdlWindow>> m_windows;
  std::optional<Instant> m_deadline;
  std::uint32_t m_modifiers = 0;
  bool m_exit = false;
};

}  // namespace

std::string system_clipboard_text() {
  const SdlApi* api = sdl_api();
  if (!api) return {};
  char* text = api->GetClipboardText();
  std::string out = text ? text : "";
  api->free(text);
  return out;
}

Result<std::unique_ptr<EventLoop>> create_sdl_event_loop() {
  std::string unavailable;
  if (!sdl_api(&unavailable)) return fail("failed to create event loop", std::nullopt, unavailable);
  // Touch and mouse stay separate: the runtime has its own touch gestures and
  // would otherwise see every touch twice.
  x11_enable_threads();
  x11_watch_display_loss();
  sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  sdl().SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  sdl().SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  sdl().SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // A click on a window in the background acts as well as raising it, as
  // everywhere on the desktop: SDL would drop a press that came with the focus.
  sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Pre-edit text of any length arrives whole instead of cut at 31 bytes.
  sdl().SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // Window surfaces stay plain memory: the GPU layer owns all GL contexts.
  sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (start_x11_video(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail("failed to create event loop", std::nullopt, sdl().GetError());
  }
  x11_watch_window_events();
  // SDL starts with text input on; the runtime turns it on only for widgets that take text.
  sdl().StopTextInput();
  const Uint32 wake_type = sdl().RegisterEvents(1);
  if (wake_type == static_cast<Uint32>(-1)) {
    sdl().Quit();
    return fail("failed to create event loop", std::nullopt, "no user event type left");
  }
  return std::unique_ptr<EventLoop>(std::make_unique<SdlEventLoop>(wake_type));
}

}  // namespace qim::platform
