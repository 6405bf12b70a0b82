#pragma once
// The gateway's console: whole lines from any thread, each after the local time. Every
// line is written with its control characters escaped ("\r", "\n", "\x1B"), since parts
// of it come from requests, providers and files: one event is one line, and nothing
// written can move the cursor or colour the terminal.
#include <string>
#include <string_view>

namespace gateway {

void PrintLine(const std::string& line);       // standard output
void PrintProblem(const std::string& line);    // standard error, without the time

// text with C0 controls, DEL and the UTF-8 form of the C1 controls (U+0080-U+009F, which
// some terminals obey too) written as escapes.
std::string EscapeControls(std::string_view text);

}  // namespace gateway
