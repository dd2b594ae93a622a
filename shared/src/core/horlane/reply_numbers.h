#pragma once
// The number fields of the calendar service's answers to writes. The service
// sends every value as text, and its readers take a text that does not read
// as nothing (an instant of 0, a version of 0). A number there that its field
// cannot hold (a 23-digit instant, "1e400" as a version) is no such slip but
// an answer this client cannot use: the whole reply is refused as invalid,
// as one not labelled JSON is, before any caller shows what it says.

#include <string>
#include <string_view>

#include "base/error.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::horlane {

/// Called on every successful reply of the calendar service. Fails, naming
/// the field and quoting its text, when a number field of `operation`'s
/// reply (an event row's instants and version, a calendar row's numbers, the
/// counts of access and reminder writes) holds a number beyond its field's
/// 64 bits, a negative count, a fraction or one that is not finite. Blank
/// texts and texts that are no number at all are left to their readers;
/// free texts (titles, names) are never looked at.
qim::Result<void> write_reply_numbers_fit(std::string_view operation, const kd_sockets::RObj& reply);

}  // namespace qim_app_shared::core::horlane
