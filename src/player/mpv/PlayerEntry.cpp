#include "MpvPlayer.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

// The one entry point the app resolves when it loads this module.
// Nothing when the engine cannot even be created. `authoritiesFile`: the PEM file of every authority to
// trust, empty for the system store.
extern "C" Q_DECL_EXPORT QObject* tlg_create_player(const char* authoritiesFile) {
#ifdef __GLIBC__
    // Engine cores come and go (the next episode's, the seek preview's), each with threads of its own that
    // allocate from arenas of their own. With the allocator's sliding thresholds, the frames of a core that
    // went stay in those arenas for good (measured: +10 MiB for each arena used, about +100 MiB after four
    // previews of a 720 x 1280 episode); fixed ones hand them back. Frames larger than this are mapped on
    // their own and go back at once.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
    return MpvPlayer::engineAvailable() ? new MpvPlayer(QString::fromLocal8Bit(authoritiesFile)) : nullptr;
}
