#pragma once
// Every text the tray program shows, in UTF-8, written once here; the windows convert
// them to UTF-16 for the wide API (wide_text.h).
namespace tray::texts {

extern const char* const kProgramName;
extern const char* const kSettingsTitle;
extern const char* const kLogTitle;
extern const char* const kProvider;
extern const char* const kKey;
extern const char* const kRegion;
extern const char* const kEndpoint;
extern const char* const kModel;
extern const char* const kRefreshModels;
extern const char* const kStartAtLogOn;
extern const char* const kKeepHistory;
extern const char* const kFallback;
extern const char* const kTest;
extern const char* const kSave;
extern const char* const kClose;
extern const char* const kTesting;
extern const char* const kModelsFound;
extern const char* const kModelsNotFound;
extern const char* const kSaved;
extern const char* const kSaveFailed;
extern const char* const kKeyNotProtected;
extern const char* const kRunKeyFailed;
extern const char* const kFirstStart;

extern const char* const kHistoryTitle;
extern const char* const kHistorySearch;
extern const char* const kHistoryColumns[4];
extern const char* const kHistoryCopy;
extern const char* const kHistoryExport;
extern const char* const kHistoryClear;
extern const char* const kHistoryClearConfirm;
extern const char* const kHistoryCount;   // followed by the number of rows listed
extern const char* const kHistoryUnavailable;
extern const char* const kHistoryExported;
extern const char* const kHistoryExportFailed;
extern const char* const kHistoryCsvName;

extern const char* const kMenuOpenLexorin;
extern const char* const kMenuSettings;
extern const char* const kMenuHistory;
extern const char* const kMenuLog;
extern const char* const kMenuQuit;
extern const char* const kLexorinMissing;

extern const char* const kTooltipToday;  // followed by the count
extern const char* const kNotServing;

extern const char* const kPort;       // followed by the address and kPortTaken
extern const char* const kPortTaken;
extern const char* const kStartFailed;
extern const char* const kSettingsUnreadable;

extern const char* const kAttentionKeyRefused;
extern const char* const kAttentionQuotaSpent;
extern const char* const kAttentionUnreachable;

}  // namespace tray::texts
