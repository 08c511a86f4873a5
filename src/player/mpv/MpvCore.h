#pragma once

#include <mpv/client.h>

#include <atomic>
#include <functional>
#include <memory>

#include "MemoryTrim.h"

// An mpv core shared by the player and the renderer drawing it: the renderer must free its render context
// before the core goes, so the last of the two to let go destroys it.
struct MpvCore {
    explicit MpvCore(mpv_handle* made) : handle(made) {}
    ~MpvCore() {
        mpv_terminate_destroy(handle);
        // The engine's threads are gone, their freed buffers stay in the allocator: hand the pages back, or
        // every episode boundary leaves a few MiB more resident; off this thread, which may be the user's.
        MemoryTrim::trimSoon();
    }
    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    mpv_handle* handle;
    // The position the engine last reported (-1 for none), for the render thread's frame log: that thread
    // must never wait for the core, which may be waiting for it.
    std::atomic<double> position = -1;
    // Runs on the render thread when a view frees its render context for this core (the view moved to
    // another window, or went). Set before any view sees the core, never changed after.
    std::function<void()> renderFreed;
};

using MpvCorePtr = std::shared_ptr<MpvCore>;
