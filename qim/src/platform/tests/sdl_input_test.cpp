// Keyboard, input-method and file-drop events through the real SDL adaptor under the
// test display: events are queued as the windowing layer queues them and the
// loop's translation is read back as the handler receives it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "platform/event_loop.h"
#include "platform/sdl_api/sdl_api.h"

namespace qim::platform {
namespace {

// Flattens an event to one line so that a case can list what it expects as plain strings. A key
// shows its name or character and then its text in brackets: "key a [A]" for a shifted letter,
// "key a []" when no text came with it.
std::string describe(const WindowEvent& event) {
  if (const auto* key = std::get_if<KeyboardInput>(&event)) {
    std::string name = key->key.kind == KeyKind::Named ? "named" + std::to_string(int(key->key.named))
                                                       : key->key.character;
    return "key " + name + " [" + key->text + "]";
  }
  if (const auto* commit = std::get_if<ImeCommit>(&event)) return "commit [" + commit->text + "]";
  if (const auto* dropped = std::get_if<FileDropped>(&event)) return "drop [" + dropped->path + "]";
  if (const auto* preedit = std::get_if<ImePreedit>(&event)) {
    std::string out = "preedit [" + preedit->text + "]";
    if (preedit->cursor) out += " " + std::to_string(preedit->cursor->first) + ".." + std::to_string(preedit->cursor->second);
    return out;
  }
  // An event of another type still leaves an entry, so it makes the case's comparison fail.
  return "other";
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Queues the events of one case once the window exists, records what the
// loop hands on, and ends the loop when the queue has been handled.
class InputRecorder : public ApplicationHandler {
 public:
  // The queueing function takes the window's id, since each event must name its window and the id
  // is known only once resumed has created it.
  explicit InputRecorder(std::function<void(Uint32 window)> queue) : m_queue(std::move(queue)) {}
  void resumed(ActiveEventLoop& loop) override {
    auto created = loop.create_window({.title = "input test", .visible = false, .logical_width = 200, .logical_height = 100});
    ASSERT_TRUE(created);
    window = *created;
    m_queue(static_cast<Uint32>(window->id()));
  }
  void suspended(ActiveEventLoop&) override {}
  void window_event(ActiveEventLoop&, std::uint64_t, const WindowEvent& event) override {
    // Modifier reports are dropped so that the cases need to list only keys, text and drops.
    if (std::holds_alternative<ModifiersChanged>(event)) return;
    seen.push_back(describe(event));
  }
  void user_event(ActiveEventLoop&, vantrel_app::RuntimeEvent) override {}
  void about_to_wait(ActiveEventLoop& loop) override { loop.exit(); }

  std::shared_ptr<Window> window;
  std::vector<std::string> seen;

 private:
  std::function<void(Uint32)> m_queue;
};

// One queued event of a case.
struct Queued {
  // Key events use key, the other kinds use text, and start and length count for Editing only. The
  // cases fill the members by position, so their order matters.
  enum Kind { Key, Text, Editing, Drop } kind;
  SDL_Keycode key = 0;
  std::string text;
  int start = 0, length = 0;
};

void queue(Uint32 window, const Queued& q) {
  SDL_Event event{};
  switch (q.kind) {
    case Queued::Key:
      event.type = SDL_KEYDOWN;
      event.key.windowID = window;
      event.key.state = SDL_PRESSED;
      event.key.keysym.sym = q.key;
      sdl().PushEvent(&event);
      return;
    case Queued::Text: {
      // As the windowing layer does: pieces of at most 31 bytes on character boundaries.
      std::size_t at = 0;
      while (at < q.text.size()) {
        // One byte of the buffer stays free for the terminator, which the zeroed event supplies.
        // The 200 bytes of long_commit go out as six pieces of 31 and one of 14.
        const std::size_t end = utf8::floor_char_boundary(q.text, at + sizeof(event.text.text) - 1);
        SDL_Event piece{};
        piece.type = SDL_TEXTINPUT;
        piece.text.windowID = window;
        std::memcpy(piece.text.text, q.text.data() + at, end - at);
        sdl().PushEvent(&piece);
        at = end;
      }
      return;
    }
    case Queued::Editing:
      event.type = SDL_TEXTEDITING_EXT;
      event.editExt.windowID = window;
      // The receiver of this event frees its text with SDL's allocator, so the copy must come from
      // there too; the same holds for the dropped file's path.
      event.editExt.text = sdl().strdup(q.text.c_str());
      // SDL counts start and length in characters, while the handler gets bytes.
      event.editExt.start = q.start;
      event.editExt.length = q.length;
      sdl().PushEvent(&event);
      return;
    case Queued::Drop:
      event.type = SDL_DROPFILE;
      event.drop.windowID = window;
      event.drop.file = sdl().strdup(q.text.c_str());
      sdl().PushEvent(&event);
      return;
  }
}

TEST(SdlInput, KeysTextAndInputMethodEvents) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
  const std::string ni = "\xe4\xbd\xa0";        // 3 bytes
  // With the cursor at character 65 and a length of 2, the range starts at 65 * 3 = 195 and covers
  // the last 3-byte character and the "a", ending at 199.
  const std::string long_preedit = repeat(ni, 66) + "ab";  // 200 bytes
  const std::string long_commit = repeat("0123456789", 20);
  const std::string space = "named" + std::to_string(int(NamedKey::Space));
  const std::string enter = "named" + std::to_string(int(NamedKey::Enter));
  struct Case {
    const char* name;
    std::vector<Queued> queued;
    std::vector<std::string> seen;
  };
  // A key is reported with the text queued after it when it types that text itself; otherwise it
  // is reported with empty text and a commit follows. Text pieces that follow one another are
  // joined first: the 5000 bytes arrive in 162 pieces and come out as one commit of 4096.
  const Case cases[] = {
      {"space with its text is one key", {{Queued::Key, SDLK_SPACE}, {Queued::Text, 0, " "}}, {"key " + space + " [ ]"}},
      {"space without text input is still the key", {{Queued::Key, SDLK_SPACE}}, {"key " + space + " []"}},
      {"a commit right after enter stays text",
       {{Queued::Key, SDLK_RETURN}, {Queued::Text, 0, ni + ni}},
       {"key " + enter + " []", "commit [" + ni + ni + "]"}},
      {"a shifted letter pairs with its key", {{Queued::Key, SDLK_a}, {Queued::Text, 0, "A"}}, {"key a [A]"}},
      {"other text after a letter is a commit of its own",
       {{Queued::Key, SDLK_a}, {Queued::Text, 0, "x"}, {Queued::Key, SDLK_b}, {Queued::Text, 0, "b"}},
       {"key a []", "commit [x]", "key b [b]"}},
      {"a long commit arrives whole", {{Queued::Text, 0, long_commit}}, {"commit [" + long_commit + "]"}},
      {"a commit past the cap is cut at it", {{Queued::Text, 0, repeat("x", 5000)}}, {"commit [" + repeat("x", 4096) + "]"}},
      {"a long pre-edit arrives whole with its cursor in bytes",
       {{Queued::Editing, 0, long_preedit, 65, 2}},
       {"preedit [" + long_preedit + "] 195..199"}},
      {"a file dropped on the window arrives as its path",
       {{Queued::Drop, 0, "/tmp/Team plan.ics"}},
       {"drop [/tmp/Team plan.ics]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new loop for each case keeps leftover events and half-paired keys from reaching the next
    // one.
    auto loop = create_sdl_event_loop();
    ASSERT_TRUE(loop) << loop.error().cause;
    // The cases push the extended editing event themselves, so they cannot show that SDL would
    // send it. For real long pre-edits SDL does so only with this hint on.
    ASSERT_NE(sdl().GetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT), nullptr);
    EXPECT_STREQ(sdl().GetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT), "1");
    InputRecorder handler([&](Uint32 window) {
      for (const auto& q : c.queued) queue(window, q);
    });
    ASSERT_TRUE((*loop)->run(handler));
    EXPECT_EQ(handler.seen, c.seen);
    // Releases the window while the loop that made it still exists.
    handler.window.reset();
  }
}

}  // namespace
}  // namespace qim::platform
