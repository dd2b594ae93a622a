// Sections: the link (the bus thread: finding, joining, waiting), the core
// (UI thread: answering requests and sending events), the bridge.

#include "vantrel_app/accessibility/accessibility_bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/sd_bus_api.h"
#include "base/utf8.h"
#include "vantrel_app/accessibility/accessible_tree.h"
#include "vantrel_app/accessibility/atspi_roles.h"
#include "vantrel_app/accessibility/cell_table.h"
#include "vantrel_app/accessibility/event_interest.h"
#include "vantrel_app/accessibility/text_change.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::accessibility {

using namespace base::sd_bus;
namespace vc = vantrel_controller;
using vantrel_widgets::AccessibleRole;

namespace {

constexpr const char* kLogTarget = "qim::vantrel_app::accessibility";
constexpr const char* kApplicationName = "tavik.cal";
// Widget 42 is this prefix followed by 42, and its cell 3 is the same path followed by _3.
// `target_of` reads these forms back, so writer and reader must change together.
constexpr std::string_view kPathPrefix = "/org/a11y/atspi/accessible/";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kWindowPath = "/org/a11y/atspi/accessible/window";
// The reference for no object: `append_reference` pairs this path with an empty bus name.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
// Not a target: `handle` compares it before it parses the path, because `target_of` would refuse
// it.
constexpr std::string_view kCachePath = "/org/a11y/atspi/cache";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRegistryPath = "/org/a11y/atspi/registry";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kEditableText = "org.a11y.atspi.EditableText";
constexpr const char* kTable = "org.a11y.atspi.Table";
constexpr const char* kSelection = "org.a11y.atspi.Selection";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kImage = "org.a11y.atspi.Image";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kEventObject = "org.a11y.atspi.Event.Object";
constexpr const char* kEventFocus = "org.a11y.atspi.Event.Focus";

// Logged as information, since the application goes on without the bus; the link's thread ends
// after each such message.
void log_unavailable(const std::string& why) {
  log::info(kLogTarget, "assistive technology is not reachable: " + why);
}

// What a path names: the application, its window, one widget or one of the
// cells a widget draws itself.
struct Target {
  // Root and Window leave `id` and `cell` at zero. A Widget uses `id` alone; a Cell uses both,
  // with `id` naming the widget that draws it.
  enum class Kind : std::uint8_t { Root, Window, Widget, Cell } kind = Kind::Root;
  vantrel_widgets::WidgetId id = 0;
  // An index into what `cells_of` returns at the moment. It may name another cell, or none, once
  // the widget has changed, so `exists` tests it again for each request.
  std::size_t cell = 0;
};

// Nineteen digits at most make 9999999999999999999, which still fits 64 bits, so `std::stoull`
// cannot throw for range. Signs and spaces are refused here because `std::stoull` would accept
// them in front.
bool all_digits(std::string_view text) {
  return !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Splits the part after the prefix at the first underscore: "42" is widget 42, "42_3" its cell 3,
// and "42_" or "x" name nothing. It parses only; whether the object is still shown is for `exists`
// to say.
std::optional<Target> target_of(std::string_view path) {
  if (path == kRootPath) return Target{Target::Kind::Root};
  if (path == kWindowPath) return Target{Target::Kind::Window};
  if (!path.starts_with(kPathPrefix)) return std::nullopt;
  const std::string_view rest = path.substr(kPathPrefix.size());
  const std::size_t cut = rest.find('_');
  const std::string_view digits = rest.substr(0, cut);
  if (!all_digits(digits)) return std::nullopt;
  Target t{Target::Kind::Widget, std::stoull(std::string(digits))};
  if (cut == std::string_view::npos) return t;
  const std::string_view cell = rest.substr(cut + 1);
  // Nine digits keep a cell index within a signed 32-bit number, the type in which indices go out
  // on the bus.
  if (!all_digits(cell) || cell.size() > 9) return std::nullopt;
  t.kind = Target::Kind::Cell;
  t.cell = std::stoull(std::string(cell));
  return t;
}

std::string widget_path(vantrel_widgets::WidgetId id) { return std::string(kPathPrefix) + std::to_string(id); }
std::string cell_path(vantrel_widgets::WidgetId id, std::size_t cell) {
  return widget_path(id) + "_" + std::to_string(cell);
}
// The inverse of `target_of`. The keys of `read_names` are made here and parsed back when names
// are purged or a new build is compared.
std::string target_path(const Target& t) {
  if (t.kind == Target::Kind::Root) return kRootPath;
  if (t.kind == Target::Kind::Window) return kWindowPath;
  return t.kind == Target::Kind::Cell ? cell_path(t.id, t.cell) : widget_path(t.id);
}

}  // namespace

// ---- the link ---------------------------------------------------------------

struct AccessibilityBridge::Link {
  // Guards `stop` alone. The other members are handed from one thread to the other by the order of
  // events: the posted adoption on the UI thread, and the join in the bridge's destructor.
  std::mutex mutex;
  bool stop = false;
  // A pipe that wakes the thread out of `poll`: `nudge` writes to [1], the thread reads [0]. Both
  // stay -1 until `start` opens them, and the destructors test for that.
  int wake[2] = {-1, -1};
  std::thread thread;

  // Written by the thread before the bus is handed to the UI thread; read
  // there only afterwards.
  const SdBus* api = nullptr;
  // Owned by whoever holds it last: the core closes it after `adopt`, and the bridge's destructor
  // closes it when no adoption took place.
  sd_bus* bus = nullptr;
  std::string unique_name;
  // The object that `Embed` returned. It serves as the parent of the application's root and lives
  // on another connection, so its bus name is kept beside its path.
  std::string desktop_name, desktop_path;
  // The listeners registered before the hand-over; `adopt` copies them into the core, which keeps
  // its own list current from then on.
  EventInterest listeners;

  // Link is shared by the thread and by posted calls that still wait to run. Closing the pipe
  // here, with the last holder gone, means no late `nudge` writes to a descriptor that has been
  // closed or given out again.
  ~Link() {
    for (int fd : wake) {
      if (fd >= 0) ::close(fd);
    }
  }

  bool stopping() {
    std::lock_guard lock(mutex);
    return stop;
  }
  // The write end does not block. When the pipe is full the byte is dropped, which loses nothing:
  // the bytes already there wake the reader just as well.
  void nudge() const { (void)!::write(wake[1], "x", 1); }
  // Relies on the read end being non-blocking: once the pipe is empty `read` returns -1 and the
  // loop ends. On a blocking pipe it would hang here.
  void drain() const {
    char drained[64];
    while (::read(wake[0], drained, sizeof drained) > 0) {
    }
  }
  // Waits for a nudge (or the stop); false when stopping.
  bool wait_nudge() {
    pollfd fd{wake[0], POLLIN, 0};
    ::poll(&fd, 1, -1);
    // Several nudges may have gathered; they are taken together, so one wake answers them all. The
    // stop flag is read afterwards, and the destructor sets it before its own nudge.
    drain();
    return !stopping();
  }
};

// ---- the core ---------------------------------------------------------------

struct AccessibilityBridge::Core {
  // The window's controller as it stands: a new theme or language builds
  // the views afresh in a new one.
  std::function<vc::VantrelController&()> controller;
  // Asks for the controller on each use. A reference kept from one batch to the next could point
  // to the one a new theme or language has replaced.
  vc::VantrelController& c() const { return controller(); }
  BridgeHooks hooks;
  std::shared_ptr<Link> link;
  const SdBus* api = nullptr;
  sd_bus* bus = nullptr;
  // Zero until the registry sets the `Id` property through `answer_properties`; the same property
  // reads it back.
  std::int32_t application_id = 0;
  EventInterest listeners;

  // What the last events told, so the next tell only what changed.
  std::optional<vantrel_widgets::WidgetId> told_focus;
  // This and the fields down to `told_selected_cell` describe the control in `told_focus`. With
  // nothing focused `remember_state` leaves them empty, so they are compared only while the focus
  // stays on the same control.
  std::string told_name;
  std::optional<std::string> told_text;
  // Counted in characters, as the bus counts, not in the bytes the widget uses.
  std::uint64_t told_caret = 0;
  AtspiStates told_states;
  std::optional<std::int64_t> told_selected_cell;
  // The roots at the last look; one that is in the controller's list and missing here counts as an
  // overlay that has opened.
  std::vector<vantrel_widgets::WidgetId> told_roots;
  // The build of the views the last events spoke of (the controller's
  // instance): a new theme or language builds them afresh.
  std::uint64_t told_instance = 0;
  // The role and name a reader was last given of each object it asked the
  // name of, by path: a reader may keep them, so a new build tells it which
  // names changed. A new build keeps only those of the objects it built again
  // in the same place.
  struct ReadName {
    // Compared before the name: a path that now leads to a control of another role is a different
    // control, and its name is not told as a change.
    std::uint32_t role = 0;
    std::string name;
  };
  std::map<std::string, ReadName> read_names;
  // The window's children of a build about to be replaced, noted while
  // someone listens for the window's children changing: the next events
  // tell them gone and the new build's children come.
  std::optional<std::vector<std::string>> replaced_children;
  // How many names are kept before those of objects gone are dropped.
  static constexpr std::size_t kReadNamesKept = 4096;
  // The size at which the next purge runs. It rises when many names belong to objects still shown,
  // so that a purge which frees little is not repeated for each name read.
  std::size_t read_names_cap = kReadNamesKept;
  bool acted = false;  // a request of this batch changed the widgets
  // The widget an action or a selection request acted on, and its choice
  // before: the next events tell what the request changed there, as they
  // do for the focused control, and nothing is compared elsewhere.
  struct ActedOn {
    // The widget's id even when one of its cells was acted on, since the states and the choice are
    // compared on the widget.
    vantrel_widgets::WidgetId id = 0;
    AtspiStates states;
    // The key of the chosen cell rather than its index, the form `tell_selected_cell` looks up.
    std::optional<std::int64_t> selected_cell;
    AccessibleRole role = AccessibleRole::None;
    std::array<float, 2> at{};  // where it was acted on, in window units
  };
  // Holds the first such control until `tell_changes` takes it; `remember_acted_on` leaves an
  // existing value alone, so the state compared against is the one from before the first request.
  std::optional<ActedOn> acted_on;

  Core(std::function<vc::VantrelController&()> current, BridgeHooks h)
      : controller(std::move(current)), hooks(std::move(h)) {}
  // Flushing first sends the replies still queued. The callbacks registered on the bus carry a
  // plain pointer to this core, so the bus has to end with it.
  ~Core() {
    if (bus) api->flush_close_unref(bus);
  }

  bool connected() const { return bus != nullptr; }

  // ---- listeners ----
  bool wanted(std::string_view event) const { return listeners.wanted(event); }

  // Runs inside `process` on the UI thread, so it may touch the core without a lock. A message of
  // another shape is ignored, and the 0 returned lets sd-bus offer it to further handlers.
  static int on_listener_registered(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* core = static_cast<Core*>(self);
    const char* name = nullptr;
    const char* event = nullptr;
    if (core->api->message_read(m, "ss", &name, &event) >= 0 && name && event) {
      core->listeners.add(name, event);
      // A new listener starts from the state as it is.
      core->remember_state();
    }
    return 0;
  }

  // Unlike a registration this leaves the remembered state alone: the listeners that remain still
  // need the changes since the last events.
  static int on_listener_deregistered(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* core = static_cast<Core*>(self);
    const char* name = nullptr;
    const char* event = nullptr;
    if (core->api->message_read(m, "ss", &name, &event) >= 0 && name && event) core->listeners.remove(name, event);
    return 0;
  }

  // ---- the tree's answers ----
  bool exists(const Target& t) const {
    // The application and its window exist as long as the bridge does. A cell needs its widget in
    // the tree and an index below the present count: with three cells, index 2 exists and 3 does
    // not.
    if (t.kind == Target::Kind::Root || t.kind == Target::Kind::Window) return true;
    if (!accessible_in_tree(c(), t.id)) return false;
    return t.kind == Target::Kind::Widget || t.cell < cells_of(t.id).size();
  }

  // The cells the widget draws itself; built afresh on each ask.
  std::vector<vantrel_widgets::AccessibleCell> cells_of(vantrel_widgets::WidgetId id) const {
    return accessible_cells_of(c(), id);
  }

  // Child widgets come first and the widget's own cells after them. `first_cell_child`,
  // `index_in_parent` and the table's index arithmetic depend on that order.
  std::vector<Target> children(const Target& t) const {
    std::vector<Target> out;
    if (t.kind == Target::Kind::Root) {
      out.push_back({Target::Kind::Window});
      return out;
    }
    if (t.kind == Target::Kind::Cell) return out;
    // An empty id asks for the nodes directly under the window.
    const auto ids = accessible_children(
        c(), t.kind == Target::Kind::Window ? std::nullopt : std::optional<vantrel_widgets::WidgetId>(t.id));
    for (const auto id : ids) out.push_back({Target::Kind::Widget, id});
    if (t.kind == Target::Kind::Widget) {
      const std::size_t cells = cells_of(t.id).size();
      for (std::size_t i = 0; i < cells; ++i) out.push_back({Target::Kind::Cell, t.id, i});
    }
    return out;
  }

  // Where the widget's own cells begin among its children.
  std::size_t first_cell_child(vantrel_widgets::WidgetId id) const { return accessible_children(c(), id).size(); }

  // None for the root alone, whose parent lives on another connection and is written by
  // `append_parent`. A widget with no accessible widget above it hangs from the window.
  std::optional<Target> parent(const Target& t) const {
    if (t.kind == Target::Kind::Root) return std::nullopt;
    if (t.kind == Target::Kind::Window) return Target{Target::Kind::Root};
    if (t.kind == Target::Kind::Cell) return Target{Target::Kind::Widget, t.id};
    if (const auto up = accessible_parent(c(), t.id)) return Target{Target::Kind::Widget, *up};
    return Target{Target::Kind::Window};
  }

  // A cell's place is computed, not searched: after two child widgets, cell 3 is child 5. Others
  // are looked up among their siblings by kind and id, because the cells in that list carry their
  // owner's id. The root, and a widget missing from the list, give -1.
  std::int32_t index_in_parent(const Target& t) const {
    if (t.kind == Target::Kind::Cell) return std::int32_t(first_cell_child(t.id) + t.cell);
    const auto up = parent(t);
    if (!up) return -1;
    const auto siblings = children(*up);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i].kind == t.kind && siblings[i].id == t.id) return std::int32_t(i);
    }
    return -1;
  }

  // Reads a widget's node from the tree, builds a cell's from what its widget reports, and gives
  // the application and window a name only. A cell index past the end yields an empty node, not an
  // error.
  AccessibleNode node(const Target& t) const {
    if (t.kind == Target::Kind::Widget) return accessible_node(c(), t.id);
    if (t.kind == Target::Kind::Cell) {
      // A fresh copy that is not const, so the name can be moved out of it; the move leaves the
      // other fields that `cell` refers to intact.
      auto cells = cells_of(t.id);
      if (t.cell >= cells.size()) return {};
      const vantrel_widgets::AccessibleCell& cell = cells[t.cell];
      // A chosen radio button or check box is checked; a chosen day or tab is selected.
      const bool checkable = cell.role == AccessibleRole::RadioButton || cell.role == AccessibleRole::CheckBox;
      return {.role = cell.role,
              .name = std::move(cells[t.cell].name),
              .enabled = cell.enabled,
              .checkable = checkable,
              .checked = checkable && cell.selected,
              .selected = cell.selected};
    }
    AccessibleNode n;
    n.name = t.kind == Target::Kind::Root ? kApplicationName : (hooks.window_title ? hooks.window_title() : "");
    return n;
  }

  // The application and window are answered first, because `node` gives them no role of their own.
  std::uint32_t role(const Target& t) const {
    if (t.kind == Target::Kind::Root) return kRoleApplication;
    if (t.kind == Target::Kind::Window) return kRoleFrame;
    return atspi_role(node(t).role);
  }

  // For a cell the callers pass the id of the widget that draws it. An id the controller no longer
  // knows gives false.
  bool focusable(vantrel_widgets::WidgetId id) const {
    const vc::MountedWidget* entry = vc::controller_entry(c(), id);
    return entry && entry->widget && entry->widget->is_focusable();
  }

  // Builds the set afresh on every call, so one kept earlier, such as `told_states`, can be
  // compared with the present one. The root has no states, and the window's do not come from a
  // node.
  AtspiStates states(const Target& t) const {
    AtspiStates s;
    if (t.kind == Target::Kind::Root) return s;
    const bool window_focused = hooks.window_focused && hooks.window_focused();
    if (t.kind == Target::Kind::Window) {
      for (const auto state : {AtspiState::Enabled, AtspiState::Sensitive, AtspiState::Showing, AtspiState::Visible})
        s.set(state);
      if (window_focused) s.set(AtspiState::Active);
      return s;
    }
    const AccessibleNode n = node(t);
    if (accessible_in_tree(c(), t.id)) {
      s.set(AtspiState::Visible);
      // Scrolled out of its list or out of the window, it is there to be
      // read but not on the screen.
      std::optional<vantrel_widgets::Rect> cell;
      if (t.kind == Target::Kind::Cell) {
        const auto cells = cells_of(t.id);
        const auto at = vc::controller_widget_bounds(c(), t.id);
        // A cell's bounds are relative to the widget's position; moving them by it puts them in
        // window units, the form the on-screen test is given. Without both, the widget alone is
        // tested.
        if (t.cell < cells.size() && at) cell = cells[t.cell].bounds.moved(at->x, at->y);
      }
      if (accessible_on_screen(c(), t.id, cell)) s.set(AtspiState::Showing);
    }
    if (n.enabled) {
      s.set(AtspiState::Enabled);
      s.set(AtspiState::Sensitive);
    }
    // Asked of the owning widget, so a cell counts as focusable whenever its widget does.
    if (focusable(t.id)) s.set(AtspiState::Focusable);
    // The selected cell of a focused table is where the keys act: it is the focus.
    if (c().focused == t.id && (t.kind == Target::Kind::Widget || n.selected)) s.set(AtspiState::Focused);
    if (n.checkable) s.set(AtspiState::Checkable);
    if (n.checked) s.set(AtspiState::Checked);
    if (n.pressed) s.set(AtspiState::Pressed);
    if (n.selected) s.set(AtspiState::Selected);
    // Follows from the role alone, so an item that is not chosen at the moment also says that it
    // could be.
    if (n.role == AccessibleRole::ListItem || n.role == AccessibleRole::TableCell || n.role == AccessibleRole::PageTab)
      s.set(AtspiState::Selectable);
    if (n.modal) s.set(AtspiState::Modal);
    // Each text control carries exactly one state of each pair, and a node without text carries
    // none of the four.
    if (n.text) {
      s.set(n.editable ? AtspiState::Editable : AtspiState::ReadOnly);
      s.set(n.multi_line ? AtspiState::MultiLine : AtspiState::SingleLine);
    }
    return s;
  }

  // Lists what the object offers at this moment, from its role and from the parts its node has.
  // The pointers lead to constants, so the list may outlive the node.
  std::vector<const char*> interfaces(const Target& t) const {
    std::vector<const char*> out{kAccessible};
    if (t.kind == Target::Kind::Root) {
      out.push_back(kApplication);
      return out;
    }
    out.push_back(kComponent);
    if (t.kind == Target::Kind::Window) return out;
    const AccessibleNode n = node(t);
    // Every role outside this list is offered the single action `click`, cells included.
    if (n.role != AccessibleRole::Label && n.role != AccessibleRole::Image && n.role != AccessibleRole::Dialog &&
        n.role != AccessibleRole::Menu && n.role != AccessibleRole::List && n.role != AccessibleRole::Table &&
        n.role != AccessibleRole::ScrollPane)
      out.push_back(kAction);
    if (n.text) {
      out.push_back(kText);
      if (n.editable) out.push_back(kEditableText);
    }
    if (n.role == AccessibleRole::Table) out.push_back(kTable);
    if (n.role == AccessibleRole::Table || n.role == AccessibleRole::List || n.role == AccessibleRole::PageTabList)
      out.push_back(kSelection);
    // Depends on the node carrying a value, not on its role.
    if (n.value) out.push_back(kValue);
    if (n.role == AccessibleRole::Image) out.push_back(kImage);
    return out;
  }

  // The widget's rectangle in physical pixels: x, y, width, height, on the
  // screen (coord_type 0) or the window (1 and 2).
  std::array<std::int32_t, 4> extents(const Target& t, std::uint32_t coord_type) const {
    // The window's rectangle is the starting value and stands as the answer for the window itself.
    // A widget or cell without bounds gives four zeros.
    const auto& vp = vc::controller_viewport(c());
    std::array<std::int32_t, 4> out{0, 0, std::int32_t(vp.width), std::int32_t(vp.height)};
    if (t.kind == Target::Kind::Root) return {0, 0, 0, 0};
    if (t.kind == Target::Kind::Widget || t.kind == Target::Kind::Cell) {
      auto rect = vc::controller_widget_bounds(c(), t.id);
      if (!rect) return {0, 0, 0, 0};
      if (t.kind == Target::Kind::Cell) {
        const auto cells = cells_of(t.id);
        if (t.cell >= cells.size()) return {0, 0, 0, 0};
        rect = cells[t.cell].bounds.moved(rect->x, rect->y);
      }
      // Window units run from -1 to 1 with y upwards, pixels from the top left with y downwards.
      // In a window 800 by 600, a left edge of -0.5 gives 0.5 * 0.5 * 800 = 200, and a top edge of
      // 0.5 gives 0.5 * 0.5 * 600 = 150. Widths span two units, hence the half.
      out = {std::int32_t((rect->min_x() + 1.0f) * 0.5f * vp.width),
             std::int32_t((1.0f - rect->max_y()) * 0.5f * vp.height), std::int32_t(rect->width * 0.5f * vp.width),
             std::int32_t(rect->height * 0.5f * vp.height)};
    }
    // Only the position shifts, never the size. Where the hook is missing or knows no origin,
    // screen coordinates are answered as window ones.
    if (coord_type == 0 && hooks.window_origin) {
      if (const auto origin = hooks.window_origin()) {
        out[0] += (*origin)[0];
        out[1] += (*origin)[1];
      }
    }
    return out;
  }

  // The node under a point given as `extents` gives them; none when outside `within`.
  std::optional<Target> at_point(const Target& within, std::int32_t x, std::int32_t y, std::uint32_t coord_type) const {
    // Taking the origin from `extents` with the same `coord_type` undoes exactly the shift applied
    // there, so a point read from one call can be given to the other.
    const auto origin = extents({Target::Kind::Window}, coord_type);
    const auto& vp = vc::controller_viewport(c());
    // The inverse of the conversion in `extents`: 200 pixels in a window 800 wide gives 200 / 800
    // * 2 - 1 = -0.5. The lower bound of 1 avoids a division by zero while the viewport is empty.
    const float wx = float(x - origin[0]) / std::max(vp.width, 1.0f) * 2.0f - 1.0f;
    const float wy = 1.0f - float(y - origin[1]) / std::max(vp.height, 1.0f) * 2.0f;
    const auto hit = vc::controller_topmost_target(c(), {wx, wy});
    // The topmost target may be a part that the tree leaves out; the nearest accessible widget at
    // or above it answers instead.
    const std::optional<vantrel_widgets::WidgetId> at = hit ? accessible_at_or_above(c(), *hit) : std::nullopt;
    if (!at) return std::nullopt;
    // Within a widget's own cells, the cell under the point answers.
    if (within.kind == Target::Kind::Widget && within.id == *at) {
      // A point on the widget beside its cells answers with none, as no child lies there.
      if (const auto cell = accessible_cell_at(c(), *at, {wx, wy})) return Target{Target::Kind::Cell, *at, *cell};
      return std::nullopt;
    }
    if (within.kind == Target::Kind::Window) return Target{Target::Kind::Widget, *at};
    // Only a node beneath `within` answers for it.
    for (auto up = accessible_parent(c(), *at); up; up = accessible_parent(c(), *up)) {
      // Climbs from the hit towards the window. Reaching `within` proves that the hit lies beneath
      // it; running out of parents means the point belongs to something else.
      if (*up == within.id) return Target{Target::Kind::Widget, *at};
    }
    return std::nullopt;
  }

  // ---- replies ----
  void append_reference(sd_bus_message* m, const std::optional<Target>& t) const {
    // A reference is a bus name and a path. No object is still a full answer, written as the empty
    // name with the null path, so that the reply keeps its signature.
    if (!t) {
      api->message_append(m, "(so)", "", kNullPath);
    } else if (t->kind == Target::Kind::Root) {
      api->message_append(m, "(so)", link->unique_name.c_str(), kRootPath);
    } else if (t->kind == Target::Kind::Window) {
      api->message_append(m, "(so)", link->unique_name.c_str(), kWindowPath);
    } else {
      api->message_append(m, "(so)", link->unique_name.c_str(), target_path(*t).c_str());
    }
  }

  void append_parent(sd_bus_message* m, const Target& t) const {
    // The desktop belongs to another connection, so its own bus name is used here in place of
    // ours.
    if (t.kind == Target::Kind::Root) {
      api->message_append(m, "(so)", link->desktop_name.c_str(), link->desktop_path.c_str());
    } else {
      append_reference(m, parent(t));
    }
  }

  // Takes over the caller's reference, so the message must not be touched afterwards. Null is
  // accepted.
  void send_and_unref(sd_bus_message* m) const {
    if (!m) return;
    api->send(bus, m, nullptr);
    api->message_unref(m);
  }

  // The text goes through "%s", so a percent sign in it, for example in a member name sent by the
  // caller, is not read as a format.
  void reply_error(sd_bus_message* call, const char* name, const char* text) const {
    sd_bus_message* m = nullptr;
    if (api->message_new_method_errorf(call, &m, name, "%s", text) >= 0) send_and_unref(m);
  }

  // A property as the variant Properties.Get answers; false when the
  // interface has none of that name.
  bool append_property(sd_bus_message* m, const Target& t, std::string_view iface, std::string_view name) {
    // Each branch matches interface and name together. Interfaces that belong to one kind of
    // object also test the kind, so a cell asked for a Text property falls through to false.
    if (iface == kAccessible) {
      if (name == "Name") {
        const std::string text = node(t).name;
        // Noted before it is sent, so that `tell_rebuilt` can later compare it with the name the
        // new build gives.
        remember_read_name(t, text);
        return api->message_append(m, "v", "s", text.c_str()) >= 0;
      }
      if (name == "Description") return api->message_append(m, "v", "s", node(t).description.c_str()) >= 0;
      if (name == "HelpText") return api->message_append(m, "v", "s", "") >= 0;
      if (name == "Locale") return api->message_append(m, "v", "s", locale().c_str()) >= 0;
      if (name == "AccessibleId") {
        // Cells and the window answer with an empty id, since only widgets have one of their own.
        const std::string id = t.kind == Target::Kind::Widget ? std::to_string(t.id) : "";
        return api->message_append(m, "v", "s", id.c_str()) >= 0;
      }
      if (name == "ChildCount") return api->message_append(m, "v", "i", std::int32_t(children(t).size())) >= 0;
      if (name == "Parent") {
        // The variant is opened by hand because its content comes from `append_parent`, which
        // writes a reference into whatever container is open.
        api->message_open_container(m, 'v', "(so)");
        append_parent(m, t);
        return api->message_close_container(m) >= 0;
      }
    } else if (iface == kApplication && t.kind == Target::Kind::Root) {
      if (name == "ToolkitName") return api->message_append(m, "v", "s", "qim") >= 0;
      if (name == "Version") return api->message_append(m, "v", "s", "1.0") >= 0;
      if (name == "AtspiVersion") return api->message_append(m, "v", "s", "2.1") >= 0;
      if (name == "Id") return api->message_append(m, "v", "i", application_id) >= 0;
    } else if (iface == kAction && t.kind == Target::Kind::Widget) {
      if (name == "NActions") return api->message_append(m, "v", "i", std::int32_t(1)) >= 0;
    } else if (iface == kText && t.kind == Target::Kind::Widget) {
      // The bus counts characters and the widget counts bytes. With the caret after "é", two bytes
      // in UTF-8, the offset sent is 1.
      const AccessibleNode n = node(t);
      const std::string text = n.text.value_or("");
      if (name == "CharacterCount")
        return api->message_append(m, "v", "i", std::int32_t(utf8::char_count(text))) >= 0;
      if (name == "CaretOffset")
        return api->message_append(m, "v", "i", std::int32_t(char_offset(text, n.caret))) >= 0;
    } else if (iface == kTable && t.kind == Target::Kind::Widget) {
      const auto size = cell_table_size(cells_of(t.id));
      if (name == "NRows") return api->message_append(m, "v", "i", size.rows) >= 0;
      if (name == "NColumns") return api->message_append(m, "v", "i", size.columns) >= 0;
      // Selection works on single cells, so no row or column counts as selected as a whole;
      // `GetSelectedRows` and `IsRowSelected` answer accordingly.
      if (name == "NSelectedRows" || name == "NSelectedColumns") return api->message_append(m, "v", "i", 0) >= 0;
      if (name == "Caption" || name == "Summary") {
        api->message_open_container(m, 'v', "(so)");
        append_reference(m, std::nullopt);
        return api->message_close_container(m) >= 0;
      }
    } else if (iface == kSelection && t.kind == Target::Kind::Widget) {
      if (name == "NSelectedChildren")
        return api->message_append(m, "v", "i", std::int32_t(selected_children(t).size())) >= 0;
    } else if (iface == kValue && t.kind == Target::Kind::Widget) {
      // A widget without a value answers from a default-constructed one, which keeps the reply a
      // number.
      const auto value = node(t).value.value_or(vantrel_widgets::AccessibleValue{});
      if (name == "CurrentValue") return api->message_append(m, "v", "d", value.current) >= 0;
      if (name == "MinimumValue") return api->message_append(m, "v", "d", value.minimum) >= 0;
      if (name == "MaximumValue") return api->message_append(m, "v", "d", value.maximum) >= 0;
      if (name == "MinimumIncrement") return api->message_append(m, "v", "d", value.step) >= 0;
      if (name == "Text") return api->message_append(m, "v", "s", "") >= 0;
    } else if (iface == kImage && t.kind == Target::Kind::Widget) {
      if (name == "ImageDescription") return api->message_append(m, "v", "s", node(t).description.c_str()) >= 0;
      if (name == "ImageLocale") return api->message_append(m, "v", "s", "") >= 0;
    }
    return false;
  }

  // Every text of the window is in the one language.
  std::string locale() const { return hooks.locale ? hooks.locale() : std::string(); }

  // What a reader was given as the name of `t`. Objects the page has since
  // dropped are forgotten once many are kept, so a long session's reading
  // does not pile up.
  void remember_read_name(const Target& t, const std::string& name) {
    // The application's name is a constant and cannot change with a new build.
    if (t.kind == Target::Kind::Root) return;
    // The purge runs before the new name is stored. With the cap at 4096 and 3000 names left
    // afterwards, the next one comes at 6000; with 1000 left, at 4096 again.
    if (read_names.size() >= read_names_cap) {
      std::erase_if(read_names, [this](const auto& entry) {
        const auto read = target_of(entry.first);
        return !read || !exists(*read);
      });
      // Those of objects still shown stay; the next look comes once twice
      // as many are kept.
      read_names_cap = std::max(kReadNamesKept, 2 * read_names.size());
    }
    read_names[target_path(t)] = {role(t), name};
  }

  // The children a Selection reports as selected.
  std::vector<Target> selected_children(const Target& t) const {
    // Keeps the children's order, and that order is what the index of `GetSelectedChild` counts
    // in.
    std::vector<Target> out;
    for (const Target& child : children(t)) {
      if (node(child).selected) out.push_back(child);
    }
    return out;
  }

  // What `GetAll` lists for each interface; a null ends a shorter row. A name added here needs its
  // branch in `append_property`, otherwise `GetAll` sends an empty string for it.
  static constexpr std::array<std::pair<const char*, std::array<const char*, 7>>, 8> kPropertyNames{{
      {kAccessible, {"Name", "Description", "Parent", "ChildCount", "Locale", "AccessibleId", "HelpText"}},
      {kApplication, {"ToolkitName", "Version", "AtspiVersion", "Id", nullptr, nullptr, nullptr}},
      {kAction, {"NActions", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {kText, {"CharacterCount", "CaretOffset", nullptr, nullptr, nullptr, nullptr, nullptr}},
      {kTable, {"NRows", "NColumns", "Caption", "Summary", "NSelectedRows", "NSelectedColumns", nullptr}},
      {kSelection, {"NSelectedChildren", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
      {kValue, {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text", nullptr, nullptr}},
      {kImage, {"ImageDescription", "ImageLocale", nullptr, nullptr, nullptr, nullptr, nullptr}},
  }};

  // ---- requests ----
  static int on_message(sd_bus_message* m, void* self, sd_bus_error*) {
    return static_cast<Core*>(self)->handle(m);
  }

  // Returns 1 once the call is dealt with and 0 to leave it to sd-bus. A path that parses but
  // leads to nothing shown gets its own error, so that a reader can drop the object.
  int handle(sd_bus_message* call) {
    std::uint8_t type = 0;
    // The filter sees every incoming message; signals and replies have to pass through untouched.
    if (api->message_get_type(call, &type) < 0 || type != kMethodCall) return 0;
    const char* path = api->message_get_path(call);
    const char* iface = api->message_get_interface(call);
    const char* member = api->message_get_member(call);
    if (!path || !member) return 0;
    if (std::string_view(path) == kCachePath && std::string_view(member) == "GetItems") {
      // Readers ask for the whole tree at once first; an empty answer sends
      // them to the nodes one by one, which builds nothing in advance.
      sd_bus_message* reply = nullptr;
      if (api->message_new_method_return(call, &reply) < 0) return 1;
      // Opening and closing the array writes no elements yet still fixes the item signature the
      // caller expects.
      api->message_open_container(reply, 'a', "((so)(so)(so)iiassusau)");
      api->message_close_container(reply);
      send_and_unref(reply);
      return 1;
    }
    const auto target = target_of(path);
    if (!target) return 0;  // not ours: sd-bus answers that there is no such object
    if (!exists(*target)) {
      reply_error(call, "org.freedesktop.DBus.Error.UnknownObject", "the control is no longer shown");
      return 1;
    }
    sd_bus_message* reply = nullptr;
    // Without a reply message there is nothing to answer with; the call still counts as handled.
    if (api->message_new_method_return(call, &reply) < 0) return 1;
    // The answer is written straight into the reply. An absent interface becomes an empty one,
    // which `answer` matches with nothing and which therefore ends as an unknown method.
    const bool answered = answer(call, reply, *target, iface ? iface : "", member);
    if (answered) {
      send_and_unref(reply);
    } else {
      // A half-written reply is dropped here, so the answering methods may return false after they
      // have begun to append.
      api->message_unref(reply);
      reply_error(call, "org.freedesktop.DBus.Error.UnknownMethod", member);
    }
    return 1;
  }

  // Sorts by interface, then by the kind of object: properties and the accessible part answer for
  // every target, the component part for all but the root, actions for widgets and cells, and the
  // rest for widgets alone. False means an unknown method.
  bool answer(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view iface,
              std::string_view member) {
    if (iface == kProperties) return answer_properties(call, r, t, member);
    if (iface == kAccessible) return answer_accessible(call, r, t, member);
    if (iface == kApplication && t.kind == Target::Kind::Root) {
      if (member == "GetLocale") return api->message_append(r, "s", locale().c_str()) >= 0;
      return false;
    }
    if (iface == kComponent && t.kind != Target::Kind::Root) return answer_component(call, r, t, member);
    if (iface == kAction && t.kind == Target::Kind::Cell) return answer_action(call, r, t, member);
    if (t.kind != Target::Kind::Widget) return false;
    if (iface == kAction) return answer_action(call, r, t, member);
    if (iface == kTable) return answer_table(call, r, t, member);
    if (iface == kSelection) return answer_selection(call, r, t, member);
    if (iface == kText) return answer_text(call, r, t, member);
    if (iface == kEditableText) return answer_editable(call, r, t, member);
    if (iface == kImage) return answer_image(call, r, t, member);
    return false;
  }

  bool answer_properties(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    const char* iface = nullptr;
    if (member == "Get") {
      const char* name = nullptr;
      // A call whose arguments do not match the signature is answered like an unknown method, here
      // and in the other methods that read arguments.
      if (api->message_read(call, "ss", &iface, &name) < 0 || !iface || !name) return false;
      return append_property(r, t, iface, name);
    }
    if (member == "GetAll") {
      if (api->message_read(call, "s", &iface) < 0 || !iface) return false;
      // An interface the table does not list leaves the dictionary empty, which is still a valid
      // answer.
      api->message_open_container(r, 'a', "{sv}");
      for (const auto& [owner, names] : kPropertyNames) {
        if (std::string_view(owner) != iface) continue;
        for (const char* name : names) {
          if (!name) break;
          api->message_open_container(r, 'e', "sv");
          api->message_append(r, "s", name);
          // The entry already holds the name, so it needs some variant before it is closed. A
          // property the object lacks gets an empty string.
          if (!append_property(r, t, iface, name)) api->message_append(r, "v", "s", "");
          api->message_close_container(r);
        }
      }
      return api->message_close_container(r) >= 0;
    }
    if (member == "Set") {
      const char* name = nullptr;
      if (api->message_read(call, "ss", &iface, &name) < 0 || !iface || !name) return false;
      // A slider or stepper moves as a drag would move it.
      if (t.kind == Target::Kind::Widget && std::string_view(iface) == kValue &&
          std::string_view(name) == "CurrentValue") {
        // Only a variant holding a double is taken; another type makes the read fail and nothing
        // moves.
        double value = 0;
        if (api->message_read(call, "v", "d", &value) < 0) return false;
        set_value(t.id, value);
        return true;
      }
      // The registry numbers the application; nothing else can be set.
      if (t.kind != Target::Kind::Root || std::string_view(iface) != kApplication || std::string_view(name) != "Id")
        return false;
      // Written straight into the field, from which the `Id` property reads it.
      if (api->message_read(call, "v", "i", &application_id) < 0) return false;
      return true;
    }
    return false;
  }

  bool answer_accessible(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    if (member == "GetRole") return api->message_append(r, "u", role(t)) >= 0;
    if (member == "GetRoleName" || member == "GetLocalizedRoleName")
      return api->message_append(r, "s", std::string(atspi_role_name(role(t))).c_str()) >= 0;
    if (member == "GetState") {
      const AtspiStates s = states(t);
      // The set is kept as two 32-bit words; the 2 is the element count that the "au" format takes
      // before the elements.
      return api->message_append(r, "au", 2, s.words[0], s.words[1]) >= 0;
    }
    if (member == "GetChildren") {
      api->message_open_container(r, 'a', "(so)");
      for (const auto& child : children(t)) append_reference(r, child);
      return api->message_close_container(r) >= 0;
    }
    if (member == "GetChildAtIndex") {
      std::int32_t index = -1;
      if (api->message_read(call, "i", &index) < 0) return false;
      const auto all = children(t);
      // An index below zero or past the last child answers with the null reference instead of an
      // error. The sign is tested first, since the cast would turn -1 into a huge number.
      append_reference(r, index >= 0 && std::size_t(index) < all.size() ? std::optional(all[index]) : std::nullopt);
      return true;
    }
    if (member == "GetIndexInParent") return api->message_append(r, "i", index_in_parent(t)) >= 0;
    if (member == "GetApplication") {
      append_reference(r, Target{Target::Kind::Root});
      return true;
    }
    if (member == "GetInterfaces") {
      api->message_open_container(r, 'a', "s");
      for (const char* name : interfaces(t)) api->message_append(r, "s", name);
      return api->message_close_container(r) >= 0;
    }
    if (member == "GetAttributes") {
      api->message_open_container(r, 'a', "{ss}");
      api->message_append(r, "{ss}", "toolkit", "qim");
      return api->message_close_container(r) >= 0;
    }
    // The 0 is the element count: an empty list of relations.
    if (member == "GetRelationSet") return api->message_append(r, "a(ua(so))", 0) >= 0;
    return false;
  }

  bool answer_component(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    if (member == "GetExtents") {
      std::uint32_t coord = 0;
      if (api->message_read(call, "u", &coord) < 0) return false;
      const auto e = extents(t, coord);
      return api->message_append(r, "(iiii)", e[0], e[1], e[2], e[3]) >= 0;
    }
    if (member == "GetPosition") {
      std::uint32_t coord = 0;
      if (api->message_read(call, "u", &coord) < 0) return false;
      const auto e = extents(t, coord);
      return api->message_append(r, "ii", e[0], e[1]) >= 0;
    }
    if (member == "GetSize") {
      // Any coordinate type would do, because the origin shifts the position only; the window's
      // needs no lookup of it.
      const auto e = extents(t, 1);
      return api->message_append(r, "ii", e[2], e[3]) >= 0;
    }
    if (member == "Contains" || member == "GetAccessibleAtPoint") {
      std::int32_t x = 0, y = 0;
      std::uint32_t coord = 0;
      if (api->message_read(call, "iiu", &x, &y, &coord) < 0) return false;
      if (member == "GetAccessibleAtPoint") {
        append_reference(r, at_point(t, x, y, coord));
        return true;
      }
      const auto e = extents(t, coord);
      // The right and bottom edges are outside: a control 100 wide at 200 contains 200 to 299, so
      // neighbours that touch do not both claim a point.
      const int inside = x >= e[0] && y >= e[1] && x < e[0] + e[2] && y < e[1] + e[3];
      return api->message_append(r, "b", inside) >= 0;
    }
    if (member == "GetLayer") return api->message_append(r, "u", std::uint32_t(t.kind == Target::Kind::Window ? 7 : 3)) >= 0;
    if (member == "GetMDIZOrder") return api->message_append(r, "n", std::int16_t(0)) >= 0;
    if (member == "GetAlpha") return api->message_append(r, "d", 1.0) >= 0;
    if (member == "GrabFocus") {
      // Only a focusable widget is given the focus. A control that has it already answers true as
      // well, although nothing moved and `acted` stays as it was.
      const bool moved = t.kind == Target::Kind::Widget && focusable(t.id) && vc::controller_focus_widget(c(), t.id);
      acted = acted || moved;
      return api->message_append(r, "b", int(moved || c().focused == t.id)) >= 0;
    }
    return false;
  }

  // A picture fills its widget's rectangle: its extents are the widget's.
  bool answer_image(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    // Passing on the component's member name lets one piece of code read the coordinate type and
    // write the reply for both.
    if (member == "GetImageExtents") return answer_component(call, r, t, "GetExtents");
    if (member == "GetImagePosition") return answer_component(call, r, t, "GetPosition");
    if (member == "GetImageSize") return answer_component(call, r, t, "GetSize");
    return false;
  }

  bool answer_action(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    if (member == "GetName" || member == "GetLocalizedName" || member == "GetDescription" ||
        member == "GetKeyBinding") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      // Action 0 is the only one; another index gets an empty text, and so does the key binding,
      // as none is reported.
      const char* text = index == 0 && member != "GetKeyBinding" ? "click" : "";
      return api->message_append(r, "s", text) >= 0;
    }
    if (member == "GetActions") return api->message_append(r, "a(sss)", 1, "click", "click", "") >= 0;
    if (member == "DoAction") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      // The index is tested first, so an unknown action touches nothing and answers false.
      return api->message_append(r, "b", int(index == 0 && click(t))) >= 0;
    }
    return false;
  }

  bool click(const Target& t) {
    // Has to come before the click: the click may change the states, or rebuild the widget, and
    // the old values could not be read any more.
    remember_acted_on(t);
    return t.kind == Target::Kind::Cell ? activate_cell(t.id, t.cell) : click(t.id);
  }

  void remember_acted_on(const Target& t) {
    // The focused control is left out because `tell_changes` already compares it with the told
    // state; noting it here would serve no purpose.
    if (acted_on || focused_node() == t.id || !accessible_in_tree(c(), t.id)) return;
    const auto bounds = vc::controller_widget_bounds(c(), t.id);
    if (!bounds) return;
    std::array<float, 2> at{bounds->x, bounds->y};
    if (t.kind == Target::Kind::Cell) {
      const auto cells = cells_of(t.id);
      // Aims at the cell rather than the widget's own position, so that `after_action` looks for a
      // successor where the action took place.
      if (t.cell < cells.size()) at = {bounds->x + cells[t.cell].bounds.x, bounds->y + cells[t.cell].bounds.y};
    }
    const AccessibleNode n = node({Target::Kind::Widget, t.id});
    acted_on = ActedOn{t.id, states({Target::Kind::Widget, t.id}), n.selected_cell_key, n.role, at};
  }

  // The control an action left in place of the one it acted on: the same
  // one, or the one of the same role the page built where it was.
  std::optional<vantrel_widgets::WidgetId> after_action(const ActedOn& on) const {
    // The usual case: the widget survived and keeps its id. Otherwise the page was built again,
    // and what now lies at the remembered point is taken if it has the same role; anything else
    // counts as a different control.
    if (accessible_in_tree(c(), on.id)) return on.id;
    const auto hit = vc::controller_topmost_target(c(), on.at);
    const auto now = hit ? accessible_at_or_above(c(), *hit) : std::nullopt;
    if (!now || node({Target::Kind::Widget, *now}).role != on.role) return std::nullopt;
    return now;
  }

  // What a tap on one of the widget's own cells does.
  bool activate_cell(vantrel_widgets::WidgetId id, std::size_t cell) {
    vantrel_widgets::VantrelWidget* w = vc::controller_widget(c(), id);
    // A refused cell returns before `acted` is set, so the host is not told of a change that did
    // not happen.
    if (!w || !w->activate_accessible_cell(cell)) return false;
    vc::controller_invalidate(c(), id);
    acted = true;
    return true;
  }

  bool set_value(vantrel_widgets::WidgetId id, double value) {
    vantrel_widgets::VantrelWidget* w = vc::controller_widget(c(), id);
    if (!w || !w->set_accessible_value(value)) return false;
    vc::controller_invalidate(c(), id);
    // `process` reads this after the whole batch and calls the host's hook once, however many
    // requests changed something.
    acted = true;
    return true;
  }

  // The child at a Table or Selection index; none past the last.
  std::optional<Target> child_at(const Target& t, std::int32_t index) const {
    // The index counts all children, so on a table with child widgets it reaches those before the
    // cells.
    const auto all = children(t);
    if (index < 0 || std::size_t(index) >= all.size()) return std::nullopt;
    return all[std::size_t(index)];
  }

  bool answer_table(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    const auto cells = cells_of(t.id);
    const std::int32_t first = std::int32_t(first_cell_child(t.id));
    // Turns a child index into a cell index. With two child widgets `first` is 2: index 5 is cell
    // 3, while index 1 is a widget and gives none.
    auto cell_of_index = [&](std::int32_t index) -> std::optional<std::size_t> {
      if (index < first || std::size_t(index - first) >= cells.size()) return std::nullopt;
      return std::size_t(index - first);
    };
    if (member == "GetAccessibleAt" || member == "GetIndexAt" || member == "IsSelected" ||
        member == "GetRowExtentAt" || member == "GetColumnExtentAt") {
      std::int32_t row = 0, column = 0;
      if (api->message_read(call, "ii", &row, &column) < 0) return false;
      // An empty result means no cell lies at that row and column. Each branch below has its own
      // answer for it: the null reference, -1, false or an extent of 0.
      const auto at = cell_at(cells, row, column);
      if (member == "GetAccessibleAt") {
        append_reference(r, at ? std::optional(Target{Target::Kind::Cell, t.id, *at}) : std::nullopt);
        return true;
      }
      if (member == "GetIndexAt") return api->message_append(r, "i", at ? first + std::int32_t(*at) : -1) >= 0;
      if (member == "IsSelected") return api->message_append(r, "b", int(at && cells[*at].selected)) >= 0;
      // A cell covers one row and one column, so one expression serves both extents.
      return api->message_append(r, "i", std::int32_t(at ? 1 : 0)) >= 0;
    }
    if (member == "GetRowAtIndex" || member == "GetColumnAtIndex") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      const auto at = cell_of_index(index);
      const std::int32_t answer =
          !at ? -1 : std::int32_t(member == "GetRowAtIndex" ? cells[*at].row : cells[*at].column);
      return api->message_append(r, "i", answer) >= 0;
    }
    if (member == "GetRowColumnExtentsAtIndex") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      const auto at = cell_of_index(index);
      // The leading 0 says that the index names no cell; the other fields are still sent, because
      // the signature is fixed.
      if (!at) return api->message_append(r, "biiiib", 0, -1, -1, 0, 0, 0) >= 0;
      return api->message_append(r, "biiiib", 1, std::int32_t(cells[*at].row), std::int32_t(cells[*at].column), 1, 1,
                                 int(cells[*at].selected)) >= 0;
    }
    if (member == "GetRowDescription" || member == "GetColumnDescription") {
      std::int32_t index = 0;
      // The index is read although the answer does not depend on it, so a call with wrong
      // arguments still gets an error.
      if (api->message_read(call, "i", &index) < 0) return false;
      return api->message_append(r, "s", "") >= 0;
    }
    if (member == "GetRowHeader" || member == "GetColumnHeader") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      append_reference(r, std::nullopt);
      return true;
    }
    if (member == "GetSelectedRows" || member == "GetSelectedColumns") return api->message_append(r, "ai", 0) >= 0;
    if (member == "IsRowSelected" || member == "IsColumnSelected") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      return api->message_append(r, "b", 0) >= 0;
    }
    return false;
  }

  // The selected children of a table, list or tab list; selecting one is
  // what a tap on it does, and nothing is deselected from outside.
  bool answer_selection(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    if (member == "GetSelectedChild") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      // The index counts the selected children here, whereas `SelectChild` below counts all of
      // them: with only child 4 selected, it is index 0 here and 4 there.
      const auto selected = selected_children(t);
      append_reference(r, index >= 0 && std::size_t(index) < selected.size() ? std::optional(selected[index])
                                                                            : std::nullopt);
      return true;
    }
    if (member == "SelectChild" || member == "IsChildSelected") {
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      const auto child = child_at(t, index);
      if (member == "IsChildSelected") return api->message_append(r, "b", int(child && node(*child).selected)) >= 0;
      // A child already selected is reported as done without a tap, so a repeated request does not
      // act on it twice.
      const bool done = child && (node(*child).selected || click(*child));
      return api->message_append(r, "b", int(done)) >= 0;
    }
    if (member == "DeselectSelectedChild" || member == "DeselectChild") {
      // Read for the sake of the signature; the answer is false whatever the index.
      std::int32_t index = 0;
      if (api->message_read(call, "i", &index) < 0) return false;
      return api->message_append(r, "b", 0) >= 0;
    }
    if (member == "SelectAll" || member == "ClearSelection") return api->message_append(r, "b", 0) >= 0;
    return false;
  }

  // What a tap at the control's centre does.
  bool click(vantrel_widgets::WidgetId id) {
    const auto rect = vc::controller_widget_bounds(c(), id);
    if (!rect) return false;
    // Set whatever the tap returns, so the host's hook runs after each tap that was tried on a
    // control with bounds.
    acted = true;
    return vc::controller_tap_widget(c(), id, {rect->x, rect->y});
  }

  bool answer_text(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    const AccessibleNode n = node(t);
    const std::string text = n.text.value_or("");
    const std::int32_t count = std::int32_t(utf8::char_count(text));
    // Anything outside 0 to `count` means the end. A reader asking for 0 to -1 therefore gets the
    // whole text.
    auto clamp = [count](std::int32_t at) { return at < 0 || at > count ? count : at; };
    // Works in characters and cuts in bytes, so a character is not split. The ends may come in
    // either order: 4 and 1 on "hello" both give "ell".
    auto span = [&](std::int32_t from, std::int32_t to) {
      const std::size_t b0 = byte_offset(text, std::size_t(std::min(clamp(from), clamp(to))));
      const std::size_t b1 = byte_offset(text, std::size_t(std::max(clamp(from), clamp(to))));
      return text.substr(b0, b1 - b0);
    };
    if (member == "GetText") {
      std::int32_t from = 0, to = -1;
      if (api->message_read(call, "ii", &from, &to) < 0) return false;
      return api->message_append(r, "s", span(from, to).c_str()) >= 0;
    }
    if (member == "GetCharacterAtOffset") {
      std::int32_t at = 0;
      if (api->message_read(call, "i", &at) < 0) return false;
      std::size_t pos = byte_offset(text, std::size_t(clamp(at)));
      // Where nothing can be decoded, the answer is 0 rather than an error.
      const auto cp = utf8::decode(text, pos);
      return api->message_append(r, "i", std::int32_t(cp ? *cp : 0)) >= 0;
    }
    if (member == "GetStringAtOffset" || member == "GetTextAtOffset" || member == "GetTextBeforeOffset" ||
        member == "GetTextAfterOffset") {
      std::int32_t at = 0;
      std::uint32_t unit = 0;
      if (api->message_read(call, "iu", &at, &unit) < 0) return false;
      // A character alone for the character unit; the whole field (one line
      // of plain text) for words, sentences and lines.
      std::int32_t from = 0, to = count;
      // On "hello" offset 1 gives "e" from 1 to 2. At offset 5 both ends are 5 and the text is
      // empty, since `to` is held at `count`.
      if (unit == 0) {
        from = clamp(at);
        to = std::min(from + 1, count);
      }
      return api->message_append(r, "sii", span(from, to).c_str(), from, to) >= 0;
    }
    // A field has at most one selection, and it exists when caret and anchor differ.
    if (member == "GetNSelections")
      return api->message_append(r, "i", std::int32_t(n.caret != n.anchor ? 1 : 0)) >= 0;
    if (member == "GetSelection") {
      // The anchor lies after the caret when text was selected backwards; the reply gives the
      // lower offset first.
      const std::int32_t a = std::int32_t(char_offset(text, n.anchor)), b = std::int32_t(char_offset(text, n.caret));
      return api->message_append(r, "ii", std::min(a, b), std::max(a, b)) >= 0;
    }
    if (member == "SetCaretOffset") {
      std::int32_t at = 0;
      if (api->message_read(call, "i", &at) < 0) return false;
      // Moving the caret is selecting an empty range: both ends are the same offset, so an earlier
      // selection goes away.
      return api->message_append(r, "b", int(select(t.id, clamp(at), clamp(at)))) >= 0;
    }
    if (member == "SetSelection" || member == "AddSelection") {
      std::int32_t index = 0, from = 0, to = 0;
      // Only `SetSelection` sends an index in front of the two offsets. The reads continue where
      // the last one stopped, so the same line then takes the offsets of either call, and
      // `AddSelection` keeps index 0.
      if (member == "SetSelection" && api->message_read(call, "i", &index) < 0) return false;
      if (api->message_read(call, "ii", &from, &to) < 0) return false;
      return api->message_append(r, "b", int(index == 0 && select(t.id, clamp(from), clamp(to)))) >= 0;
    }
    if (member == "RemoveSelection") {
      // Collapses the selection onto the caret, so the caret itself stays where it is.
      const std::int32_t at = std::int32_t(char_offset(text, n.caret));
      return api->message_append(r, "b", int(select(t.id, at, at))) >= 0;
    }
    if (member == "GetAttributes" || member == "GetAttributeRun") {
      api->message_open_container(r, 'a', "{ss}");
      api->message_close_container(r);
      // One run without attributes covers the whole text, whatever offset was asked.
      return api->message_append(r, "ii", 0, count) >= 0;
    }
    if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") {
      api->message_open_container(r, 'a', "{ss}");
      return api->message_close_container(r) >= 0;
    }
    if (member == "GetCharacterExtents" || member == "GetRangeExtents") {
      std::int32_t a = 0, b = 0;
      std::uint32_t coord = 0;
      // The two calls differ in signature: a range sends two offsets before the coordinate type, a
      // character one. Reading with the wrong format would take an offset for the type.
      const int read = member == "GetRangeExtents" ? api->message_read(call, "iiu", &a, &b, &coord)
                                                   : api->message_read(call, "iu", &a, &coord);
      if (read < 0) return false;
      // The field's whole rectangle stands for any character or range in it.
      const auto e = extents(t, coord);
      return api->message_append(r, "iiii", e[0], e[1], e[2], e[3]) >= 0;
    }
    if (member == "GetOffsetAtPoint") return api->message_append(r, "i", std::int32_t(-1)) >= 0;
    return false;
  }

  // Selects characters [from, to) of a field whose text may be edited from
  // outside (never a password's); false when it cannot.
  bool select(vantrel_widgets::WidgetId id, std::int32_t from, std::int32_t to) {
    vantrel_widgets::VantrelWidget* w = vc::controller_widget(c(), id);
    if (!w) return false;
    // An empty state means that the field cannot be edited from outside; both `select` and
    // `replace` stop there without touching the widget.
    auto state = w->text_edit_state();
    if (!state) return false;
    // Offsets arrive in characters, already clamped by the callers, and the widget stores bytes:
    // character 2 of "éa" is byte 3.
    state->anchor = byte_offset(state->text, std::size_t(from));
    state->caret = byte_offset(state->text, std::size_t(to));
    // An unfinished input-method text belongs to the old caret position, so it is dropped before
    // the caret moves.
    state->composition.reset();
    w->apply_text_edit_state(*state);
    vc::controller_invalidate(c(), id);
    acted = true;
    return true;
  }

  // Replaces characters [from, to) with `inserted` as typing over that
  // selection would: the field's filter and change callback see it.
  bool replace(vantrel_widgets::WidgetId id, std::int32_t from, std::int32_t to, std::string_view inserted) {
    // Selecting first makes the edit act on exactly this range, and refuses fields that may not be
    // edited. To put "XY" over characters 1 to 3 of "hello", it selects "el", deletes it and
    // types, which leaves "hXYlo".
    if (!select(id, from, to)) return false;
    vantrel_widgets::VantrelWidget* w = vc::controller_widget(c(), id);
    bool changed = false;
    // Skipped for an empty range: with nothing selected, the Delete key would act on the character
    // after the caret.
    if (from != to) changed = w->key_action(vantrel_widgets::KeyAction::Delete);
    // The typing stands left of the `||`, so it runs even when the deletion has already changed
    // something.
    if (!inserted.empty()) changed = w->text_input(inserted) || changed;
    vc::controller_invalidate(c(), id);
    // Replacing nothing with nothing counts as success, although the widget reports no change.
    return changed || (from == to && inserted.empty());
  }

  bool answer_editable(sd_bus_message* call, sd_bus_message* r, const Target& t, std::string_view member) {
    const AccessibleNode n = node(t);
    const std::int32_t count = std::int32_t(utf8::char_count(n.text.value_or("")));
    auto clamp = [count](std::int32_t at) { return at < 0 || at > count ? count : at; };
    if (member == "SetTextContents") {
      const char* text = nullptr;
      if (api->message_read(call, "s", &text) < 0 || !text) return false;
      // The range from 0 to `count` covers the whole text, so the old contents are replaced rather
      // than added to.
      return api->message_append(r, "b", int(replace(t.id, 0, count, text))) >= 0;
    }
    if (member == "InsertText") {
      std::int32_t at = 0, length = 0;
      const char* text = nullptr;
      if (api->message_read(call, "isi", &at, &text, &length) < 0 || !text) return false;
      std::string_view inserted(text);
      // The length counts characters, so it is converted before the cut; a negative one takes the
      // whole text.
      if (length >= 0) inserted = inserted.substr(0, byte_offset(inserted, std::size_t(length)));
      return api->message_append(r, "b", int(replace(t.id, clamp(at), clamp(at), inserted))) >= 0;
    }
    if (member == "DeleteText") {
      std::int32_t from = 0, to = 0;
      if (api->message_read(call, "ii", &from, &to) < 0) return false;
      return api->message_append(r, "b", int(replace(t.id, clamp(from), clamp(to), ""))) >= 0;
    }
    if (member == "CopyText" || member == "CutText" || member == "PasteText") {
      // The clipboard is not reached from here, so the calls are answered with false instead of an
      // unknown-method error.
      return api->message_append(r, "b", 0) >= 0;
    }
    return false;
  }

  // ---- events ----
  void emit(const std::string& path, const char* iface, const char* member, const char* detail, std::int32_t d1,
            std::int32_t d2, const char* any_type, const void* any_value) const {
    // Each event has the same body: a detail string, two numbers, one variant and an empty
    // dictionary. `any_type` chooses the variant: "s" reads a C string, "(so)" a pair of strings,
    // and anything else sends the number 0 and ignores `any_value`, which may then be null.
    sd_bus_message* m = nullptr;
    if (api->message_new_signal(bus, &m, path.c_str(), iface, member) < 0) return;
    api->message_append(m, "sii", detail, d1, d2);
    if (std::strcmp(any_type, "s") == 0) {
      api->message_append(m, "v", "s", static_cast<const char*>(any_value));
    } else if (std::strcmp(any_type, "(so)") == 0) {
      const auto* ref = static_cast<const std::pair<std::string, std::string>*>(any_value);
      api->message_append(m, "v", "(so)", ref->first.c_str(), ref->second.c_str());
    } else {
      api->message_append(m, "v", "i", 0);
    }
    api->message_append(m, "a{sv}", 0);
    send_and_unref(m);
  }

  void state_changed(vantrel_widgets::WidgetId id, const char* state, bool on) const {
    // The name is put together as listeners register it, for example
    // "object:state-changed:focused". Nothing is built or sent when nobody listens for it.
    if (wanted(std::string("object:state-changed:") + state))
      emit(widget_path(id), kEventObject, "StateChanged", state, on ? 1 : 0, 0, "i", nullptr);
  }

  // The focused node and its text, as the next events compare them.
  std::optional<vantrel_widgets::WidgetId> focused_node() const {
    // A focus on a widget that the tree leaves out counts as no focus, since a reader has no node
    // to follow there.
    if (!c().focused || !accessible_in_tree(c(), *c().focused)) return std::nullopt;
    return c().focused;
  }

  void remember_state() {
    // Names read from a build nobody heard replaced are of no use any more.
    if (c().instance != told_instance) read_names.clear();
    told_instance = c().instance;
    told_focus = focused_node();
    // Cleared before the focus is looked at, so nothing of an earlier control remains when there
    // is none now.
    told_name.clear();
    told_text.reset();
    told_caret = 0;
    told_states = {};
    told_selected_cell.reset();
    if (told_focus) {
      AccessibleNode n = node({Target::Kind::Widget, *told_focus});
      told_states = states({Target::Kind::Widget, *told_focus});
      told_selected_cell = n.selected_cell_key;
      told_name = std::move(n.name);
      told_text = std::move(n.text);
      // Reads the text from its new place, as it was moved out of the node just above; the caret
      // number in the node is unaffected.
      told_caret = told_text ? char_offset(*told_text, n.caret) : 0;
    }
    told_roots = c().roots;
  }

  // The order matters. A new build is dealt with first, because the remembered ids mean nothing in
  // it; then come the focus, the control acted on and new overlays. Remembering comes last, as
  // each earlier step compares with the old state.
  void tell_changes() {
    if (c().instance != told_instance) tell_rebuilt();
    const auto focus = focused_node();
    if (focus != told_focus) {
      // A control that has left the tree is not told as unfocused: there is no node left to name
      // in the event.
      if (told_focus && accessible_in_tree(c(), *told_focus)) state_changed(*told_focus, "focused", false);
      if (focus) {
        state_changed(*focus, "focused", true);
        if (wanted("focus:")) emit(widget_path(*focus), kEventFocus, "Focus", "", 0, 0, "i", nullptr);
      }
    } else if (focus) {
      // Compared only while the focus stays put. Right after it has moved, the remembered text and
      // states are another control's, and the differences would be false.
      const AccessibleNode n = node({Target::Kind::Widget, *focus});
      if (n.name != told_name && wanted("object:property-change:accessible-name"))
        emit(widget_path(*focus), kEventObject, "PropertyChange", "accessible-name", 0, 0, "s", n.name.c_str());
      if (n.text && told_text && *n.text != *told_text) {
        const TextChange change = text_change(*told_text, *n.text);
        // The removal is told before the insertion, so a reader that applies the events in turn to
        // its copy ends with the new text.
        if (!change.removed.empty() && wanted("object:text-changed:delete"))
          emit(widget_path(*focus), kEventObject, "TextChanged", "delete", std::int32_t(change.start),
               std::int32_t(utf8::char_count(change.removed)), "s", change.removed.c_str());
        if (!change.inserted.empty() && wanted("object:text-changed:insert"))
          emit(widget_path(*focus), kEventObject, "TextChanged", "insert", std::int32_t(change.start),
               std::int32_t(utf8::char_count(change.inserted)), "s", change.inserted.c_str());
      }
      const std::uint64_t caret = n.text ? char_offset(*n.text, n.caret) : 0;
      // Told after the text events, so the offset refers to the text the reader has by then.
      if (n.text && caret != told_caret && wanted("object:text-caret-moved"))
        emit(widget_path(*focus), kEventObject, "TextCaretMoved", "", std::int32_t(caret), 0, "i", nullptr);
      tell_state_changes(*focus, told_states);
      if (n.selected_cell_key != told_selected_cell) tell_selected_cell(*focus, n.selected_cell_key);
    }
    // Taken out as it is read, so one action is told of once even if nothing came of it.
    if (const auto on = std::exchange(acted_on, std::nullopt)) {
      // The focused control is left out, being the subject of the comparison above.
      if (const auto now = after_action(*on); now && now != focus) {
        tell_state_changes(*now, on->states);
        const auto key = node({Target::Kind::Widget, *now}).selected_cell_key;
        if (key != on->selected_cell) tell_selected_cell(*now, key);
      }
    }
    if (c().roots != told_roots) tell_new_roots();
    remember_state();
  }

  // The views were built afresh, in a new theme or language: the old
  // build's widgets are gone, its focus and the control last acted on with
  // them. A path of the new build that kept its role names the control built
  // in the old one's place, and each of those whose name a reader read says
  // when that name changed, as a language's does.
  void tell_rebuilt() {
    // Emptied so that `tell_changes`, which goes on after this, treats the new build's focus as
    // newly gained.
    told_focus.reset();
    acted_on.reset();
    // Set to the new build's roots, which keeps `tell_new_roots` from announcing each of them as
    // an overlay that has opened.
    told_roots = c().roots;
    tell_window_children_replaced();
    const bool names_wanted = wanted("object:property-change:accessible-name");
    // Empties the map and puts back only the names that are still true or have just been told;
    // those of vanished or different controls fall away.
    auto read = std::exchange(read_names, {});
    for (auto& [path, was] : read) {
      const auto t = target_of(path);
      if (!t || !exists(*t) || role(*t) != was.role) continue;
      std::string name = node(*t).name;
      if (name == was.name) {
        read_names.emplace(path, std::move(was));
        continue;
      }
      // With nobody listening the reader's name is out of date, so it is not kept as one it was
      // given.
      if (!names_wanted) continue;
      emit(path, kEventObject, "PropertyChange", "accessible-name", 0, 0, "s", name.c_str());
      // A reader takes the name the event carries.
      read_names.emplace(path, ReadName{was.role, std::move(name)});
    }
    told_instance = c().instance;
  }

  bool window_children_wanted() const {
    return wanted("object:children-changed:remove") || wanted("object:children-changed:add");
  }

  void note_replaced_children() {
    // A second build before the first was told of: the reader still holds the first's.
    if (replaced_children || !window_children_wanted()) return;
    std::vector<std::string> paths;
    // The paths are kept as strings, because the widgets behind them are gone by the time they are
    // told.
    for (const Target& child : children({Target::Kind::Window})) paths.push_back(target_path(child));
    replaced_children = std::move(paths);
  }

  // The old build's children leave the window, the last first so that each
  // index is where the reader holds it, and the new build's join it in order.
  void tell_window_children_replaced() {
    // Also empties the note, so one replacement is told once. Without a note nobody listened when
    // the views were replaced.
    const auto old = std::exchange(replaced_children, std::nullopt);
    if (!old) return;
    if (wanted("object:children-changed:remove")) {
      // With three children the indices go out as 2, 1, 0. From the front, removing 0 would shift
      // the others and the next index would name the wrong child.
      for (std::size_t i = old->size(); i-- > 0;) {
        const std::pair<std::string, std::string> ref{link->unique_name, (*old)[i]};
        emit(kWindowPath, kEventObject, "ChildrenChanged", "remove", std::int32_t(i), 0, "(so)", &ref);
      }
    }
    if (!wanted("object:children-changed:add")) return;
    const auto now = children({Target::Kind::Window});
    for (std::size_t i = 0; i < now.size(); ++i) {
      const std::pair<std::string, std::string> ref{link->unique_name, target_path(now[i])};
      emit(kWindowPath, kEventObject, "ChildrenChanged", "add", std::int32_t(i), 0, "(so)", &ref);
    }
  }

  // The focused control's own states that a person changes (a check box
  // ticked, a toggle pressed, a tab chosen).
  void tell_state_changes(vantrel_widgets::WidgetId id, const AtspiStates& before) const {
    const AtspiStates now = states({Target::Kind::Widget, id});
    // The focus is not among these: `tell_changes` reports it by itself, and it would otherwise be
    // told twice.
    static constexpr std::pair<AtspiState, const char*> kTold[] = {
        {AtspiState::Checked, "checked"}, {AtspiState::Pressed, "pressed"}, {AtspiState::Selected, "selected"},
        {AtspiState::Enabled, "enabled"}, {AtspiState::Sensitive, "sensitive"}};
    for (const auto& [state, name] : kTold) {
      if (now.has(state) != before.has(state)) state_changed(id, name, now.has(state));
    }
  }

  // A widget's chosen cell moved (the arrows on the month, a chip tapped):
  // it says its selection changed; the chosen cell is where the focus now
  // is when the widget has it, and a chosen radio button or check box says
  // it is checked.
  void tell_selected_cell(vantrel_widgets::WidgetId widget, std::optional<std::int64_t> key) const {
    if (wanted("object:selection-changed"))
      emit(widget_path(widget), kEventObject, "SelectionChanged", "", 0, 0, "i", nullptr);
    // Without a chosen cell the changed selection is all there is to tell.
    if (!key) return;
    const auto cells = cells_of(widget);
    // The key finds the cell again in a list built afresh, where its index may be another one.
    if (const auto at = cell_with_key(cells, *key)) {
      if (focused_node() == widget && wanted("object:active-descendant-changed")) {
        const std::pair<std::string, std::string> ref{link->unique_name, cell_path(widget, *at)};
        // The first number is the cell's index among all the widget's children, so the cells are
        // counted from after the child widgets.
        emit(widget_path(widget), kEventObject, "ActiveDescendantChanged", "",
             std::int32_t(first_cell_child(widget) + *at), 0, "(so)", &ref);
      }
      cell_state_changed(widget, *at, "selected", true);
      return;
    }
    // Reached when no cell carries the key: the selected cells are then found by their own flag,
    // and those that can be checked say so.
    for (const std::size_t at : selected_cells(cells)) {
      const auto role = cells[at].role;
      if (role == AccessibleRole::RadioButton || role == AccessibleRole::CheckBox)
        cell_state_changed(widget, at, "checked", true);
    }
  }

  void cell_state_changed(vantrel_widgets::WidgetId id, std::size_t cell, const char* state, bool on) const {
    if (wanted(std::string("object:state-changed:") + state))
      emit(cell_path(id, cell), kEventObject, "StateChanged", state, on ? 1 : 0, 0, "i", nullptr);
  }

  // A root that was not there before is an overlay opening: its nodes join
  // the window, and a dialog among them is announced as shown.
  void tell_new_roots() {
    for (const auto root : c().roots) {
      // Only roots missing from the last look are new. One that has closed is not told here.
      if (std::find(told_roots.begin(), told_roots.end(), root) != told_roots.end()) continue;
      std::vector<vantrel_widgets::WidgetId> shown;
      // Either the root is a node itself and joins the window, or it is left out of the tree but
      // in view, and its accessible children join instead. Otherwise `shown` stays empty.
      if (accessible_in_tree(c(), root)) {
        shown.push_back(root);
      } else if (vc::controller_in_view(c(), root)) {
        shown = accessible_children(c(), root);
      }
      for (const auto id : shown) {
        if (wanted("object:children-changed:add")) {
          const std::pair<std::string, std::string> ref{link->unique_name, widget_path(id)};
          emit(kWindowPath, kEventObject, "ChildrenChanged", "add", index_in_parent({Target::Kind::Widget, id}), 0,
               "(so)", &ref);
        }
        const AccessibleRole role = node({Target::Kind::Widget, id}).role;
        if (role == AccessibleRole::Dialog || role == AccessibleRole::Alert || role == AccessibleRole::Menu)
          state_changed(id, "showing", true);
      }
    }
  }

  // ---- the bus, handed over by the link ----
  void adopt() {
    // Runs on the UI thread from the first posted call. From here `bus` is set, so `connected`
    // turns true and the core closes the bus. Remembering the state last gives the first events
    // something to compare with.
    api = link->api;
    bus = link->bus;
    listeners = link->listeners;
    remember_state();
  }

  void process() {
    acted = false;
    // sd-bus handles one step per call and returns above zero while it has more; the request and
    // listener callbacks run inside this loop.
    while (api->process(bus, nullptr) > 0) {
    }
    // The link's thread watches the bus for input only, so queued replies have to be sent here or
    // they could wait for the next request.
    api->flush(bus);
    if (acted && hooks.acted) hooks.acted();
  }
};

// ---- the link's thread ---------------------------------------------------------

namespace {

// The accessibility bus's address from the session bus; empty when there is none.
std::string accessibility_bus_address(const SdBus& api) {
  // Runs on the link's thread, where a slow answer does not hold up the window.
  sd_bus* session = nullptr;
  if (const int r = api.open_user(&session); r < 0) {
    log_unavailable("no session bus (" + std::to_string(-r) + ")");
    return {};
  }
  sd_bus_error error{nullptr, nullptr, 0};
  sd_bus_message* reply = nullptr;
  std::string address;
  const char* text = nullptr;
  if (api.call_method(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error, &reply, "") >= 0 &&
      api.message_read(reply, "s", &text) >= 0 && text) {
    // Copied before the reply is released, because `text` points into it.
    address = text;
  } else {
    log_unavailable(error.message ? error.message : "the session has no accessibility bus");
  }
  // Reached on success and failure alike, so the reply, the error and the session connection are
  // released on either way out.
  if (reply) api.message_unref(reply);
  api.error_free(&error);
  api.flush_close_unref(session);
  return address;
}

}  // namespace

AccessibilityBridge::AccessibilityBridge(std::function<vc::VantrelController&()> controller, BridgeHooks hooks)
    : m_link(std::make_shared<Link>()), m_core(std::make_shared<Core>(std::move(controller), std::move(hooks))) {
  // Set here because both objects have to exist first. No connection is made until `start`.
  m_core->link = m_link;
}

AccessibilityBridge::~AccessibilityBridge() {
  {
    // The flag is set before the nudge; the other way round the thread could wake, see no stop and
    // wait again, and the join would not end.
    std::lock_guard lock(m_link->mutex);
    m_link->stop = true;
  }
  // The pipe is missing when `start` was not called or returned before opening it.
  if (m_link->wake[1] >= 0) m_link->nudge();
  // After the join no other thread uses the link's bus, so it can be looked at and closed below.
  if (m_link->thread.joinable()) m_link->thread.join();
  // The core closes the bus it adopted; a bus never handed over is closed here.
  if (!m_core->connected() && m_link->bus) m_link->api->flush_close_unref(m_link->bus);
}

void AccessibilityBridge::start() {
  // A second start while the thread has not been joined changes nothing.
  if (m_link->thread.joinable()) return;
  if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::string_view(off) == "1") return;
  // `drain` reads until the pipe is empty and `nudge` must not wait for room, so both ends have to
  // be non-blocking.
  if (::pipe2(m_link->wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  // Weak, so a call still queued on the UI thread does not keep the core alive: it finds the core
  // gone and does nothing with it.
  std::weak_ptr<Core> weak_core = m_core;
  auto post = m_core->hooks.post_to_ui;
  if (!post) return;
  // The link outlives the bridge while a request it posted waits to run.
  m_link->thread = std::thread([link = m_link, weak_core, post] {
    std::string error;
    const SdBus* api = sd_bus_api(error);
    if (!api) {
      log_unavailable(error);
      return;
    }
    const std::string address = accessibility_bus_address(*api);
    if (address.empty() || link->stopping()) return;
    sd_bus* bus = nullptr;
    if (api->bus_new(&bus) < 0) return;
    link->api = api;
    // Stored before anything can fail, so the bridge's destructor finds and closes the bus on
    // every early return that follows.
    link->bus = bus;
    if (api->set_address(bus, address.c_str()) < 0 || api->set_bus_client(bus, 1) < 0 || api->start(bus) < 0) {
      log_unavailable("the accessibility bus refused the connection");
      return;
    }
    const char* unique = nullptr;
    if (api->get_unique_name(bus, &unique) < 0 || !unique) return;
    link->unique_name = unique;
    // No sender in the matches: the registry signals from its unique name,
    // which sd-bus would not match against the well-known one.
    // Callbacks run only in the core's process(), on the UI thread; the core
    // outlives every call of them (its bus closes with it).
    auto core = weak_core.lock();
    if (!core) return;
    api->add_filter(bus, nullptr, &Core::on_message, core.get());
    // The matches are in place before the registry is asked for its present listeners further
    // down. A listener registering between the two steps is then not lost: its signal waits until
    // the core processes the bus.
    api->match_signal(bus, nullptr, nullptr, kRegistryPath, kRegistry, "EventListenerRegistered",
                      &Core::on_listener_registered, core.get());
    api->match_signal(bus, nullptr, nullptr, kRegistryPath, kRegistry, "EventListenerDeregistered",
                      &Core::on_listener_deregistered, core.get());
    core.reset();

    sd_bus_error err{nullptr, nullptr, 0};
    sd_bus_message* reply = nullptr;
    const char* name = nullptr;
    const char* path = nullptr;
    // Offers our root to the registry and receives the desktop object that becomes its parent.
    // Without that answer the application has no place in the tree, so the thread ends.
    if (api->call_method(bus, kRegistry, kRootPath, "org.a11y.atspi.Socket", "Embed", &err, &reply, "(so)", unique,
                         kRootPath) < 0 ||
        api->message_read(reply, "(so)", &name, &path) < 0 || !name || !path) {
      log_unavailable(err.message ? err.message : "the registry did not take the application");
      if (reply) api->message_unref(reply);
      api->error_free(&err);
      return;
    }
    // Copied into strings, because `name` and `path` point into the reply that is released next.
    link->desktop_name = name;
    link->desktop_path = path;
    api->message_unref(reply);
    // Cleared so that the release after the next call cannot free the same message again if that
    // call gives no reply.
    reply = nullptr;
    // A failure here is not fatal: the list starts empty and grows with later registrations.
    if (api->call_method(bus, kRegistry, kRegistryPath, kRegistry, "GetRegisteredEvents", &err, &reply, "") >= 0 &&
        api->message_enter_container(reply, 'a', "(ss)") >= 0) {
      const char* bus_name = nullptr;
      const char* event = nullptr;
      while (api->message_read(reply, "(ss)", &bus_name, &event) > 0) link->listeners.add(bus_name, event);
    }
    if (reply) api->message_unref(reply);
    api->error_free(&err);

    // From here the bus is the UI thread's; this thread only waits for it to
    // have something to read and asks the UI thread to read it.
    const int fd = api->get_fd(bus);
    // The first look is posted without waiting for the descriptor. sd-bus may have read and queued
    // requests during the blocking calls above, and the descriptor would not become readable for
    // those.
    post([weak_core, link] {
      if (auto core = weak_core.lock()) {
        core->adopt();
        core->process();
      }
      // Sent even when the core is gone, since the thread waits for it in either case.
      link->nudge();
    });
    if (!link->wait_nudge()) return;
    for (;;) {
      pollfd fds[2] = {{link->wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
      ::poll(fds, 2, -1);
      // Tested before the bus is looked at, so that a stop ends the thread without posting again.
      if (link->stopping()) return;
      if (fds[0].revents & POLLIN) link->drain();
      if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      // A closed connection would leave `poll` returning at once for ever, so the thread ends
      // here.
      if (fds[1].revents & (POLLHUP | POLLERR)) {
        log_unavailable("the accessibility bus closed");
        return;
      }
      // Posts one read and waits until the UI thread has done it. This keeps the two threads off
      // the bus at the same time; without the wait, `poll` would find the same unread bytes and
      // post again and again.
      post([weak_core, link] {
        if (auto core = weak_core.lock()) core->process();
        link->nudge();
      });
      if (!link->wait_nudge()) return;
    }
  });
}

void AccessibilityBridge::after_update() {
  Core& core = *m_core;
  if (!core.connected()) return;
  // Without listeners the remembered state is left to grow old; `on_listener_registered` takes a
  // new one before any event is sent.
  if (core.listeners.empty()) {
    // Nobody heard the action or the new build: there is nothing to tell
    // of them later either.
    core.acted_on.reset();
    core.replaced_children.reset();
    return;
  }
  core.tell_changes();
  // The events were only queued, and the link's thread does not watch for room to write.
  core.api->flush(core.bus);
}

void AccessibilityBridge::views_replacing() {
  // Has to run while the controller still holds the old views, since `note_replaced_children`
  // reads the window's children from it.
  Core& core = *m_core;
  if (core.connected()) core.note_replaced_children();
}

}  // namespace qim::vantrel_app::accessibility
