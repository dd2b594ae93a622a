#pragma once
// Window events as the application handler receives them, independent of
// the windowing library underneath.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace qim::platform {

/// Keys the runtime treats by name; everything else arrives as its character.
enum class NamedKey : std::uint8_t {
  Backspace, Delete, Enter, Space, Escape, ArrowLeft, ArrowRight, ArrowUp, ArrowDown,
  Home, End, Tab, F12, Other, PageUp, PageDown,
};

enum class KeyKind : std::uint8_t { Named, Character, Unidentified, Dead };

struct LogicalKey {
  KeyKind kind = KeyKind::Unidentified;
  NamedKey named = NamedKey::Other;  // for KeyKind::Named
  std::string character;             // for KeyKind::Character (UTF-8)
};

/// Modifier bits as the runtime keeps them.
inline constexpr std::uint32_t kShiftMask = 0x4;
inline constexpr std::uint32_t kControlMask = 0x20;

struct KeyboardInput {
  LogicalKey key;
  std::string text;  // the text the key produces; empty when none
  bool pressed = true;
  bool repeat = false;
};
struct ModifiersChanged { std::uint32_t mask = 0; };
/// Cursor range in bytes of `text`.
struct ImePreedit { std::string text; std::optional<std::pair<std::size_t, std::size_t>> cursor; };
struct ImeCommit { std::string text; };
/// Physical pixels from the client's top left; `buttons_held` when any mouse button is down.
struct CursorMoved { double x = 0, y = 0; bool buttons_held = false; };
struct CursorLeft {};
enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
struct MouseInput { MouseButton button = MouseButton::Left; bool pressed = true; };
/// Lines for mouse wheels, pixels for trackpads; positive y turns away from the user.
struct MouseWheel { bool lines = true; double dx = 0, dy = 0; };
enum class TouchPhase : std::uint8_t { Started, Moved, Ended, Cancelled };
struct Touch { TouchPhase phase = TouchPhase::Started; std::uint64_t finger = 0; double x = 0, y = 0; };
struct Resized { std::uint32_t width = 0, height = 0; };
struct CloseRequested {};
/// Another program destroyed the window; it cannot be drawn to again.
struct Destroyed {};
struct Focused { bool focused = true; };
struct Occluded { bool occluded = false; };
struct RedrawRequested {};
struct ScaleFactorChanged { double scale = 1.0; };
/// A file the user dropped on the window (one event per file), by its local path.
struct FileDropped { std::string path; };

using WindowEvent = std::variant<KeyboardInput, ModifiersChanged, ImePreedit, ImeCommit, CursorMoved, CursorLeft,
                                 MouseInput, MouseWheel, Touch, Resized, CloseRequested, Destroyed, Focused, Occluded,
                                 RedrawRequested, ScaleFactorChanged, FileDropped>;

}  // namespace qim::platform
