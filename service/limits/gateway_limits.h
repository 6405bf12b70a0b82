#pragma once
// Every limit and time-out of the gateway, in one place: the server, the test-control
// routes, the configuration file and --help all read them from here.
#include <chrono>
#include <cstddef>

namespace gateway::limits {

// Connections at once. When every one is taken, the one that has waited longest for a
// request is closed to make room; when all are being answered, a newcomer gets 503.
constexpr std::size_t kMaxConnections = 256;
// Request line and headers together. The parser's default (8 KB) would refuse a V2 text
// of 10,000 Chinese characters, about 90 KB of URL.
constexpr std::size_t kMaxHeaderBytes = 128 * 1024;
constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
// How long a connection may wait for its next request to begin (the idle limit), and how
// long a client may take to take its answer.
constexpr std::chrono::milliseconds kIdleTimeout{30000};
// How long a request may take to arrive whole once its first byte has come. Not renewed
// by each byte, so a client that trickles cannot hold a slot for long.
constexpr std::chrono::milliseconds kRequestTimeout{10000};
// After a refused request, what the client still sends is read and dropped for this long,
// so closing does not reset the connection before it has read the answer.
constexpr std::chrono::milliseconds kDrainTime{2000};
constexpr std::size_t kDrainBytes = 4 * 1024 * 1024;
// How long a client refused for want of a slot may take to take its 503.
constexpr std::chrono::milliseconds kBusyAnswerTime{2000};
// The server's threads answer in place; one started because all were inside a handler
// ends after this long without work.
constexpr std::chrono::milliseconds kSpareThreadIdleLimit{10000};
// Refused and closed connections are counted and written at most once in this interval.
constexpr std::chrono::milliseconds kRefusalLogInterval{1000};

// The test-control routes.
constexpr std::chrono::milliseconds kMaxPlannedDelay{60000};
constexpr std::size_t kMaxPlannedAnswers = 16;
constexpr std::size_t kMaxPlannedBodyBytes = kMaxBodyBytes;  // what a request may carry
constexpr std::size_t kMaxRecordedLines = 1000;

// The provider side: the defaults and the longest time-out the file may set.
constexpr std::chrono::milliseconds kDefaultConnectTimeout{5000};
constexpr std::chrono::milliseconds kDefaultProviderTimeout{25000};
constexpr std::chrono::seconds kMaxProviderTimeout{600};
constexpr std::size_t kMaxProviderAnswerBytes = 8u * 1024u * 1024u;

// The translation memory: how long a remembered answer is served, how large the file may
// grow, and how long a writer waits for another one.
constexpr int kDefaultCacheDays = 30;
constexpr int kMaxCacheDays = 3650;
constexpr int kDefaultHistoryMaxMb = 100;
constexpr int kMaxHistoryMb = 1024 * 1024;
constexpr std::chrono::milliseconds kStoreBusyTimeout{2000};
// Fallback: the program waits 30 s for an answer; the rest is for the way back.
constexpr std::chrono::milliseconds kFallbackBudget{28000};

}  // namespace gateway::limits
