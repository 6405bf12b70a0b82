/*
 * Builds the history window: a search box, copy, export and clear buttons, a count label, and a
 * report list view below them. State lives behind GWLP_USERDATA; it is handed in through
 * CreateWindowExW, stored in WM_CREATE, and taken back by the destructor before the window is
 * destroyed. Typing restarts a 300 ms timer whose firing runs Refresh, which opens the store on
 * first use, queries up to 2000 matching rows and fills the list. Copy reads State::rows by list
 * index, so the list and rows must stay in the same order.
 */
#include "tray/history_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <memory>
#include <vector>

#include "memory/translation_store.h"
#include "tray/tray_texts.h"
#include "tray/tray_window_names.h"
#include "tray/user_files.h"
#include "tray/wide_text.h"
#include "tray/window_parts.h"

namespace tray {

// List item i shows rows[i]; store is opened on first use and dropped when Show gets another
// folder.
struct HistoryWindow::State {
  std::string dataFolder;
  std::unique_ptr<gateway::TranslationStore> store;
  std::vector<gateway::HistoryRow> rows;  // as listed
};

namespace {

// Because each edit restarts this timer, Refresh runs once, 300 ms after the last keystroke, not
// once per character.
constexpr UINT_PTR kSearchTimer = 1;
constexpr UINT kSearchDelayMs = 300;
// A list a person reads; the export takes every row that matches.
constexpr std::int64_t kRowsListed = 2000;
// Pixel widths for the time, direction, text and translation columns, matched by index to
// texts::kHistoryColumns.
constexpr int kColumnWidths[4] = {120, 110, 260, 260};

const ControlRow kControls[] = {
    {0, L"STATIC", texts::kHistorySearch, SS_RIGHT, 8, 13, 50, 20},
    {kControlHistorySearch, L"EDIT", nullptr, ES_AUTOHSCROLL | WS_TABSTOP, 62, 10, 300, 24},
    {kControlHistoryCopy, L"BUTTON", texts::kHistoryCopy, BS_PUSHBUTTON | WS_TABSTOP, 372, 9, 70, 26},
    {kControlHistoryExport, L"BUTTON", texts::kHistoryExport, BS_PUSHBUTTON | WS_TABSTOP, 448, 9, 90, 26},
    {kControlHistoryClear, L"BUTTON", texts::kHistoryClear, BS_PUSHBUTTON | WS_TABSTOP, 544, 9, 70, 26},
    {kControlHistoryCount, L"STATIC", nullptr, SS_LEFT | SS_NOPREFIX, 622, 13, 160, 20},
};

// Null before WM_CREATE stores it and after the destructor clears it; Refresh checks for that.
HistoryWindow::State* StateOf(HWND window) {
  return reinterpret_cast<HistoryWindow::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND List(HWND window) { return GetDlgItem(window, kControlHistoryList); }

// One line in a cell: line breaks and tabs as spaces.
std::wstring Cell(const std::string& utf8) {
  std::wstring text = Wide(utf8);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
  }
  return text;
}

// Example: 0 ms gives 116444736000000000 ticks, midnight UTC on the first day of 1970, shown in
// local time as yyyy-mm-dd hh:mm.
std::string LocalTime(std::int64_t timeMs) {
  // Milliseconds since 1970 to the 100-ns ticks since 1601 of a FILETIME.
  const unsigned long long ticks = static_cast<unsigned long long>(timeMs) * 10000ULL + 116444736000000000ULL;
  FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  FILETIME local{};
  SYSTEMTIME time{};
  // A negative time, which the unsigned arithmetic above would wrap, and any failed conversion
  // fall back to gateway::IsoTime.
  if (timeMs < 0 || !FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) {
    return gateway::IsoTime(timeMs);
  }
  char text[32];
  // A four-digit year gives 16 characters, well within text's 32.
  wsprintfA(text, "%04u-%02u-%02u %02u:%02u", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
  return text;
}

std::string Direction(const gateway::HistoryRow& row) {
  // An empty from is shown as auto: from "" and to "en" give "auto → en".
  return (row.from.empty() ? std::string("auto") : row.from) + " → " + row.to;
}

// Sets the text of one column of an existing item; the list copies the text, so a temporary string
// is enough.
void SetCell(HWND list, int item, int column, const std::wstring& text) {
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

// Opens the store once per folder and keeps it in State. On failure the count label names the
// problem and callers stop, so store is non-null whenever this returns true.
bool OpenStore(HWND window) {
  HistoryWindow::State* state = StateOf(window);
  if (state->store) return true;
  gateway::StoreOpen opened = gateway::TranslationStore::Open(state->dataFolder);
  if (!opened.store) {
    SetText(GetDlgItem(window, kControlHistoryCount), texts::kHistoryUnavailable + opened.problem);
    return false;
  }
  state->store = std::move(opened.store);
  return true;
}

// Queries with the search box's current text; the caller must have opened the store. The export
// passes limit 0 to take every match.
std::vector<gateway::HistoryRow> Matching(HWND window, std::int64_t limit) {
  gateway::HistoryQuery query;
  query.search = TextOf(GetDlgItem(window, kControlHistorySearch));
  query.limit = limit;
  return StateOf(window)->store->Query(query);
}

// Redraw is off while the list is rebuilt, so it paints once, when it is switched back on.
void Refresh(HWND window) {
  HistoryWindow::State* state = StateOf(window);
  if (state == nullptr || !OpenStore(window)) return;
  state->rows = Matching(window, kRowsListed);
  HWND list = List(window);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t i = 0; i < state->rows.size(); ++i) {
    const gateway::HistoryRow& row = state->rows[i];
    const std::wstring time = Wide(LocalTime(row.timeMs));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<wchar_t*>(time.c_str());
    const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A failed insert returns -1 and ends the loop.
    if (at < 0) break;
    SetCell(list, at, 1, Cell(Direction(row)));
    SetCell(list, at, 2, Cell(row.text));
    SetCell(list, at, 3, Cell(row.translation));
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetText(GetDlgItem(window, kControlHistoryCount), texts::kHistoryCount + std::to_string(state->rows.size()));
}

// The clipboard owns the memory only after SetClipboardData succeeds; otherwise it is freed here.
// bytes includes the terminating null, so "ab" takes 6 bytes.
bool PutOnClipboard(HWND window, const std::wstring& text) {
  if (!OpenClipboard(window)) return false;
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool done = false;
  if (memory != nullptr) {
    if (void* target = GlobalLock(memory)) {
      CopyMemory(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    if (!done) GlobalFree(memory);
  }
  CloseClipboard();
  return done;
}

// The chosen rows (or, with none chosen, the first): text, tab, translation, a line each.
void OnCopy(HWND window) {
  HistoryWindow::State* state = StateOf(window);
  HWND list = List(window);
  std::string text;
  int item = -1;
  // LVM_GETNEXTITEM starting from -1 finds the first selected item, then each next one after item;
  // the size check keeps the index inside rows.
  while ((item = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED))) >= 0 &&
         static_cast<std::size_t>(item) < state->rows.size()) {
    const gateway::HistoryRow& row = state->rows[static_cast<std::size_t>(item)];
    text += row.text + "\t" + row.translation + "\r\n";
  }
  if (text.empty() && !state->rows.empty()) text = state->rows.front().text + "\t" + state->rows.front().translation + "\r\n";
  if (!text.empty()) PutOnClipboard(window, Wide(text));
}

void OnExport(HWND window) {
  if (!OpenStore(window)) return;
  std::wstring path = Wide(texts::kHistoryCsvName);
  // The buffer starts as the suggested file name, padded with nulls to the size given in nMaxFile,
  // which the dialog may write into; after it returns the name is cut at the first null.
  path.resize(MAX_PATH * 4, L'\0');
  // The filter is pairs of null-terminated strings ended by an extra null, so the nulls are
  // appended one by one as characters.
  const std::wstring filter = std::wstring(L"CSV (*.csv)") + L'\0' + L"*.csv" + L'\0' + L'\0';
  OPENFILENAMEW save{};
  save.lStructSize = sizeof save;
  save.hwndOwner = window;
  save.lpstrFilter = filter.c_str();
  save.lpstrFile = &path[0];
  save.nMaxFile = static_cast<DWORD>(path.size());
  save.lpstrDefExt = L"csv";
  save.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  // Cancel or a dialog failure writes nothing.
  if (!GetSaveFileNameW(&save)) return;
  path.resize(wcslen(path.c_str()));
  // The export queries again with limit 0, so it holds every match for the current search, not
  // only the 2000 listed.
  const std::string csv = gateway::HistoryCsv(Matching(window, 0));
  SetText(GetDlgItem(window, kControlHistoryCount),
          (ReplaceFile(path, csv) ? texts::kHistoryExported : texts::kHistoryExportFailed) + Utf8(path));
}

void OnClear(HWND window) {
  if (!OpenStore(window)) return;
  // MB_DEFBUTTON2 makes No the default button, so pressing Enter does not clear.
  if (MessageBoxW(window, Wide(texts::kHistoryClearConfirm).c_str(), Wide(texts::kHistoryTitle).c_str(),
                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
    return;
  }
  const std::string problem = StateOf(window)->store->Clear();
  Refresh(window);
  // Written after Refresh, which would otherwise replace the problem with the count.
  if (!problem.empty()) SetText(GetDlgItem(window, kControlHistoryCount), problem);
}

void OnCommand(HWND window, WORD id, WORD notification) {
  switch (id) {
    case kControlHistorySearch:
      if (notification == EN_CHANGE) SetTimer(window, kSearchTimer, kSearchDelayMs, nullptr);
      break;
    case kControlHistoryCopy: OnCopy(window); break;
    case kControlHistoryExport: OnExport(window); break;
    case kControlHistoryClear: OnClear(window); break;
    default: break;
  }
}

// lpCreateParams is the State passed by the constructor; storing it first lets later handlers find
// it. The list is made apart from kControls with a placeholder size, and WM_SIZE gives it its real
// one.
void OnCreate(HWND window, const CREATESTRUCTW* create) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  MakeControls(window, kControls, sizeof kControls / sizeof kControls[0]);
  const ControlRow list = {kControlHistoryList, WC_LISTVIEWW, nullptr,
                            WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 44, 100, 100};
  MakeControls(window, &list, 1);
  HWND view = List(window);
  SendMessageW(view, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (int i = 0; i < 4; ++i) {
    const std::wstring title = Wide(texts::kHistoryColumns[i]);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = kColumnWidths[i];
    column.pszText = const_cast<wchar_t*>(title.c_str());
    SendMessageW(view, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
}

LRESULT CALLBACK HistoryProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    // The list fills the client area below the 44-pixel band of controls.
    case WM_SIZE: MoveWindow(List(window), 0, 44, LOWORD(lParam), HIWORD(lParam) - 44, TRUE); return 0;
    case WM_COMMAND: OnCommand(window, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_TIMER:
      // Killed before Refresh, so the search runs once per pause in typing.
      KillTimer(window, kSearchTimer);
      Refresh(window);
      return 0;
    // Hiding keeps State, the open store and the listed rows for the next Show.
    case WM_CLOSE: ShowWindow(window, SW_HIDE); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

bool HistoryWindow::RegisterClass(HINSTANCE instance, HICON icon) {
  // The list view class is registered here, before any window creates a list.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  return RegisterVisibleClass(instance, icon, HistoryProcedure, kHistoryWindowClass);
}

HistoryWindow::HistoryWindow(HINSTANCE instance) {
  auto state = std::make_unique<State>();
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kHistoryWindowClass, Wide(texts::kHistoryTitle).c_str(),
                            WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 480, nullptr, nullptr,
                            instance, state.get());
  // State passes to the window only when the window exists; otherwise the unique_ptr frees it.
  if (window_ != nullptr) state.release();
}

HistoryWindow::~HistoryWindow() {
  if (window_ == nullptr) return;
  // The slot is cleared before DestroyWindow, so messages sent during destruction find no State;
  // the unique_ptr frees it after the window is gone.
  std::unique_ptr<State> state(StateOf(window_));
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void HistoryWindow::Show(const std::string& dataFolder) {
  if (window_ == nullptr) return;
  State* state = StateOf(window_);
  // A different folder drops the open store, so OpenStore reopens it from the new folder.
  if (state->dataFolder != dataFolder) {
    state->store.reset();
    state->dataFolder = dataFolder;
  }
  Refresh(window_);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

}  // namespace tray
