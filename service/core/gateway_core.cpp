/*
 * Turns a GatewayConfig into a listening HttpServer. Start first refuses text that is not an IP
 * address, and a non-loopback address without allowRemote. It then makes the main and fallback
 * providers, opens the translation memory and wraps each provider in it. It joins them under a
 * fallback and optionally an observer, and hands the result to the server through MakeHandler's
 * chain of trust check, optional test control and V2 service. Start lines are logged only once the
 * server listens, and the backend's start check then decides whether the start stands. Refusals
 * use exit code 2 for configuration and 1 for a listen failure.
 */
#include "core/gateway_core.h"

#include <optional>
#include <utility>

#include "backends/backend_factory.h"
#include "control/test_control.h"
#include "fallback/fallback_backend.h"
#include "memory/memory_backend.h"
#include "memory/translation_store.h"
#include "server/http_server.h"
#include "trust/request_trust.h"
#include "upstream/upstream_client.h"
#include "v2/v2_service.h"

namespace gateway {
namespace {

std::string HostText(const GatewayConfig& config) {
  const bool ipv6 = config.listen.find(':') != std::string::npos;
  return (ipv6 ? "[" + config.listen + "]" : config.listen) + ":" + std::to_string(config.port);
}

// Logs each newline-separated line on its own. For "a\n" it logs only "a", because the trailing
// newline ends the loop. For "a\n\nb" the middle line is logged empty, and an empty text logs
// nothing.
void LogLines(const LogLine& log, const std::string& lines) {
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    log(lines.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

GatewayStart Refused(std::string problem, int exitCode) {
  GatewayStart start;
  start.problem = std::move(problem);
  start.exitCode = exitCode;
  return start;
}

// The backend, with each outcome told to an observer.
class ObservedBackend : public Backend {
 public:
  ObservedBackend(std::shared_ptr<Backend> inner, TranslationObserver observe)
      : inner_(std::move(inner)), observe_(std::move(observe)) {}
  const char* Name() const override { return inner_->Name(); }
  std::string CheckAtStart() override { return inner_->CheckAtStart(); }
  bool Usable() const override { return inner_->Usable(); }
  // The observer runs on the calling thread after every translation, whatever its outcome, before
  // the result is returned.
  TranslationResult Translate(const TranslationRequest& request) override {
    TranslationResult result = inner_->Translate(request);
    observe_(result);
    return result;
  }

 private:
  std::shared_ptr<Backend> inner_;
  TranslationObserver observe_;
};

HttpHandler MakeHandler(const GatewayConfig& config, std::shared_ptr<Backend> backend,
                        const LogLine& log) {
  V2ServiceOptions v2Options;
  v2Options.verbose = config.verbose;
  v2Options.secrets = Secrets(config);
  auto v2 = std::make_shared<V2Service>(std::move(backend), log, v2Options);
  HttpHandler handler = [v2](const HttpRequest& request) { return v2->Answer(request); };
  // Test control is wrapped inside the trust check, so a control request must first pass the
  // allowed-hosts check.
  if (config.testControl) {
    // A fresh ControlState per handler: planned answers and recorded lines live only as long as
    // this gateway.
    handler = WithTestControl(std::make_shared<ControlState>(), handler, log);
  }
  // In front of everything, the test-control routes too.
  return WithRequestTrust(config.allowedHosts, std::move(handler), log);
}

// The translation memory the configuration asks for: the store (null when off or when it
// cannot be used, which costs a line, never the start) and the lines saying so.
std::shared_ptr<TranslationStore> OpenMemory(const GatewayConfig& config, std::string* lines) {
  const MemoryConfig& memory = config.memory;
  // The sample backend gets no store and no memory line at all, even when history is on.
  if (config.backend == kSampleBackend) return nullptr;  // nothing of it is worth keeping
  if (!memory.history) {
    *lines = "history off: nothing of any text is written to disk, and no repeat is answered from memory";
    return nullptr;
  }
  if (memory.dataDir.empty()) {
    *lines = "translation memory off: no data folder known (give --data-dir)";
    return nullptr;
  }
  StoreOptions options;
  // The cast comes before the multiply, so the product is computed in 64 bits. The default of 100
  // gives 104857600 bytes, and the maximum of 1048576 MB gives 2^40 without overflowing int.
  options.maxBytes = static_cast<std::int64_t>(memory.historyMaxMb) * 1024 * 1024;
  StoreOpen opened = TranslationStore::Open(memory.dataDir, options);
  // A notice from opening is kept even when the store then fails, and it comes before the "off"
  // line.
  if (!opened.notice.empty()) *lines = opened.notice + "\n";
  if (!opened.store) {
    *lines += "translation memory off: " + opened.problem + "; translations go on";
    return nullptr;
  }
  *lines += "translation memory: " + TranslationStore::PathIn(memory.dataDir) +
            (memory.cache ? " (repeats answered for " + std::to_string(memory.cacheDays) + " days)"
                          : " (history only: every text goes to the provider)");
  // The store moves from its single owner into a shared pointer, because it is passed to each
  // provider's memory wrapper.
  return std::shared_ptr<TranslationStore>(std::move(opened.store));
}

// One backend of the configuration, made for its own settings and client.
std::shared_ptr<Backend> MakeProvider(const std::string& name, const BackendSettings& settings,
                                      const std::string& caBundle, std::string* problem) {
  UpstreamClientOptions clientOptions;
  clientOptions.caBundle = caBundle;
  // Each provider gets an upstream client of its own, built with its own CA bundle; on a null
  // result, problem holds the reason.
  return MakeBackend(name, settings, MakeUpstreamClient(clientOptions), problem);
}

// backend with the memory in front of it, when there is one.
std::shared_ptr<Backend> Remembering(std::shared_ptr<Backend> backend, const std::string& name,
                                     const BackendSettings& settings,
                                     const std::shared_ptr<TranslationStore>& store,
                                     const GatewayConfig& config, const LogLine& log) {
  // Without a store, or for the sample backend, the provider is returned unwrapped.
  if (!store || name == kSampleBackend) return backend;
  const BackendInfo* info = FindBackend(name);
  MemoryOptions options;
  // A name FindBackend does not know passes a null default endpoint to BackendIdentity.
  options.identity = BackendIdentity(name, settings, info != nullptr ? info->defaultEndpoint : nullptr);
  options.answerRepeats = config.memory.cache;
  options.cacheDays = config.memory.cacheDays;
  return WithMemory(std::move(backend), store, std::move(options), log);
}

}  // namespace

struct GatewayCore::Impl {
  // ServerLimits{} gives the server its default limits.
  Impl(HttpHandler handler, LogLine log) : server(std::move(handler), ServerLimits{}, std::move(log)) {}
  HttpServer server;
};

GatewayCore::GatewayCore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GatewayCore::~GatewayCore() = default;

GatewayStart GatewayCore::Start(const GatewayConfig& config, LogLine log,
                                TranslationObserver observe) {
  // IsLoopbackAddress gives nullopt for text that is not an IP address, so a host name is refused
  // here with exit code 2.
  const std::optional<bool> loopback = IsLoopbackAddress(config.listen);
  if (!loopback) return Refused("'" + config.listen + "' is not an IP address to listen on", 2);
  if (!*loopback && !config.allowRemote) {
    return Refused("listening on " + config.listen +
                       " opens the gateway to other machines; add --allow-remote to mean it",
                   2);
  }

  // Every backend is made (and its settings checked) before the memory is opened.
  std::string problem;
  std::shared_ptr<Backend> backend =
      MakeProvider(config.backend, config.settings, config.caBundle, &problem);
  // The first provider that cannot be made stops the start before the memory is opened.
  if (!backend) return Refused(problem, 2);
  std::vector<std::shared_ptr<Backend>> fallback;
  for (const FallbackConfig& next : config.fallback) {
    fallback.push_back(MakeProvider(next.backend, next.settings, next.caBundle, &problem));
    if (!fallback.back()) return Refused(problem, 2);
  }

  std::string memoryLines;
  const std::shared_ptr<TranslationStore> store = OpenMemory(config, &memoryLines);
  backend = Remembering(std::move(backend), config.backend, config.settings, store, config, log);
  if (!fallback.empty()) {
    // The main provider, already wrapped, comes first. Each fallback gets its own memory wrapper
    // on the same store, identified by its own name and settings.
    std::vector<std::shared_ptr<Backend>> providers = {backend};
    for (std::size_t i = 0; i < fallback.size(); ++i) {
      const FallbackConfig& next = config.fallback[i];
      providers.push_back(Remembering(fallback[i], next.backend, next.settings, store, config, log));
    }
    const std::vector<std::string> secrets = Secrets(config);
    // Each fallback log line passes through Redact with the configured secrets before it reaches
    // log.
    backend = WithFallback(std::move(providers),
                           [log, secrets](const std::string& line) { log(Redact(line, secrets)); });
  }
  // The observer wraps the outermost backend, so with fallback it sees one result per request, not
  // one per provider tried.
  if (observe) backend = std::make_shared<ObservedBackend>(std::move(backend), std::move(observe));

  auto impl = std::make_unique<Impl>(MakeHandler(config, backend, log), log);
  // Listen runs before any start line is logged, so a failed listen refuses with exit code 1 and
  // prints nothing about the backend.
  const std::string listenProblem = impl->server.Listen(config.listen, config.port);
  if (!listenProblem.empty()) return Refused(listenProblem, 1);

  log("lexorin-service listening on http://" + HostText(config) + ", backend " + config.backend);
  if (!*loopback) {
    log("REMOTE: listening on " + config.listen +
        ": other machines can reach this gateway, and through it your provider account");
  }
  if (config.testControl) {
    log("TEST CONTROL: the /control/ routes are open; whatever reaches this port can plan "
        "its answers and read the requests it received. Only for tests.");
  }
  if (config.backend == kSampleBackend) {
    log("SAMPLE MODE: answers are marked \"[sample answer ...]\" and repeat the source "
        "text; nothing is translated.");
  }
  if (!config.fallback.empty()) {
    std::string order = config.backend;
    for (const FallbackConfig& next : config.fallback) order += ", then " + next.backend;
    log("fallback: " + order);
  }
  LogLines(log, memoryLines);
  // CheckAtStart runs once the server listens; its text becomes either the refusal or further
  // start lines, depending on Usable.
  std::string checked = backend->CheckAtStart();
  if (!backend->Usable()) {
    // A backend that cannot work with these settings (a chat server listing several models,
    // none chosen): its line is the problem, and the start stops.
    while (!checked.empty() && checked.back() == '\n') checked.pop_back();
    // The loop above stripped trailing newlines so that the problem stays one line, as
    // GatewayStart promises.
    return Refused(checked, 2);
  }
  LogLines(log, checked);

  GatewayStart start;
  // new rather than make_unique, because the constructor is private.
  start.gateway.reset(new GatewayCore(std::move(impl)));
  return start;
}

unsigned short GatewayCore::Port() const { return impl_->server.Port(); }
// Run and Stop forward to the server, which owns all threading.
void GatewayCore::Run() { impl_->server.Run(); }
void GatewayCore::Stop() { impl_->server.Stop(); }

}  // namespace gateway
