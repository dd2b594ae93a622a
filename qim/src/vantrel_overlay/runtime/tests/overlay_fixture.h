/*
 * Lets a test queue overlays on a controller and runtime of its own, run frames by hand and
 * inspect the outcome. OverlayFixture::open() wraps a KeysBuilder in an open command and returns
 * at once; the builder runs later, inside step(), where it mounts its keys and fills the shared
 * Out. Until that step the ids and counters in Out are absent, and so is the entry that entry()
 * reads. The counters are shared with the keys, so a test can still read them once the widgets are
 * gone.
 */
#pragma once
// A window controller, an overlay runtime and entries made of small focusable
// keys that count their taps.

#include <memory>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim::vantrel_overlay::runtime::testing {

/// A focusable key; a text field when `editable`.
class TestKey final : public vantrel_widgets::VantrelWidget {
 public:
  // The type id is computed from this string, so two widget classes must not share a name.
  static constexpr std::string_view kTypeName = "qim::vantrel_overlay::runtime::testing::TestKey";
  static constexpr vantrel_widgets::WidgetTypeId kTypeId = vantrel_widgets::widget_type_id(kTypeName);
  TestKey(std::shared_ptr<int> taps, bool editable) : taps(std::move(taps)), editable(editable) {}
  std::shared_ptr<int> taps;
  bool editable;
  vantrel_widgets::WidgetTypeId type_id() const override { return kTypeId; }
  vantrel_widgets::WidgetClass widget_class() const override { return vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(vantrel_widgets::DisplayList&, const Rect&, const vantrel_widgets::LayoutContext&) override {}
  bool is_focusable() const override { return true; }
  bool tap(float, float, const Rect&, const vantrel_widgets::LayoutContext&) override {
    ++*taps;
    return true;
  }
  std::optional<vantrel_widgets::EditableState> text_edit_state() const override {
    if (!editable) return std::nullopt;
    return vantrel_widgets::EditableState{};
  }
};

enum class HandlerKind { None, Menu, Custom, Dialog };

/// Mounts `keys` keys side by side in the content host; the last `fields` of
/// them are text fields. Records the mounted ids and tap counters.
struct KeysBuilder final : EntryBuilder {
  // Shared because the runtime takes the builder while the test keeps a reference to read the
  // results. Both vectors grow together, so an index names the same key in each.
  struct Out {
    std::vector<WidgetId> keys;
    std::vector<std::shared_ptr<int>> taps;
  };
  KeysBuilder(int keys, HandlerKind kind, std::shared_ptr<Out> out, int fields = 0, bool with_default = false)
      : count(keys), fields(fields), with_default(with_default), kind(kind), out(std::move(out)) {}
  int count, fields;
  bool with_default;
  HandlerKind kind;
  std::shared_ptr<Out> out;
  // Runs first in build(), while the step is under way, so a test can call back into the runtime
  // from there.
  std::function<void(OverlayHandle&)> during_build;

  BuiltEntry build(OverlayHandle& handle, VantrelController& c, const EntryChrome& chrome,
                   const OverlaySpec&) override {
    if (during_build) during_build(handle);
    FocusTrap trap;
    for (int i = 0; i < count; ++i) {
      auto taps = std::make_shared<int>(0);
      // The row is 0.8 wide and centred on 0. Four keys get slots of 0.2 with centres at -0.3,
      // -0.1, 0.1 and 0.3; a key fills nine tenths of its slot, which leaves gaps of 0.02. With no
      // keys the loop body, and so this division, never runs.
      const float w = 0.8f / static_cast<float>(count);
      const WidgetId id = vantrel_controller::controller_insert_child(
          c, chrome.content, Rect{-0.4f + w * (static_cast<float>(i) + 0.5f), 0, w * 0.9f, 0.1f}, {},
          std::make_unique<TestKey>(taps, i >= count - fields));
      out->keys.push_back(id);
      out->taps.push_back(taps);
      // Text fields stay out of the trap's items: with 3 keys and 1 field, keys 0 and 1 are listed
      // and key 2 is not.
      if (i < count - fields) trap.items.push_back(id);
    }
    // front() needs a non-empty list, so an entry made of fields alone gets no default action.
    if (with_default && !trap.items.empty()) trap.default_action = trap.items.front();
    BuiltEntry built;
    switch (kind) {
      case HandlerKind::None: break;
      case HandlerKind::Menu: built.key_handler = menu_key_handler(std::move(trap)); break;
      case HandlerKind::Custom: built.key_handler = custom_entry_key_handler(std::move(trap)); break;
      case HandlerKind::Dialog: built.key_handler = dialog_key_handler(std::move(trap)); break;
    }
    return built;
  }
};

inline OverlaySpec dialog_spec() {
  OverlaySpec s;
  s.placement = Centred{.size = {400, 300}};
  s.scrim_colour = kDialogScrim;
  s.surface_kind = SurfaceKind::Dialog;
  s.modal = true;
  s.dismissible = true;
  return s;
}

inline OverlaySpec hint_spec() {
  OverlaySpec s;
  s.placement = Centred{.size = {200, 40}};
  s.surface_kind = SurfaceKind::Surface;
  s.root_input_mode = 1;
  s.z_base = kHintZBase;
  return s;
}

struct OverlayFixture {
  std::unique_ptr<VantrelController> controller = vantrel_controller::controller_new({800, 600, 1});
  OverlayHandle overlays = overlay_runtime_new();

  // The default `out` is a new object per call, so entries opened without one do not mix their key
  // lists.
  OverlayId open(OverlaySpec spec, int keys = 0, HandlerKind kind = HandlerKind::None,
                 std::shared_ptr<KeysBuilder::Out> out = std::make_shared<KeysBuilder::Out>(), int fields = 0,
                 bool with_default = false) {
    return overlay_queue_open(overlays, CommandKind::OpenDialog, std::move(spec),
                              std::make_unique<KeysBuilder>(keys, kind, std::move(out), fields, with_default));
  }
  void step() { overlay_build_frame(overlays, *controller); }
  std::vector<OverlayId> open_ids() const {
    std::vector<OverlayId> ids;
    for (const OverlayEntry& e : overlays.runtime->entries) ids.push_back(e.id);
    return ids;
  }
  // The reference points into the runtime's vector: copy what is needed before a step that adds or
  // removes entries. An index past the end throws.
  const OverlayEntry& entry(std::size_t i) const { return overlays.runtime->entries.at(i); }
  // The widget must still be mounted, because the lookup gives a null pointer for an id that has
  // gone.
  std::int32_t z(WidgetId id) { return vantrel_controller::controller_entry(*controller, id)->layout_props.z; }
};

}  // namespace qim::vantrel_overlay::runtime::testing
