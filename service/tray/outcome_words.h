#pragma once
// A backend's outcome in plain Chinese words, for the settings window's test and the
// tray's notifications. Plain logic, tested natively.
#include <string>

#include "backends/backend.h"

namespace tray {

// What the user must act on; kNone for everything else.
enum class Attention { kNone, kKeyRefused, kQuotaSpent, kUnreachable };

// The kind of trouble an outcome shows. A timed-out or failed connection counts as
// kUnreachable; whether it lasts long enough to tell the user is AttentionTracker's call.
Attention AttentionOf(const gateway::TranslationResult& result);

// The text the test sends and the one line the settings window shows for its outcome
// (UTF-8): the translation, or why there is none and what to do.
extern const char* const kTestText;
std::string TestOutcomeWords(const gateway::TranslationResult& result);

}  // namespace tray
