#pragma once
// The tray program's window classes, messages and commands: what its windows answer to,
// named once for the program and for whatever drives it (a second copy, the tests).
#include <windows.h>

namespace tray {

constexpr wchar_t kTrayWindowClass[] = L"LexorinGatewayTray";
constexpr wchar_t kSettingsWindowClass[] = L"LexorinGatewaySettings";
constexpr wchar_t kLogWindowClass[] = L"LexorinGatewayLog";
constexpr wchar_t kHistoryWindowClass[] = L"LexorinGatewayHistory";

// To the tray window.
constexpr UINT kTrayIconMessage = WM_APP + 1;  // the icon's mouse events (lParam)
constexpr UINT kShowSettingsMessage = WM_APP + 2;  // a second copy asks for the settings
constexpr UINT kOutcomeMessage = WM_APP + 3;  // wParam: translated; lParam: attention kind
// To the settings window, from its workers.
constexpr UINT kTestDoneMessage = WM_APP + 10;    // lParam: std::string* (owned)
constexpr UINT kModelsDoneMessage = WM_APP + 11;  // lParam: std::vector<std::string>* (owned)

constexpr UINT kTrayIconId = 1;

// The tray menu's commands (WM_COMMAND to the tray window).
enum TrayCommand : WORD {
  kCommandOpenLexorin = 101,
  kCommandSettings,
  kCommandHistory,
  kCommandLog,
  kCommandQuit,
};

// The settings window's controls.
enum SettingsControl : WORD {
  kControlProvider = 201,
  kControlKey,
  kControlRegion,
  kControlEndpoint,
  kControlModel,
  kControlRefreshModels,
  kControlStartAtLogOn,
  kControlKeepHistory,
  kControlStatus,
  kControlTest,
  kControlSave,
  kControlClose,
  // One box per provider that can stand in, by its place in the provider list
  // (kControlFallbackBase + 1 is DeepL).
  kControlFallbackBase = 250,
};

constexpr WORD kControlLogText = 301;

// The history window's controls.
enum HistoryControl : WORD {
  kControlHistorySearch = 401,
  kControlHistoryList,
  kControlHistoryCopy,
  kControlHistoryExport,
  kControlHistoryClear,
  kControlHistoryCount,
};

}  // namespace tray
