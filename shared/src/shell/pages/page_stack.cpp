/*
 * Moves the current page on and off a bounded history that holds the pages to return to, not the
 * one a page was just opened as.
 */
#include "shell/pages/page_stack.h"

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;
using ui_common::ShellSharedState;

bool PageStack::open(ShellSharedState& shell, PageKind target) {
  if (target == shell.current_page) return false;
  if (shell.page_history.empty() || shell.page_history.back() != shell.current_page) {
    shell.page_history.push_back(shell.current_page);
    // The push comes first, so the size reaches 65 at most before the front entry goes.
    if (shell.page_history.size() > kPageHistoryLimit) shell.page_history.erase(shell.page_history.begin());
  }
  shell.current_page = target;
  return true;
}

bool PageStack::go_back(ShellSharedState& shell) {
  if (shell.page_history.empty()) {
    if (shell.current_page != PageKind::CreateAccount) return false;
    shell.current_page = PageKind::Login;
    return true;
  }
  const PageKind before = shell.current_page;
  shell.current_page = shell.page_history.back();
  shell.page_history.pop_back();
  // A popped entry can equal the page shown; it is used up, but the answer is false.
  return shell.current_page != before;
}

}  // namespace qim_app_shared::shell::pages
