// mock-provider: one mock provider as a process of its own, for runs that need a provider
// outside the test program (the gateway started by a script, the program under Wine).
// It prints "listening on http://127.0.0.1:PORT" (and writes PORT to --port-file when
// given), then serves until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "service/support/mock_providers.h"
#include "service/support/mock_server.h"

namespace {

constexpr const char* kUsage =
    "usage: mock-provider azure|deepl|libretranslate|openai [--key KEY] [--model MODEL]\n"
    "                     [--fail-on TEXT] [--port-file PATH]\n"
    "  --key KEY        the key the mock accepts (default: mock-key; libretranslate and\n"
    "                   openai accept any request when it is \"\")\n"
    "  --model MODEL    a model an openai mock serves and lists; given again, one more\n"
    "                   (default: mock-model)\n"
    "  --fail-on TEXT   requests whose body holds TEXT get the provider's HTTP 500\n"
    "  --port-file PATH where to write the port once listening\n";

mock::Handler ProviderHandler(const std::string& provider, const std::string& key,
                              const std::vector<std::string>& models) {
  if (provider == "azure") return mock::AzureProvider(key);
  if (provider == "deepl") return mock::DeepLProvider(key);
  if (provider == "libretranslate") return mock::LibreTranslateProvider({key});
  if (provider == "openai") return mock::ChatServer({key, models});
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string provider = argv[1];
  std::string key = "mock-key";
  std::vector<std::string> models;
  std::string failOn;
  std::string portFile;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      std::cerr << "mock-provider: " << option << " needs a value\n" << kUsage;
      return 2;
    }
    const std::string value = argv[++i];
    if (option == "--key") {
      key = value;
    } else if (option == "--model") {
      models.push_back(value);
    } else if (option == "--fail-on") {
      failOn = value;
    } else if (option == "--port-file") {
      portFile = value;
    } else {
      std::cerr << "mock-provider: unknown option " << option << "\n" << kUsage;
      return 2;
    }
  }
  if (models.empty()) models.push_back("mock-model");
  mock::Handler answer = ProviderHandler(provider, key, models);
  if (!answer) {
    std::cerr << "mock-provider: unknown provider " << provider << "\n" << kUsage;
    return 2;
  }

  // The server's threads inherit the blocked signals; only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  mock::MockServer server([answer, failOn](const mock::RecordedRequest& request) {
    if (!failOn.empty() && request.body.find(failOn) != std::string::npos) {
      return mock::JsonReply(500, R"({"error":{"code":500000,"message":"mock failure"}})");
    }
    return answer(request);
  });
  if (!portFile.empty()) {
    // Written whole, then renamed: a script waiting for the file never reads half of it.
    const std::string written = portFile + ".tmp";
    std::ofstream(written) << server.Port() << "\n";
    std::rename(written.c_str(), portFile.c_str());
  }
  std::cout << "listening on " << server.BaseUrl() << std::endl;
  int received = 0;
  sigwait(&stopSignals, &received);
  return 0;
}
