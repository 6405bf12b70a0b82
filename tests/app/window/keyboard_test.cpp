// The window's keys: the focus cycle, Esc from every kind of control, Enter and Space.
#include <gtest/gtest.h>

#include "driver.h"
#include "support/gbk.h"

namespace {

using driver::Controls;
using driver::LexorinProcess;

// Polls the program's focused control for up to two seconds, because key input goes through the
// system's input queue and the focus changes after PressKey has returned.
bool FocusBecomes(const LexorinProcess& program, HWND control) {
  return driver::WaitUntil([&] { return program.Focus() == control; }, 2000);
}

TEST(Keyboard, TabWalksTheFocusCycleAndShiftTabWalksBack) {
  LexorinProcess program;
  const Controls c(program);
  ASSERT_TRUE(FocusBecomes(program, c.source)) << "the source box has the focus at start";
  // The source box's text is read before any Tab, so the last check shows that the Tab presses
  // typed nothing into it.
  const std::string sample = driver::WindowText(c.source);

  // The forward order starts from the source box, and seven presses close the cycle back on it.
  const HWND forward[] = {c.result, c.list, c.copy, c.clear, c.exit, c.translate, c.source};
  for (HWND next : forward) {
    program.PressKey(VK_TAB);
    EXPECT_TRUE(FocusBecomes(program, next)) << "after Tab, focus is on " << driver::ClassName(program.Focus());
  }
  // Starting again from the source box, each Shift+Tab steps one back.
  const HWND backward[] = {c.translate, c.exit, c.clear};
  for (HWND previous : backward) {
    program.PressKey(VK_TAB, /*shift=*/true);
    EXPECT_TRUE(FocusBecomes(program, previous));
  }
  EXPECT_EQ(driver::WindowText(c.source), sample) << "Tab never types into a text box";
}

TEST(Keyboard, EscClosesFromEveryKindOfControl) {
  const struct {
    const char* name;
    // A pointer to a member of Controls, so each case picks its control from a fresh program's
    // Controls through controls.*c.control.
    HWND Controls::*control;
    bool openList;
  } cases[] = {
      {"source box", &Controls::source, false},
      {"result box", &Controls::result, false},
      {"button", &Controls::translate, false},
      {"closed list", &Controls::list, false},
      {"opened list", &Controls::list, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts its own program, because Esc ends it and WaitForExit expects exit code 0.
    LexorinProcess program;
    const Controls controls(program);
    program.SetFocusTo(controls.*c.control);
    if (c.openList) {
      // Opens the drop-down before Esc. The two-second timeout keeps a hung program from stalling
      // the test.
      SendMessageTimeoutA(controls.list, CB_SHOWDROPDOWN, TRUE, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
    }
    program.PressKey(VK_ESCAPE);
    EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0));
  }
}

TEST(Keyboard, EscWithAModifierDoesNotClose) {
  LexorinProcess program;
  program.PressKey(VK_ESCAPE, /*shift=*/true);
  program.PressKey(VK_ESCAPE, /*shift=*/false, /*ctrl=*/true);
  // No exit within 500 ms counts as Esc with Shift or with Ctrl not closing the program.
  EXPECT_FALSE(program.WaitForExit(500).has_value());
}

TEST(Keyboard, EnterBreaksLinesInTextBoxesAndPressesNoButton) {
  LexorinProcess program;
  const Controls c(program);
  program.SetFocusTo(c.result);
  // 'A' pressed without Shift types a lower-case letter, hence the expected "a\r\nb".
  program.PressKey('A');
  program.PressKey(VK_RETURN);
  program.PressKey('B');
  EXPECT_EQ(driver::WindowText(c.result), "a\r\nb");

  // On the exit button, Enter must neither press it nor move the focus. Space then presses it, and
  // the program ends with code 0.
  program.SetFocusTo(c.exit);
  program.PressKey(VK_RETURN);
  EXPECT_FALSE(program.WaitForExit(500).has_value()) << "Enter pressed the exit button";
  EXPECT_EQ(program.Focus(), c.exit) << "Enter moved the focus";

  program.PressKey(VK_SPACE);
  EXPECT_EQ(program.WaitForExit(), std::optional<DWORD>(0)) << "Space presses the focused button";
}

TEST(Keyboard, ArrowKeysChangeTheClosedListsSelection) {
  LexorinProcess program;
  const Controls c(program);
  program.SetFocusTo(c.list);
  program.PressKey(VK_DOWN);
  // Down on the closed list changes the selection itself, and the selection is polled until it
  // reaches position 1.
  EXPECT_TRUE(driver::WaitUntil([&] { return program.ListSelection(c.list) == 1; }, 2000));
}

TEST(Keyboard, FocusComesBackAfterDeactivation) {
  LexorinProcess program;
  const Controls c(program);
  program.SetFocusTo(c.list);

  // A visible window of the test's own process takes the foreground from the program. BringToFront
  // then activates the program again, and the list must have the focus once more.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  ASSERT_TRUE(driver::WaitUntil([&] { return GetForegroundWindow() == other; }, 2000));
  program.BringToFront();
  EXPECT_TRUE(FocusBecomes(program, c.list));
  DestroyWindow(other);
}

}  // namespace
