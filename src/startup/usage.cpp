/*
 * Answers a request for help or for the version by looking at the first argument and printing a
 * fixed text. The caller learns from the result whether anything was printed, and the function
 * itself does not end the program. It changes no state, so it can run before the player is set up.
 */
#include "startup/usage.h"

#include <cstdio>
#include <cstring>

namespace kal {

namespace {

#ifndef KAL_VERSION
// Used when the build defines no version. A definition from the build must be a string literal,
// since it is printed with %s.
#define KAL_VERSION "unknown"
#endif

// Adjacent literals join into one string, so each line needs its own \n. The text is maintained by
// hand: a changed option or environment variable has to be changed here too.
const char kUsage[] =
    "usage: kalimbra-player [OPTIONS] APPLET [CUSTOM OPTIONS]\n"
    "Plays a Kalimbra applet (.kla, made with \"kalimbra build\"). Without an\n"
    "applet it ends at once. Exit status: 0 when the run ends normally or the\n"
    "user quits, 1 when it ended with an error report.\n"
    "\n"
    "Options (names are matched without regard to case):\n"
    "  -WINDOW, -FULLSCREEN, -FAKEFULLSCREEN, -OWNSCREEN   kind of display\n"
    "  -BORDERLESS, -SIZEABLE, -FIXED, -HIDETITLEBAR, -NOHIDE, -HIDEPOINTER\n"
    "  -BACKFILL COLOR|GRADIENT|TEXTURE|PICTURE   fill the rest of the screen,\n"
    "      with -STARTCOLOR C, -ENDCOLOR C, -BRUSH N, -BRUSHFILE FILE,\n"
    "      -PICXPOS X, -PICYPOS Y, -PICTRANS C, -SCALEPICTURE\n"
    "  -SCRWIDTH N, -SCRHEIGHT N, -DEPTH N        own-screen size and depth\n"
    "  -QUIET                                     no progress lines\n"
    "  -NOSOUND, -MASTERVOLUME N                  sound\n"
    "  -PRIVATE1                                  write the command list to T:kl.exp\n"
    "Any other option reaches the script as a custom argument.\n"
    "\n"
    "Environment:\n"
    "  KALIMBRA_BACKEND=sdl|headless      a real window (default) or none\n"
    "  KALIMBRA_SCALE=N                   enlarge a window N times (1 to 8)\n"
    "  KALIMBRA_FULLSCREEN_SCALE=fit      scale full screens by any factor\n"
    "  KALIMBRA_VSYNC=0                   present without waiting for the refresh\n"
    "  KALIMBRA_MODESWITCH=1              full screens switch the screen mode\n"
    "  headless only:\n"
    "  KALIMBRA_SCREEN=WxH                size of the pretended screen\n"
    "  KALIMBRA_EVENTS=FILE               timed input from an event script\n"
    "  KALIMBRA_FRAMES_DIR=DIR            save the last frame as DIR/final.png\n"
    "  KALIMBRA_SAVE_FRAMES=1             with KALIMBRA_FRAMES_DIR, every frame\n"
    "  KALIMBRA_AUDIO_OUT=FILE.wav        record the sound played\n"
    "  KALIMBRA_AUDIO=none                pretend there is no audio device\n";

}  // namespace

bool AnswerInformationRequest(int argc, char** argv, bool appletAppended) {
    // The argument count is tested before argv[1] is read, so a start without arguments simply
    // gives false.
    if (appletAppended || argc < 2 || !argv || !argv[1]) return false;
    const char* a = argv[1];
    // The comparison is exact, so "--HELP" is not recognised, unlike the player's options, which
    // ignore case.
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(a, "--version") == 0) {
        std::printf("kalimbra-player %s\n", KAL_VERSION);
        return true;
    }
    return false;
}

}  // namespace kal
