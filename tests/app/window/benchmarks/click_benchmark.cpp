// Prints how long a click on the translate button takes in Lexorin and in the bare floor
// program, for texts of 16 B, 1 KB and 8 KB with and without spaces (a text without
// spaces is one long line for the result box to lay out), measured alternately, with the
// medians, every paired ratio and their spread. Needs the stand-in service on its port.
#include <cstdio>
#include <string>

#include "driver.h"
#include "measure.h"
#include "support/service_control.h"

namespace {

constexpr int kClicks = 9;

std::string Text(std::size_t size, bool spaces) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += (spaces && i % 8 == 7) ? ' ' : static_cast<char>('a' + i % 26);
  return text;
}

// One click, from the press until the handler has returned; negative on a failure.
double Click(const driver::LexorinProcess& program, const driver::Controls& controls,
             const service_control::ServiceControl& service, const std::string& text) {
  service_control::PlannedAnswer answer;
  answer.body = service_control::V2AnswerBody(text);
  if (!service.Plan(answer)) return -1;
  const double pressed = bench::NowMs();
  if (!program.Click(controls.translate)) return -1;
  const double took = bench::NowMs() - pressed;
  return driver::WindowText(controls.result) == text ? took : -1;
}

}  // namespace

int main() {
  const service_control::ServiceControl service;
  if (!service.Reset()) {
    std::puts("the stand-in service does not answer");
    return 1;
  }
  driver::StartOptions floorOptions;
  floorOptions.executable = "floor_window.exe";
  driver::LexorinProcess lexorin, floor(floorOptions);
  if (!lexorin.Window() || !floor.Window()) {
    std::puts("a window did not appear");
    return 1;
  }
  const driver::Controls lexorinControls(lexorin), floorControls(floor);
  std::printf("%-8s %-7s %12s %10s %7s\n", "text", "spaces", "Lexorin ms", "floor ms", "ratio");
  bool allMeasured = true;
  for (std::size_t size : {std::size_t{16}, std::size_t{1024}, std::size_t{8192}}) {
    for (bool spaces : {true, false}) {
      const std::string text = Text(size, spaces);
      lexorin.SetText(lexorinControls.source, text);
      floor.SetText(floorControls.source, text);
      bench::Paired clicks;
      bool failed = false;
      for (int i = 0; i < kClicks && !failed; ++i) {
        const double a = Click(lexorin, lexorinControls, service, text);
        const double b = Click(floor, floorControls, service, text);
        failed = a < 0 || b < 0;
        if (!failed) clicks.Add(a, b);
      }
      if (failed) {
        // A text of 8 KB is a request line of 24 KB, more than some services read.
        std::printf("%-8zu %-7s a click failed: does the service read request lines this long?\n", size,
                    spaces ? "yes" : "no");
        allMeasured = false;
        continue;
      }
      std::printf("%-8zu %-7s %12.1f %10.1f %7.2f\n", size, spaces ? "yes" : "no", bench::Median(clicks.lexorin),
                  bench::Median(clicks.floor), bench::Median(clicks.ratio));
      bench::PrintRatios(clicks.ratio);
    }
  }
  return allMeasured ? 0 : 1;
}
