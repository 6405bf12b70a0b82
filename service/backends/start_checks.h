#pragma once
// What providers ask their server at start: a LibreTranslate server's languages, a chat
// server's models.
#include "backends/provider.h"

namespace gateway {

// Learns which directions the server translates; when it cannot tell, every direction is
// tried.
StartCheck CheckLibreTranslateLanguages(UpstreamClient& client, const BackendSettings& settings,
                                        ProviderState& state);

// Names the model used. With none configured, the one model the server lists is used;
// several stop the start. A server that does not answer is asked again before each request
// while no model is known.
StartCheck CheckChatModels(UpstreamClient& client, const BackendSettings& settings, ProviderState& state);

}  // namespace gateway
