// The fixed order in which the player releases its libraries' objects at
// shutdown. A library registers its release routine for its stage when it
// opens; the driver runs the stages in order, so a library that never
// opened releases nothing. Every release routine tolerates objects that
// were never created.
#pragma once

namespace kal {

enum class ReleaseStage : int {
    DrawScratch,       // the draw library's first scratch buffers
    Sound,             // stop the playing music and every playing sample channel
    Graphics,          // image cache of cached loads, clip regions, scratch buffer
    DrawBuffers,       // the draw library's remaining scratch buffers
    Display,           // display and backfill windows, their bitmaps, display mode
    Brushes,
    BGPics,
    Sprites,
    SystemTimers,
    TextObjectsAndFonts,
    Anims,
    Layers,            // queued records and compose buffer
    Files,             // open files, then temporary files registered for deletion
    MemoryBlocks,
    EventHandlers,     // intervals, timeouts and event handler records
    SoundObjects,      // samples, music, the sound event queue, locks, audio device
    LibraryStagesEnd,  // --- the driver releases its own records here ---
    EventQueue,        // the event queue and its lock (after the error box)
    Count
};

using ReleaseFn = void (*)();

// Adds fn to the stage (several routines per stage run in registration order).
void RegisterRelease(ReleaseStage stage, ReleaseFn fn);
// Runs the stages first..last-1 in order; each routine runs once and is forgotten.
void RunReleaseStages(ReleaseStage first, ReleaseStage last);

}  // namespace kal
