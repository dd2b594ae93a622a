#pragma once
// The verify page's three buttons: send the code, ask for another, or go
// back to signing in with an existing account.

#include <cstdint>
#include <string>

#include "languages/text_id.h"
#include "pages/verify/verify_cells.h"

namespace qim_app_shared::pages::verify {

/// Either slot in flight or holding a result not yet collected.
bool verification_tasks_busy(const VerificationSlot& verification, const CodeRequestSlot& code_request);
/// "Submit": verifies the typed code (or resumes an interrupted setup).
void start_verify_account(const VerifyCellsRef& cells);
/// "Resend Code".
void start_verification_code_request(const VerifyCellsRef& cells);
/// "Sign in to an existing account": ends the unfinished sign-in, saving its progress.
void leave_verification_for_sign_in();
/// Title 14:`title_id`, the message and "Close".
void show_verification_failure(const sign_in_dialogs::OverlayHandle& overlay, languages::TextId title,
                               std::string message);
/// "Check your email at {email} ..." with the session's address, or the short form.
std::string verification_prompt_text();

}  // namespace qim_app_shared::pages::verify
