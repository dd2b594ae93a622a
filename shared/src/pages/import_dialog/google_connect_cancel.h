#pragma once
// The one-shot channel by which the import dialog stops a running Google
// connection: sending fires it, and so does dropping the sender, so a
// replaced or closed dialog stops its task without saying so.

#include <memory>

#include "external_calendars/google/google_consent.h"

namespace qim_app_shared::pages::import_dialog {

using external_calendars::google::ConsentCancel;

class GoogleConnectCancelSender {
 public:
  explicit GoogleConnectCancelSender(std::shared_ptr<ConsentCancel> cancel) : m_cancel(std::move(cancel)) {}
  GoogleConnectCancelSender(GoogleConnectCancelSender&&) noexcept = default;
  GoogleConnectCancelSender& operator=(GoogleConnectCancelSender&& other) noexcept {
    if (this != &other) {
      send();
      m_cancel = std::move(other.m_cancel);
    }
    return *this;
  }
  ~GoogleConnectCancelSender() { send(); }

  /// Fires the channel once; later sends do nothing.
  void send() {
    if (auto cancel = std::exchange(m_cancel, nullptr)) cancel->cancel();
  }

 private:
  std::shared_ptr<ConsentCancel> m_cancel;
};

/// A fresh channel: the sender for the dialog, the receiving end for the task.
inline std::pair<GoogleConnectCancelSender, std::shared_ptr<ConsentCancel>> google_connect_channel() {
  auto cancel = std::make_shared<ConsentCancel>();
  return {GoogleConnectCancelSender(cancel), cancel};
}

}  // namespace qim_app_shared::pages::import_dialog
