/*
 * Serves any Provider through its function pointers. Prepare maps a direction through the language
 * table, the provider's direction function and the served list; Translate sends the built request
 * with one retry and reads the answer. The start check runs under checkMutex_ on a copy of the
 * current ProviderState and publishes it by swapping state_ under stateMutex_, so each request
 * works on one consistent snapshot. A check left pending is asked again before each translation
 * until it reports kDone.
 */
#include "backends/provider_backend.h"

#include "backends/provider_answer.h"
#include "backends/upstream_retry.h"

namespace gateway {

ProviderBackend::ProviderBackend(const Provider& provider, const BackendSettings& settings,
                                 std::shared_ptr<UpstreamClient> client)
    : provider_(provider),
      settings_(settings),
      client_(std::move(client)),
      state_(std::make_shared<ProviderState>(ProviderState{
          LanguageTable(LanguagesIn(provider.codes), settings.languageOverrides), std::nullopt,
          settings.model})) {}

std::shared_ptr<const ProviderState> ProviderBackend::State() const {
  std::lock_guard<std::mutex> lock(stateMutex_);
  return state_;
}

StartCheck ProviderBackend::Check(bool onlyIfPending) {
  std::lock_guard<std::mutex> lock(checkMutex_);
  // With no check function, or when only a pending check should run and it has already finished,
  // an empty kDone result is returned and checked_ stays as it was.
  if (provider_.check == nullptr || (onlyIfPending && checked_ == StartCheck::Result::kDone)) return {};
  // The check works on a copy, so requests already in flight keep the old state until the swap.
  auto state = std::make_shared<ProviderState>(*State());
  StartCheck check = provider_.check(*client_, settings_, *state);
  {
    std::lock_guard<std::mutex> stateLock(stateMutex_);
    state_ = std::move(state);
  }
  checked_ = check.result;
  return check;
}

std::string ProviderBackend::CheckAtStart() {
  const StartCheck check = Check(false);
  // A stopping backend reports the check's lines without the list of unserved directions.
  if (check.result == StartCheck::Result::kStop) return check.lines;
  return check.lines + UnservedDirectionsLine();
}

bool ProviderBackend::Usable() const { return checked_ != StartCheck::Result::kStop; }

std::optional<UpstreamRequest> ProviderBackend::Prepare(const ProviderState& state,
                                                        const TranslationRequest& request) const {
  std::optional<Direction> codes = state.languages.FindDirection(request.from, request.to);
  if (codes && provider_.direction != nullptr) codes = provider_.direction(*codes);
  if (!codes) return std::nullopt;
  if (state.served && !Serves(*state.served, codes->from, codes->to)) return std::nullopt;
  return provider_.request(settings_, state, *codes, request.text);
}

std::string ProviderBackend::UnservedDirectionsLine() const {
  const std::shared_ptr<const ProviderState> state = State();
  std::string unserved;
  int count = 0;
  for (const Direction& direction : ProgramDirections()) {
    // A direction counts as served when a request can be built for it with empty text. The line
    // names each direction that cannot be built, and is empty when there are none.
    if (Prepare(*state, {"", direction.from, direction.to})) continue;
    unserved += ' ';
    unserved += DirectionName(direction.from, direction.to);
    ++count;
  }
  if (count == 0) return {};
  return std::string(Name()) + " cannot serve " + std::to_string(count) + " of the " +
         std::to_string(ProgramDirections().size()) + " directions the program sends:" + unserved + "\n";
}

TranslationResult ProviderBackend::Translate(const TranslationRequest& request) {
  // Nothing to translate: asked, a language model invents a text and other providers
  // refuse or answer nothing, each in its own way.
  if (IsBlank(request.text)) return Unchanged(request.text);
  // A check that returned kAskAgain is asked again here. Its failure lines become one cause of at
  // most 300 bytes, and trailing newlines are removed first so they do not turn into spaces.
  if (checked_ != StartCheck::Result::kDone) {
    const StartCheck check = Check(true);
    if (check.result != StartCheck::Result::kDone) {
      std::string_view lines = check.lines;
      while (!lines.empty() && lines.back() == '\n') lines.remove_suffix(1);
      return Failed(Outcome::kUpstreamFailed, 0, OneLine(lines, 300));
    }
  }
  const std::shared_ptr<const ProviderState> state = State();
  const std::optional<UpstreamRequest> prepared = Prepare(*state, request);
  if (!prepared) {
    return Failed(Outcome::kUnsupportedDirection, 0,
                  std::string(Name()) + " cannot serve " + DirectionName(request.from, request.to));
  }
  const UpstreamResponse response = SendWithOneRetry(*client_, *prepared, settings_.timeouts);
  // The provider reads only exchanges that got an HTTP answer; the others become a transport
  // failure.
  TranslationResult result = response.transport == TransportStatus::kAnswered
                                 ? provider_.read(response, request.text)
                                 : TransportFailure(response);
  if (result.outcome == Outcome::kTranslated) {
    // Characters the program cannot show are removed before the blank test, so a reply made only
    // of such characters counts as nothing.
    result.text = WithoutXmlForbidden(result.text);
    if (IsBlank(result.text)) result = Failed(Outcome::kUpstreamFailed, result.upstreamStatus, kAnsweredNothing);
  }
  // Runs last, so the causes from every path above are checked, including provider messages that
  // echo the text.
  KeepPrivateOut(result, settings_.key, request.text);
  return result;
}

}  // namespace gateway
