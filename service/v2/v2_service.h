#pragma once
// The V2 side: one GET of the program's form in, one V2 answer out, through the chosen
// backend. Failures become their status and page and one console line each.
#include <memory>
#include <string>
#include <vector>

#include "backends/backend.h"
#include "server/http_exchange.h"

namespace gateway {

struct V2ServiceOptions {
  bool verbose = false;              // console lines carry the source text too
  std::vector<std::string> secrets;  // never written to the console or an answer
};

class V2Service {
 public:
  V2Service(std::shared_ptr<Backend> backend, LogLine log, V2ServiceOptions options);
  // Safe to call from several threads at once.
  HttpAnswer Answer(const HttpRequest& request) const;

 private:
  std::shared_ptr<Backend> backend_;
  LogLine log_;
  V2ServiceOptions options_;
};

// text with every secret in it replaced by "[secret]".
std::string Redact(std::string text, const std::vector<std::string>& secrets);

// The console line of one answered translation request: direction, size, status, cause and
// the provider's status; the source text only when verbose asks for it.
std::string TranslationLine(const TranslationRequest& request, int status, const std::string& cause,
                            int upstreamStatus, bool verbose);

}  // namespace gateway
