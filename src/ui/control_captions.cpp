/*
 * Gives each control of the main window its starting text, one fixed string per control name.
 */
#include "ui/control_captions.h"

#include "text/code_page_936.h"
#include "ui/sample_text.h"

namespace ui {

const char* ControlCaption(ControlName name) {
  switch (name) {
    case ControlName::透明标签1: return "现在时间：";
    case ControlName::给我翻: return "马上翻译";
    case ControlName::透明标签2: return "操作结果：";
    case ControlName::退出程序: return "退出程序";
    case ControlName::清空原文: return "清空原文";
    case ControlName::复制翻译结果: return "复制结果";
    case ControlName::编辑框2: return "";
    case ControlName::编辑框1: return kSampleText;
    // The timer and the list leave the switch and get nullptr.
    case ControlName::时钟1:
    case ControlName::组合框1: break;
  }
  return nullptr;
}

}  // namespace ui
