/*
 * Sends an error text to the override if one is set, to standard error when there is no display or
 * it was marked lost, and otherwise to SDL's message box, with standard error again if that fails.
 * Callers may be on any thread, so a mutex guards the override and the lost flag is atomic.
 */
#include "platform/message_box.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sdl_api/sdl_api.h"

namespace qim::platform {
namespace {

std::mutex g_override_mutex;
// Shared so that a call under way keeps its function alive while another thread replaces it.
std::shared_ptr<const ErrorBoxFunction> g_override;
std::atomic<bool> g_display_lost{false};

bool has_display() {
  // A variable that is set but empty counts as no display.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void write_to_stderr(std::string_view title, std::string_view text) {
  // A string_view need not end in a zero byte, so the lengths are passed as precisions.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace

void mark_display_lost() { g_display_lost.store(true); }

void set_error_box_override(ErrorBoxFunction box) {
  auto next = box ? std::make_shared<const ErrorBoxFunction>(std::move(box)) : nullptr;
  std::lock_guard lock(g_override_mutex);
  g_override = std::move(next);
}

void show_error_box(std::string_view title, std::string_view text) {
  // Copied under the lock and called outside it, so the override may itself call these functions
  // without deadlock.
  std::shared_ptr<const ErrorBoxFunction> box;
  {
    std::lock_guard lock(g_override_mutex);
    box = g_override;
  }
  if (box) {
    (*box)(title, text);
    return;
  }
  if (!has_display() || g_display_lost.load()) {
    write_to_stderr(title, text);
    return;
  }
  const std::string title_text(title);
  const std::string body(text);
  // Without SDL the error still reaches the person who started the program.
  const SdlApi* api = sdl_api();
  if (!api || api->ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title_text.c_str(), body.c_str(), nullptr) != 0) {
    write_to_stderr(title, text);
  }
}

}  // namespace qim::platform
