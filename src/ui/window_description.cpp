/*
 * Checks at compile time that kControls is indexed by ControlName, so that Describe can use a
 * name's number as a row index. Derives the Tab order from the same table and computes where the
 * main window is centred.
 */
#include "ui/window_description.h"

#include <algorithm>

namespace ui {
namespace {

// Describe finds a row by its name's number.
constexpr bool RowsFollowTheNames() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (static_cast<std::size_t>(kControls[i].name) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTheNames(), "kControls must list the controls in ControlName order");

}  // namespace

const ControlDescription& Describe(ControlName name) {
  return kControls[static_cast<std::size_t>(name)];
}

std::array<ControlName, kFocusCycleLength> FocusCycle() {
  // Reversing before a stable sort by tabNumber keeps equal numbers in last-to-first table order.
  // With every tabNumber 0, the order is 编辑框1, 编辑框2, 组合框1, 复制翻译结果, 清空原文, 退出程序, 给我翻.
  std::array<ControlDescription, kControlCount> rows = kControls;
  std::reverse(rows.begin(), rows.end());
  std::stable_sort(rows.begin(), rows.end(), [](const ControlDescription& a,
                                                const ControlDescription& b) {
    return a.tabNumber < b.tabNumber;
  });
  std::array<ControlName, kFocusCycleLength> cycle{};
  std::size_t count = 0;
  for (const ControlDescription& row : rows) {
    // count never passes kFocusCycleLength, because that length is TabStopCount() over the same
    // rows.
    if (row.tabStop) cycle[count++] = row.name;
  }
  return cycle;
}

Point CentredPosition(int screenWidth, int screenHeight, int width, int height) {
  // On a 1920 x 1080 screen, a 430 x 337 window lands at (745, 371), since 743 / 2 rounds down.
  return {(screenWidth - width) / 2, (screenHeight - height) / 2};
}

}  // namespace ui
