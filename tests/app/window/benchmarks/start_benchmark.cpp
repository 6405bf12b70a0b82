// Prints how long Lexorin and the bare floor program take from process start until their
// window is shown, started alternately from fresh folders (so every Lexorin start writes
// its engine and skin), with the medians, every paired ratio and their spread.
#include <cstdio>
#include <string>

#include "driver.h"
#include "measure.h"

namespace {

constexpr int kRuns = 15;

// Milliseconds from the process's creation until its main window is visible; negative
// when it did not appear.
double StartToShown(const char* executable) {
  driver::StartOptions options;
  options.executable = executable;
  options.waitForWindow = false;
  driver::LexorinProcess program(options);
  const double started = bench::NowMs();
  double shown = -1;
  while (bench::NowMs() - started < driver::kTimeoutMs) {
    if (program.MainWindowShown()) {
      shown = bench::NowMs() - started;
      break;
    }
    Sleep(1);
  }
  return shown;  // the process ends with `program`
}

}  // namespace

int main() {
  bench::Paired starts;
  for (int run = 0; run < kRuns; ++run) {
    // Alternate which goes first, so neither always follows the other's exit.
    const bool lexorinFirst = run % 2 == 0;
    const double first = StartToShown(lexorinFirst ? "Lexorin.exe" : "floor_window.exe");
    const double second = StartToShown(lexorinFirst ? "floor_window.exe" : "Lexorin.exe");
    if (first < 0 || second < 0) {
      std::puts("a window did not appear");
      return 1;
    }
    starts.Add(lexorinFirst ? first : second, lexorinFirst ? second : first);
  }
  std::printf("start to window shown, %d paired starts: Lexorin %.1f ms, floor %.1f ms, ratio %.2f\n", kRuns,
              bench::Median(starts.lexorin), bench::Median(starts.floor), bench::Median(starts.ratio));
  bench::PrintRatios(starts.ratio);
  return 0;
}
