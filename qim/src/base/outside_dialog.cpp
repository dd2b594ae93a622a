#include "base/outside_dialog.h"

#include <atomic>

namespace qim::base {
namespace {

std::atomic<int> g_open{0};

}  // namespace

OutsideDialogScope::OutsideDialogScope() { g_open.fetch_add(1, std::memory_order_relaxed); }
OutsideDialogScope::~OutsideDialogScope() { g_open.fetch_sub(1, std::memory_order_relaxed); }

bool outside_dialog_open() { return g_open.load(std::memory_order_relaxed) > 0; }

}  // namespace qim::base
