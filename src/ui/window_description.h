#pragma once
// The fixed description of MainWindow's controls. Table order is stacking order: a row
// lies on top of every row below it where they overlap.
#include <array>
#include <cstddef>

namespace ui {

enum class ControlName {
  时钟1,
  透明标签1,
  给我翻,
  透明标签2,
  退出程序,
  清空原文,
  复制翻译结果,
  组合框1,
  编辑框2,
  编辑框1,
};

enum class ControlKind { Timer, TransparentLabel, PushButton, DropDownList, TextBox };

// A control's texts are in ui/control_captions.h.
struct ControlDescription {
  ControlName name;
  ControlKind kind;
  int left, top, width, height;  // client coordinates; the list's height is its created height
  bool tabStop;
  int tabNumber;
};

inline constexpr std::size_t kControlCount = 10;
inline constexpr std::array<ControlDescription, kControlCount> kControls = {{
    {ControlName::时钟1,        ControlKind::Timer,            376,   8,  32,  32, false, 0},
    {ControlName::透明标签1,    ControlKind::TransparentLabel,   8,   8, 376,  24, false, 0},
    {ControlName::给我翻,       ControlKind::PushButton,       254, 128,  80,  24, true,  0},
    {ControlName::透明标签2,    ControlKind::TransparentLabel,   8, 160, 416,  25, false, 0},
    {ControlName::退出程序,     ControlKind::PushButton,       335, 128,  80,  24, true,  0},
    {ControlName::清空原文,     ControlKind::PushButton,        91, 128,  80,  24, true,  0},
    {ControlName::复制翻译结果, ControlKind::PushButton,       172, 128,  80,  24, true,  0},
    {ControlName::组合框1,      ControlKind::DropDownList,       8, 131,  80, 160, true,  0},
    {ControlName::编辑框2,      ControlKind::TextBox,            8, 184, 408, 112, true,  0},
    {ControlName::编辑框1,      ControlKind::TextBox,            8,  40, 408,  80, true,  0},
}};

const ControlDescription& Describe(ControlName name);

constexpr std::size_t TabStopCount() {
  std::size_t count = 0;
  for (const ControlDescription& row : kControls) count += row.tabStop ? 1 : 0;
  return count;
}

// The controls that Tab visits, in order: by tab number, and for equal numbers from the
// last row of the table towards the first. Every control with a tab stop, and only those.
inline constexpr std::size_t kFocusCycleLength = TabStopCount();
std::array<ControlName, kFocusCycleLength> FocusCycle();

// Main window settings.
inline constexpr char kWindowCaption[] = "Lexorin";
inline constexpr int kWindowWidth = 430;
inline constexpr int kWindowHeight = 337;
inline constexpr unsigned kClockPeriodMs = 1000;
inline constexpr int kDirectionListClosedHeight = 20;

// Where a window of the given outer size is centred on a screen: rounding towards zero.
struct Point { int x, y; };
Point CentredPosition(int screenWidth, int screenHeight, int width, int height);

}  // namespace ui
