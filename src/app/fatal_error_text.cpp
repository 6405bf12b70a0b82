/*
 * Builds the text of a fatal error by taking a Chinese printf format for the cause and filling its
 * placeholders from the error, or from the skin engine's library and entry names.
 */
#include "app/fatal_error_text.h"

#include <cstdio>

#include "skin_engine.h"
#include "text/code_page_936.h"

namespace app {
namespace {

const char* CauseText(FatalCause cause) {
  switch (cause) {
    case FatalCause::WindowCreation:
      return "运行时错误：无法创建主窗口。";
    case FatalCause::OutOfMemory:
      return "运行时错误：内存不足，无法分配 %zu 字节。";
    case FatalCause::SkinEngineBinding:
      return "运行时错误：无法加载动态链接库 %s 中的函数 %s。";
  }
  // A cause outside the switch gives an empty format.
  return "";
}

}  // namespace

FatalErrorMessage FatalErrorText(const FatalError& error) {
  FatalErrorMessage message = {};
  const char* format = CauseText(error.cause);
  switch (error.cause) {
    case FatalCause::OutOfMemory:
      // snprintf truncates to the buffer and still ends the text with a terminator.
      std::snprintf(message.text, sizeof message.text, format, error.requestedBytes);
      break;
    case FatalCause::SkinEngineBinding:
      std::snprintf(message.text, sizeof message.text, format, skin_engine::kLibraryFileName,
                    skin_engine::kAttachEntryName);
      break;
    case FatalCause::WindowCreation:
      // Passed through "%s", so the text is copied rather than read as a format.
      std::snprintf(message.text, sizeof message.text, "%s", format);
      break;
  }
  return message;
}

}  // namespace app
