/*
 * Keeps a record for each restyled window in a process-wide list and sends every message of such a
 * window through one shared procedure. Subclass makes the record, adds it to the list, marks the
 * window with a property and puts EngineProc in front, keeping the procedure it replaced. Each
 * later message goes from RecordOf to KindProc, which picks the handler for the record's kind. At
 * WM_NCDESTROY, EngineProc undoes these steps and passes the message on from a copy of the record.
 */
#include "engine/window_record.h"

#include <algorithm>
#include <new>
#include <vector>

namespace engine {
namespace {

// Pairs a window with its heap record; the record is freed by EngineProc at WM_NCDESTROY or by a
// failing Subclass.
struct Entry {
  HWND window;
  WindowRecord* record;
};

// A program restyles a few dozen windows at most, so a short list searched from the
// newest entry is as fast as any map.
std::vector<Entry>& Table() {
  // A function-local static, built on the first call.
  static std::vector<Entry> table;
  return table;
}

// A kind outside the five cases falls through to CallOriginal, so the window keeps its own
// behaviour.
LRESULT KindProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WindowRecord& record) {
  switch (record.kind) {
    case Kind::Frame: return FrameProc(window, message, wParam, lParam, record);
    case Kind::Button: return ButtonProc(window, message, wParam, lParam, record);
    case Kind::Edit: return EditProc(window, message, wParam, lParam, record);
    case Kind::Combo: return ComboProc(window, message, wParam, lParam, record);
    case Kind::List: return ListProc(window, message, wParam, lParam, record);
  }
  return CallOriginal(window, message, wParam, lParam, record);
}

// Removes every entry for the window, not only the newest one.
void Forget(HWND window) {
  std::vector<Entry>& table = Table();
  table.erase(std::remove_if(table.begin(), table.end(), [window](const Entry& e) { return e.window == window; }),
              table.end());
}

// The procedure in front of every restyled window. At WM_NCDESTROY the window gets its
// own procedure back (unless another has been put in front of ours since), and the
// record goes, before the window's own handler sees the message.
LRESULT CALLBACK EngineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* record = RecordOf(window);
  if (record == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  if (message != WM_NCDESTROY) return KindProc(window, message, wParam, lParam, *record);
  // Copied because the record is deleted before the message is passed on.
  const WindowRecord last = *record;
  // Read with the same character set the procedure was installed with.
  const auto current = record->unicode ? GetWindowLongPtrW(window, GWLP_WNDPROC)
                                       : GetWindowLongPtrA(window, GWLP_WNDPROC);
  // Restored only while ours is still in front; otherwise writing the old procedure back would cut
  // out one installed after ours.
  if (current == reinterpret_cast<LONG_PTR>(EngineProc)) {
    if (last.unicode) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(last.original));
    } else {
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(last.original));
    }
  }
  RemovePropA(window, kRecordProperty);
  Forget(window);
  delete record;
  // The window's own procedure sees WM_NCDESTROY only after the engine has let go of the window.
  return CallOriginal(window, message, wParam, lParam, last);
}

}  // namespace

// Searched from the newest entry, so a window added more than once resolves to its latest record.
WindowRecord* RecordOf(HWND window) {
  const std::vector<Entry>& table = Table();
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    if (it->window == window) return it->record;
  }
  return nullptr;
}

// Steps run in order: record, list entry, property, procedure; each failure undoes the steps
// before it.
bool Subclass(HWND window, Kind kind) {
  WindowRecord* record = new (std::nothrow) WindowRecord();
  if (!record) return false;
  record->kind = kind;
  // Decides which A or W call reads, swaps and calls this window's procedure from now on.
  record->unicode = IsWindowUnicode(window) != FALSE;
  try {
    // The entry exists before EngineProc is installed, so the first message routed to it finds the
    // record.
    Table().push_back({window, record});
  } catch (const std::bad_alloc&) {
    delete record;
    return false;
  }
  if (!SetPropA(window, kRecordProperty, record)) {
    Forget(window);
    delete record;
    return false;
  }
  const LONG_PTR engineProc = reinterpret_cast<LONG_PTR>(EngineProc);
  const LONG_PTR previous = record->unicode ? SetWindowLongPtrW(window, GWLP_WNDPROC, engineProc)
                                            : SetWindowLongPtrA(window, GWLP_WNDPROC, engineProc);
  // A zero result is taken as failure, and the property and entry are removed again.
  if (previous == 0) {
    RemovePropA(window, kRecordProperty);
    Forget(window);
    delete record;
    return false;
  }
  record->original = reinterpret_cast<WNDPROC>(previous);
  return true;
}

LRESULT CallOriginal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const WindowRecord& record) {
  // With no procedure to pass to, the default handler answers.
  if (record.original == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return record.unicode ? CallWindowProcW(record.original, window, message, wParam, lParam)
                        : CallWindowProcA(record.original, window, message, wParam, lParam);
}

void RepaintNow(HWND window) {
  // RDW_UPDATENOW paints before returning; RDW_NOCHILDREN leaves child windows as they are.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

}  // namespace engine
