/*
 * Maps a translation result to the kind of attention the tray raises, and to the Chinese message
 * shown after a test translation. A rate limit counts as a spent quota by its status or by a
 * retryAfterSeconds of at least gateway::kQuotaRetryAfterSeconds; an upstream failure with status
 * 0 counts as no connection.
 */
#include "tray/outcome_words.h"

#include "backends/provider_answer.h"

namespace tray {

using gateway::Outcome;
using gateway::TranslationResult;
namespace {

bool QuotaSpent(const TranslationResult& result) {
  if (result.outcome != Outcome::kRateLimited) return false;
  // DeepL says 456, Azure's free tier 403; the others name a quota by a wait of an hour.
  return result.upstreamStatus == 456 || result.upstreamStatus == 403 ||
         result.retryAfterSeconds >= gateway::kQuotaRetryAfterSeconds;
}

bool NoConnection(const TranslationResult& result) {
  // kUpstreamFailed with status 0: there is no HTTP status to report.
  return result.outcome == Outcome::kUpstreamFailed && result.upstreamStatus == 0;
}

}  // namespace

// The text a test translates; the success message quotes it.
const char* const kTestText = "你好";

// Order matters: a key refusal is checked first, and a rate limit that is not a spent quota falls
// through to kNone.
Attention AttentionOf(const TranslationResult& result) {
  if (result.outcome == Outcome::kKeyRefused) return Attention::kKeyRefused;
  if (QuotaSpent(result)) return Attention::kQuotaSpent;
  if (NoConnection(result) || result.outcome == Outcome::kTimedOut) return Attention::kUnreachable;
  return Attention::kNone;
}

std::string TestOutcomeWords(const TranslationResult& result) {
  // Example: status 429 gives （HTTP 429）.
  const std::string status = "（HTTP " + std::to_string(result.upstreamStatus) + "）";
  switch (result.outcome) {
    case Outcome::kTranslated:
      return "测试成功：“你好”译为“" + result.text + "”。";
    case Outcome::kKeyRefused:
      return "失败：密钥被拒绝" + status + "。请检查密钥是否复制完整、是否属于所选的服务。";
    case Outcome::kRateLimited:
      if (QuotaSpent(result)) {
        return "失败：额度已用完" + status + "。请在服务商网站查看账户，或换一个服务。";
      }
      return "失败：请求太频繁，服务暂时限流" + status + "。请等 " +
             std::to_string(result.retryAfterSeconds) + " 秒后再试。";
    case Outcome::kBusy:
      return "失败：服务正忙（正在加载或过载）" + status + "。请等 " +
             std::to_string(result.retryAfterSeconds) + " 秒后再试。";
    case Outcome::kTimedOut:
      return "失败：超时，服务在规定时间内没有回答。请稍后再试，或检查地址。";
    case Outcome::kUnsupportedDirection:
      return "失败：这个服务不支持从中文译成英文。";
    case Outcome::kBadRequest:
      if (result.upstreamStatus == 404) {
        return "失败：服务器上没有这个模型（HTTP 404）。请从列表中选择一个模型。";
      }
      return "失败：服务拒绝了这个请求" + status + "：" + result.cause;
    case Outcome::kUpstreamFailed:
      // Upstream failures fall through to the checks below, which split them by status.
      break;
  }
  if (NoConnection(result)) {
    return "失败：连不上服务器。请检查地址和网络（" + result.cause + "）。";
  }
  if (result.upstreamStatus == 404) {
    return "失败：地址不对，服务器回答 404。请检查地址。";
  }
  return "失败：服务出错" + status + "：" + result.cause;
}

}  // namespace tray
