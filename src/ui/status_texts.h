#pragma once
// Every text the status line 透明标签2 shows after start (code page 936). Each replaces
// the whole caption.

namespace ui {

// Followed by the chosen entry's text; at start, by entry 0's.
extern const char kStatusDirectionChosen[];
extern const char kStatusTranslated[];
extern const char kStatusSourceEmpty[];
extern const char kStatusTranslationFailed[];
extern const char kStatusNothingToCopy[];
extern const char kStatusCopied[];
extern const char kStatusClipboardUnavailable[];
extern const char kStatusSourceCleared[];

}  // namespace ui
