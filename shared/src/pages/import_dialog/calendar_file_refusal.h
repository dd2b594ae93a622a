#pragma once
// The sentence the import dialog shows for a calendar file the reader
// refused, in the user's language: what is wrong with it, with the file line
// or the component at fault where one is.

#include <string>

#include "calendar_ics/ics_reader.h"

namespace qim_app_shared::pages::import_dialog {

/// Empty for a reading asked to stop: nobody is left to read it.
std::string calendar_file_refusal_text(const calendar_ics::IcsRefusal& refusal);

}  // namespace qim_app_shared::pages::import_dialog
