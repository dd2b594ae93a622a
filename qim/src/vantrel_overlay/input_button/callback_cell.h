#pragma once
// A shared callback that is borrowed for the whole of each call: a callback
// that calls back into its own cell while it runs is a usage error that ends
// the program, as every other borrow conflict of the widget cells does.

#include <functional>
#include <memory>
#include <utility>

#include "base/fatal.h"

namespace qim::vantrel_widgets::vantrel_input_button {

template <typename... Args>
class CallbackCell {
 public:
  explicit CallbackCell(std::function<void(Args...)> f) : m_f(std::move(f)) {}

  void call(Args... args) {
    if (m_busy) qim::fatal("already borrowed");
    m_busy = true;
    struct Release {
      bool& flag;
      ~Release() { flag = false; }
    } release{m_busy};
    if (m_f) m_f(std::forward<Args>(args)...);
  }

 private:
  std::function<void(Args...)> m_f;
  bool m_busy = false;
};

template <typename... Args>
using SharedCallback = std::shared_ptr<CallbackCell<Args...>>;

/// make_callback<const T&>([](const T&) { ... })
template <typename... Args, typename F>
SharedCallback<Args...> make_callback(F f) {
  return std::make_shared<CallbackCell<Args...>>(std::function<void(Args...)>(std::move(f)));
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
