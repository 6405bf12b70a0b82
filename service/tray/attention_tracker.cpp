/*
 * Observe classifies each result, remembers when the current unreachable run began and, for each
 * kind, when the user was last told of it.
 */
#include "tray/attention_tracker.h"

namespace tray {

std::optional<Attention> AttentionTracker::Observe(const gateway::TranslationResult& result,
                                                   Clock::time_point now) {
  const Attention kind = AttentionOf(result);
  if (kind != Attention::kUnreachable) unreachableSince_.reset();
  if (kind == Attention::kNone) return std::nullopt;
  if (kind == Attention::kUnreachable) {
    if (!unreachableSince_) unreachableSince_ = now;
    // Example: unreachable results at 0 s and 30 s return nothing and one at 61 s is told; any
    // other kind of result in between restarts the run.
    if (now - *unreachableSince_ < kUnreachableFor) return std::nullopt;
  }
  const auto told = lastTold_.find(kind);
  if (told != lastTold_.end() && now - told->second < kQuietFor) return std::nullopt;
  lastTold_[kind] = now;
  return kind;
}

}  // namespace tray
