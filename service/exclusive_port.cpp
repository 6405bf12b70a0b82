#include "exclusive_port.h"

#include <sys/socket.h>

namespace service {

void UseExclusivePort(httplib::Server& server) {
  // SO_REUSEADDR alone: a restart may bind while old connections wait out TIME_WAIT, but
  // no two sockets listen on one address.
  server.set_socket_options([](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

}  // namespace service
