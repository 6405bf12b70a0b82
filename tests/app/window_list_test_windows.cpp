// The destroy request and the end of the message loop, inside one process.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/window_list.h"

namespace {

// Counts WM_DESTROY across every window of the test class; the first test resets it so its check
// for exactly one destruction sees only its own window.
int destroyCount = 0;

// Sends the program's destroy-request message to HandleDestroyRequest and counts each destruction.
// On WM_NCDESTROY, the last message a window receives, it takes the window off the program's list
// and then still lets DefWindowProcA finish.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case app::kDestroyRequestMessage: app::HandleDestroyRequest(window); return 0;
    case WM_DESTROY: ++destroyCount; return 0;
    case WM_NCDESTROY: app::RemoveProgramWindow(window); break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeProgramWindow() {
  // The class is registered once per process in a function-local static, because registering the
  // same class name a second time fails and later calls would then see atom 0.
  static const ATOM atom = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.lpszClassName = "WindowListTest";
    return RegisterClassA(&windowClass);
  }();
  EXPECT_NE(atom, 0);
  HWND window = CreateWindowA("WindowListTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  // Entered in the program's window list, so that AnyProgramWindowExists and the destroy handling
  // count this window.
  app::AddProgramWindow(window, nullptr);
  return window;
}

void Pump() {
  MSG message;
  // Dispatches every queued message, including a posted destroy request. When WM_QUIT comes out of
  // the queue, it is posted again and the pump stops, so QuitPosted can still find it afterwards.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the caller to see
      return;
    }
    DispatchMessageA(&message);
  }
}

bool QuitPosted(WPARAM* code) {
  MSG message;
  // The filter takes only WM_QUIT, so other pending messages stay in the queue.
  if (!PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
  *code = message.wParam;
  return true;
}

TEST(DestroyRequest, DestroysLaterAndOnlyOnce) {
  destroyCount = 0;
  // With the loop marked as running, destroying the last program window is expected to post
  // WM_QUIT with code 0. The second test shows the opposite case.
  app::AppState().loopRunning = true;
  HWND window = MakeProgramWindow();
  app::RequestDestroy(window);
  app::RequestDestroy(window);
  EXPECT_TRUE(IsWindow(window)) << "the window goes after the requesting handler returns";
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(destroyCount, 1);
  // 99 is a sentinel, so reading 0 afterwards proves QuitPosted wrote the code.
  WPARAM code = 99;
  EXPECT_TRUE(QuitPosted(&code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(app::AnyProgramWindowExists());
}

TEST(DestroyRequest, AStrayRequestMessageIsIgnored) {
  HWND window = MakeProgramWindow();
  // The request message arrives directly, not through RequestDestroy, and the window is expected
  // to survive it.
  SendMessageA(window, app::kDestroyRequestMessage, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  // Turned off before the last window goes, so no WM_QUIT is expected and none is left in the
  // queue for a later test.
  app::AppState().loopRunning = false;
  DestroyWindow(window);
  WPARAM code = 0;
  EXPECT_FALSE(QuitPosted(&code)) << "no quit message before the loop runs";
}

}  // namespace
