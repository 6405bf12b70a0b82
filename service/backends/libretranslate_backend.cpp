/*
 * Serves translations through a LibreTranslate server: a language table maps the request's
 * languages to codes, an optional list read from the server filters directions, and the
 * libretranslate functions build the HTTP request and read its answer. CheckAtStart replaces the
 * shared State when it can read the server's list. Prepare takes one snapshot of State per
 * request, so a later swap never changes a request already being prepared. Until a check succeeds,
 * the table alone decides, and every direction it knows is tried.
 */
#include <mutex>

#include "backends/libretranslate_api.h"
#include "backends/provider_answer.h"
#include "backends/provider_backend.h"
#include "backends/provider_backends.h"

namespace gateway {
namespace {

class LibreTranslateBackend final : public ProviderBackend {
 public:
  // overrides_ is initialized before state_ uses it because it is declared earlier; the first
  // State holds the default codes and no served list.
  LibreTranslateBackend(const BackendSettings& settings, std::shared_ptr<UpstreamClient> client)
      : ProviderBackend(std::move(client), settings),
        server_{settings.endpoint, settings.key},
        overrides_(settings.languageOverrides),
        state_(std::make_shared<State>(
            State{LanguageTable(libretranslate::DefaultLanguages(), overrides_), std::nullopt})) {}

  const char* Name() const override { return "libretranslate"; }

  // Asks the server once which languages it serves; until then, and when it cannot tell,
  // every direction is tried.
  std::string CheckAtStart() override {
    const UpstreamResponse response =
        Client().Send(libretranslate::BuildLanguagesRequest(server_), Timeouts());
    std::optional<libretranslate::ServedLanguages> served;
    if (response.transport == TransportStatus::kAnswered && response.status == 200) {
      served = libretranslate::ReadLanguages(response.body);
    }
    // Any of three failures leaves the default state in place: no HTTP answer, a status other than
    // 200, or a body ReadLanguages cannot read. The cause names the first one met, for example
    // "HTTP 404".
    if (!served) {
      const std::string why = response.transport != TransportStatus::kAnswered
                                  ? TransportFailure(response).cause
                              : response.status != 200 ? "HTTP " + std::to_string(response.status)
                                                       : "not a list of languages";
      return std::string(Name()) + " could not read the server's languages (" + why +
             "); every direction will be tried\n";
    }
    // The new table and served list are built outside the lock. Only the pointer swap is guarded,
    // and a request still holding the old State keeps it alive.
    auto checked = std::make_shared<State>(
        State{LanguageTable(libretranslate::LanguagesFor(*served), overrides_), std::move(served)});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      state_ = std::move(checked);
    }
    return UnservedDirectionsLine();
  }

 private:
  struct State {
    LanguageTable languages;
    std::optional<libretranslate::ServedLanguages> served;  // nullopt: not known
  };

  std::shared_ptr<const State> CurrentState() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
  }

  // Returns nullopt when the table has no codes for the direction, or when the server's list is
  // known and lacks that pair of codes.
  std::optional<UpstreamRequest> Prepare(const TranslationRequest& request) const override {
    const std::shared_ptr<const State> state = CurrentState();
    const std::optional<Direction> codes = state->languages.FindDirection(request.from, request.to);
    if (!codes) return std::nullopt;
    if (state->served && !libretranslate::Serves(*state->served, codes->from, codes->to)) return std::nullopt;
    return libretranslate::BuildRequest(server_, codes->from, codes->to, request.text);
  }

  TranslationResult Read(const UpstreamResponse& answer, const TranslationRequest&) const override {
    return libretranslate::ReadAnswer(answer);
  }

  const libretranslate::Server server_;
  const std::map<std::string, std::string> overrides_;
  mutable std::mutex mutex_;
  std::shared_ptr<const State> state_;
};

}  // namespace

std::unique_ptr<Backend> MakeLibreTranslateBackend(const BackendSettings& settings,
                                                   std::shared_ptr<UpstreamClient> client) {
  return std::make_unique<LibreTranslateBackend>(settings, std::move(client));
}

}  // namespace gateway
