#pragma once

#include <mpv/client.h>

#include <QString>

// The rules every engine core of the app follows, the player's and the seek preview's alike, so that both
// read the network the same way.

// Sets an option before the core starts; false (and a warning) when the engine refused it.
bool setOption(mpv_handle* handle, const char* name, const char* value);

// Nothing the engine could read from disk or the network may change what it runs, and every https
// certificate is verified against `authoritiesFile` (every authority to trust, the system's among them; empty
// for the system store). False when the engine refused any of them: the core must then play nothing.
bool setHardenedOptions(mpv_handle* handle, const QString& authoritiesFile);

// Before each load: what the file at `url` may open besides itself. False when the engine refused it.
bool limitProtocols(mpv_handle* handle, const QString& url);
