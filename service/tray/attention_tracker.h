#pragma once
// Decides when the tray tells the user of a failure to act on: a refused key or a spent
// quota at once, a provider out of reach once it has failed for a whole minute without a
// success in between; each kind at most once an hour. Plain logic over a clock given by
// the caller, tested natively.
#include <chrono>
#include <map>
#include <optional>

#include "tray/outcome_words.h"

namespace tray {

class AttentionTracker {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kUnreachableFor{1};
  static constexpr std::chrono::hours kQuietFor{1};

  // The kind to tell the user of now, if any.
  std::optional<Attention> Observe(const gateway::TranslationResult& result, Clock::time_point now);

 private:
  std::optional<Clock::time_point> unreachableSince_;
  std::map<Attention, Clock::time_point> lastTold_;
};

}  // namespace tray
