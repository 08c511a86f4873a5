#include "MpvPlayer.h"

// The one entry point the app resolves when it loads this module.
extern "C" Q_DECL_EXPORT QObject* tlg_create_player() {
    return new MpvPlayer;
}
