#include "MpvPlayer.h"

// The one entry point the app resolves when it loads this module.
// Nothing when the engine cannot even be created. `authoritiesFile`: the PEM file of every authority to
// trust, empty for the system store.
extern "C" Q_DECL_EXPORT QObject* tlg_create_player(const char* authoritiesFile) {
    return MpvPlayer::engineAvailable() ? new MpvPlayer(QString::fromLocal8Bit(authoritiesFile)) : nullptr;
}
