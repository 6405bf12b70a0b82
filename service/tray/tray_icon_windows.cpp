/*
 * Wraps one notification-area icon owned by a window. Data builds the shell record that every call
 * starts from, keyed by the owner and kTrayIconId, and Add, SetTip, Notify and Remove send it as
 * NIM_ADD, NIM_MODIFY or NIM_DELETE. added_ records whether the shell accepted the icon, and
 * SetTip, Notify and Remove do nothing until it has. ShowMenu builds the menu from the kMenu table
 * on each call and destroys it afterwards.
 */
#include "tray/tray_icon.h"

#include <shellapi.h>

#include "tray/tray_texts.h"
#include "tray/tray_window_names.h"
#include "tray/wide_text.h"

namespace tray {
namespace {

// Copies as much as fits, always ended by NUL.
template <std::size_t N>
void CopyInto(wchar_t (&field)[N], const std::string& utf8) {
  // lstrcpynW counts the NUL in N, so a 128-wide field holds at most 127 characters of the text.
  lstrcpynW(field, Wide(utf8).c_str(), static_cast<int>(N));
}

struct MenuEntry {
  WORD command;
  const char* const* text;  // nullptr: a separator
};

// An entry with a null text is a separator; text holds the address of a string, read only when the
// menu is built.
const MenuEntry kMenu[] = {
    {kCommandOpenLexorin, &texts::kMenuOpenLexorin},
    {0, nullptr},
    {kCommandSettings, &texts::kMenuSettings},
    {kCommandHistory, &texts::kMenuHistory},
    {kCommandLog, &texts::kMenuLog},
    {0, nullptr},
    {kCommandQuit, &texts::kMenuQuit},
};

}  // namespace

NOTIFYICONDATAW TrayIcon::Data(UINT flags) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = kTrayIconId;
  data.uFlags = flags;
  data.uCallbackMessage = kTrayIconMessage;
  data.hIcon = icon_;
  CopyInto(data.szTip, tip_);
  return data;
}

bool TrayIcon::Add(const std::string& tip) {
  tip_ = tip;
  NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return added_;
}

void TrayIcon::SetTip(const std::string& tip) {
  tip_ = tip;
  if (!added_) return;
  NOTIFYICONDATAW data = Data(NIF_TIP);
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Notify(const std::string& title, const std::string& text) {
  if (!added_) return;
  NOTIFYICONDATAW data = Data(NIF_INFO);
  CopyInto(data.szInfoTitle, title);
  CopyInto(data.szInfo, text);
  data.dwInfoFlags = NIIF_WARNING;
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::Remove() {
  if (!added_) return;
  // Only the owner and the id are needed to name the icon to delete.
  NOTIFYICONDATAW data = Data(0);
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

void TrayIcon::ShowMenu() const {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  for (const MenuEntry& entry : kMenu) {
    if (entry.text == nullptr) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING, entry.command, Wide(*entry.text).c_str());
    }
  }
  // Settings, not the first entry, is drawn as the default item.
  SetMenuDefaultItem(menu, kCommandSettings, FALSE);
  POINT at{};
  GetCursorPos(&at);
  // The owner in front, or the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(owner_);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x, at.y, 0, owner_, nullptr);
  PostMessageW(owner_, WM_NULL, 0, 0);
  DestroyMenu(menu);
}

}  // namespace tray
