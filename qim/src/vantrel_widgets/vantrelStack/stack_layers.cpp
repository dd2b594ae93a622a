#include "vantrel_widgets/vantrelStack/stack_layers.h"

namespace qim::vantrel_widgets::vantrel_stack {
namespace {

constexpr std::uint32_t kFirstPlainCode = 9;  // codes 9..13 are the plain modes 0..4
constexpr std::uint32_t kSubModePlain = 5;    // codes 0..8 are the sub-modes of plain mode 5

std::uint32_t plain_mode(std::uint32_t code) {
  return code >= kFirstPlainCode && code <= kFirstPlainCode + 4 ? code - kFirstPlainCode : kSubModePlain;
}

// How many of the two size values a mode reads: 0, 1 (the first) or 2.
int sizes_read(std::uint32_t code) {
  const std::uint32_t plain = plain_mode(code);
  if (plain == 2) return 2;
  if (plain == 3 || plain == 4) return 1;
  if (plain != kSubModePlain) return 0;
  if (code == 2) return 2;
  return code >= 3 ? 1 : 0;
}

}  // namespace

StackSlot stack_default_layer() {
  StackSlot slot;
  slot.sizing = kFirstPlainCode;
  slot.anchor = StackAnchor::Centre;
  return slot;
}

bool stack_layers_equal(const StackSlot& a, const StackSlot& b) {
  const std::uint32_t ca = a.sizing.value_or(0), cb = b.sizing.value_or(0);
  if (a.anchor != b.anchor || plain_mode(ca) != plain_mode(cb)) return false;
  if (plain_mode(ca) == kSubModePlain && ca != cb) return false;
  const int sizes = sizes_read(ca);
  if (sizes >= 1 && !(a.value_a == b.value_a)) return false;
  if (sizes == 2 && !(a.value_b == b.value_b)) return false;
  return a.margin_left == b.margin_left && a.margin_right == b.margin_right && a.margin_top == b.margin_top &&
         a.margin_bottom == b.margin_bottom;
}

void stack_place_layer(VantrelStack& stack, std::string_view name, const StackSlot& placement) {
  for (auto& slot : stack.slots) {
    if (!slot.key || *slot.key != name) continue;
    if (stack_layers_equal(slot, placement)) return;
    auto key = std::move(slot.key);
    slot = placement;
    slot.key = std::move(key);
    return;
  }
  StackSlot added = placement;
  added.key = std::string(name);
  stack.slots.push_back(std::move(added));
}

void stack_name_child(VantrelStack& stack, std::size_t index, std::string_view name) {
  if (index >= stack.child_keys.size()) stack.child_keys.resize(index + 1);
  auto& key = stack.child_keys[index];
  if (key && *key == name) return;
  key = std::string(name);
}

}  // namespace qim::vantrel_widgets::vantrel_stack
