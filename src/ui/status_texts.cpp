/*
 * Defines the fixed texts that the status line shows. The header declares them as arrays of
 * unknown bound, so callers get each one only as a null-terminated string with no length.
 */
#include "ui/status_texts.h"

#include "text/code_page_936.h"

namespace ui {

// This text ends in two spaces, which set it apart from the entry text appended after it.
const char kStatusDirectionChosen[] = "操作结果：你所选择的翻译类型是  ";
const char kStatusTranslated[] = "操作结果：已经翻译出，请核对！";
const char kStatusSourceEmpty[] = "操作结果：请先填写要翻译的内容！";
const char kStatusTranslationFailed[] = "操作结果：对不起，翻译失败，请稍后重试！";
const char kStatusNothingToCopy[] = "操作结果：对不起，内容为空，无法复制！";
const char kStatusCopied[] = "操作结果：已经复制到剪切板，使用Ctrl+V可粘贴内容！";
const char kStatusClipboardUnavailable[] = "操作结果：对不起，剪切板暂时无法使用，复制失败！";
const char kStatusSourceCleared[] = "操作结果：已经清空原文，请重新操作！";

}  // namespace ui
