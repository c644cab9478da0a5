// The HTTP side of quintaro-entry serve: libmicrohttpd in its epoll mode, driven by this tool's
// own poll loop on one thread with a timer, turning each request into a request value for
// answerRequest and its response value back into bytes. Nothing else knows the library.
#pragma once

#include <string>

#include "tools/entry/entry_server.h"

// Serves until SIGTERM, SIGINT or SIGHUP. listen is "HOST:PORT" ("[::1]:PORT" for IPv6), or
// empty for the socket systemd hands over. Writes "listening on http://HOST:PORT/" as the first
// line on standard output. The exit status.
int serveEntries(EntrySite& site, const std::string& listen);
