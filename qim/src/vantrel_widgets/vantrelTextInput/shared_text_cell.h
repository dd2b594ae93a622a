#pragma once
// A text that a page or dialog reads later while an input writes every edit
// into it; the lock lets a background task read it too.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qim::vantrel_widgets::vantrel_text_input {

class SharedTextCell {
 public:
  std::string get() const;
  void set(std::string text);

 private:
  mutable std::mutex m_lock;
  std::string m_text;
};

/// An on_change callback that keeps a reference to `cell` and stores every new text in it.
std::function<void(const std::string&)> store_changes_in(std::shared_ptr<SharedTextCell> cell);

}  // namespace qim::vantrel_widgets::vantrel_text_input
