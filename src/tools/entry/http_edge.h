// The HTTP side of quintaro-entry serve: this tool's own poll loop on one thread with a timer,
// its door (which accepts each connection and checks its requests' raw bytes until they are
// whole), and libmicrohttpd in its epoll mode, to which the door hands each connection, turning
// each request into a request value for answerRequest and its response value back into bytes.
// Nothing else knows the library.
#pragma once

#include <string>

#include "tools/entry/entry_server.h"
#include "tools/entry/serve_lock.h"

// Serves until SIGTERM, SIGINT or SIGHUP. listen is "HOST:PORT" ("[::1]:PORT" for IPv6), or
// empty for the socket systemd hands over. Writes "listening on http://HOST:PORT/" as the first
// line on standard output, and the address into the serve lock. The exit status.
int serveEntries(EntrySite& site, ServeLock& lock, const std::string& listen);
