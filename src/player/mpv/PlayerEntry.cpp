#include "MpvPlayer.h"

// The one entry point the app resolves when it loads this module.
// Nothing when the engine cannot even be created.
extern "C" Q_DECL_EXPORT QObject* tlg_create_player() {
    return MpvPlayer::engineAvailable() ? new MpvPlayer : nullptr;
}
