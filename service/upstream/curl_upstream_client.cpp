// The Linux UpstreamClient: a pool of curl easy handles. Each exchange borrows one
// handle; the handle keeps its connections, so the next exchange to the same provider
// reuses a live connection instead of opening (and TLS-negotiating) a new one.
#include <mutex>
#include <vector>

#include <curl/curl.h>

#include "upstream/curl_exchange.h"
#include "upstream/upstream_client.h"

namespace gateway {
namespace {

// Idle handles kept beyond this many are closed: more exchanges at once than this are
// rare, and each idle handle holds open connections.
constexpr std::size_t kMaxIdleHandles = 64;

class CurlUpstreamClient final : public UpstreamClient {
 public:
  explicit CurlUpstreamClient(UpstreamClientOptions options) : options_(std::move(options)) {}

  ~CurlUpstreamClient() override {
    for (CURL* handle : idle_) curl_easy_cleanup(handle);
  }

  UpstreamResponse Send(const UpstreamRequest& request, const UpstreamTimeouts& timeouts) override {
    CURL* handle = Borrow();
    if (handle == nullptr) {
      UpstreamResponse failed;
      failed.detail = "the HTTP client could not be set up";
      return failed;
    }
    UpstreamResponse response = PerformExchange(handle, request, timeouts, options_);
    GiveBack(handle);
    return response;
  }

 private:
  CURL* Borrow() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        CURL* handle = idle_.back();
        idle_.pop_back();
        return handle;
      }
    }
    return curl_easy_init();
  }

  void GiveBack(CURL* handle) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (idle_.size() < kMaxIdleHandles) {
        idle_.push_back(handle);
        return;
      }
    }
    curl_easy_cleanup(handle);
  }

  const UpstreamClientOptions options_;
  std::mutex mutex_;
  std::vector<CURL*> idle_;
};

}  // namespace

std::shared_ptr<UpstreamClient> MakeUpstreamClient(const UpstreamClientOptions& options) {
  // curl's global set-up is not thread-safe; done once, before any handle exists. Should
  // it fail, every exchange reports that the client could not be set up.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  static_cast<void>(initialised);
  return std::make_shared<CurlUpstreamClient>(options);
}

}  // namespace gateway
