/*
 * Checks the fixed layout data of the main window: the order of the focus cycle, lookup of control
 * rows by name, and centring of the window on a screen.
 */
#include "ui/window_description.h"

#include <gtest/gtest.h>

namespace {

using ui::ControlName;

TEST(WindowDescription, FocusCycleRunsFromTheLastRowUp) {
  const std::array<ControlName, ui::kFocusCycleLength> expected = {
      ControlName::编辑框1, ControlName::编辑框2, ControlName::组合框1,
      ControlName::复制翻译结果, ControlName::清空原文, ControlName::退出程序,
      ControlName::给我翻};
  EXPECT_EQ(ui::FocusCycle(), expected);
}

TEST(WindowDescription, RowsAreFoundByName) {
  for (const ui::ControlDescription& row : ui::kControls) {
    // Describe must return the row inside kControls itself, so addresses are compared.
    EXPECT_EQ(&ui::Describe(row.name), &row);
  }
}

TEST(WindowDescription, CentresByRoundingTowardsZero) {
  const struct { int w, h, x, y; } cases[] = {
      {1024, 768, 297, 215}, {1920, 1080, 745, 371}, {431, 338, 0, 0}, {400, 300, -15, -18}};
  for (const auto& c : cases) {
    const ui::Point p = ui::CentredPosition(c.w, c.h, ui::kWindowWidth, ui::kWindowHeight);
    EXPECT_EQ(p.x, c.x) << c.w;
    EXPECT_EQ(p.y, c.y) << c.h;
  }
}

}  // namespace
