// The program's options as one plain record: read from the command line by the run
// (run/options.cpp) before anything starts, then read across the platform layer. It sits with the
// machine's stand-ins, the lowest job, so that every job may read it.
#pragma once
#include <cstdint>

enum class DisplayOffer { all, only32, only16, only15, planarOnly };

struct PlatformOptions {
    // window
    DisplayOffer display = DisplayOffer::all;
    int32_t scale = 3;  // window size in multiples of 320 x 240
    bool scaleGiven = false;
    // --resolution: the show drawn on a grid resolutionScale times finer than 320 x 240 (1 to 12);
    // native asks for the largest that fits the display, measured once the options are read.
    int32_t resolutionScale = 1;
    bool resolutionNative = false;
    const char* resolutionText = nullptr;  // as given, for messages
    int32_t resolutionWidth = 0;           // --resolution WxH as given (0 for native or none)
    int32_t resolutionHeight = 0;
    // --aspect: the picture's shape, across:down (4:3, 16:10 or 16:9); 240 S lines high and
    // aspectWidth(across, down, S) wide. aspectGiven when told (else --resolution's size or 4:3
    // decides); native follows the display's shape, measured where --resolution native is.
    int32_t aspectAcross = 4;
    int32_t aspectDown = 3;
    bool aspectGiven = false;
    bool aspectNative = false;
    const char* aspectText = nullptr;
    bool fullscreen = false;
    bool integerScale = false;
    bool vsync = true;
    int32_t maxFps = -1;         // frame limiter without vsync; -1: the display's rate (or 60), 0: none
    int32_t audioLatencyMs = 0;  // added to the audio device's own buffering
    int32_t volumePercent = -1;  // --volume 0-100; -1: the one kept from the last run (or 100)
    const char* audioDevice = nullptr;  // --audio-device NAME (null: the system's default)
    bool listAudioDevices = false;      // --list-audio-devices
    // stepped clock (capture, statistics, video)
    bool stepped = false;
    const char* captureDir = nullptr;  // --capture DIR (null: a stepped run without files)
    int32_t every = 1;                 // --every N: write every N-th frame as PNG; 0 writes none
    int32_t firstFrame = 0;            // --frames A-B
    int32_t lastFrame = INT32_MAX;
    int32_t ticksPerFrame = 1;        // --ticks-per-frame K
    bool stats = false;               // --stats
    const char* videoFile = nullptr;  // --video FILE.mp4
    // --resolution WxH of an aspect but off every grid (1920x1080) with --video: the show is drawn
    // on the grid of the next 240 S lines up and the video's pictures scaled to this size.
    int32_t videoWidth = 0;
    int32_t videoHeight = 0;
    int32_t videoQuality = 18;        // --video-quality CRF: x264's constant rate factor, 0 (lossless) to 51
    bool captureGiven = false;        // --capture, with or without a directory
    bool quiet = false;               // --quiet: no progress on stderr
    // keys pressed at given frames of a stepped run: --key FRAME:CODE (repeatable)
    int32_t scriptedKeyCount = 0;
    int32_t scriptedKeyFrame[64] = {};
    int32_t scriptedKeyCode[64] = {};
    // the music and where the show starts
    const char* moduleFile = nullptr;  // --module FILE (null: the usual search)
    int32_t fromPosition = 0;          // --from POSITION[:ROW]
    int32_t fromRow = 0;
    bool loop = false;               // --loop: start again after the end, until Escape
    const char* shotsDir = nullptr;  // --shots DIR for F12 screenshots (null: the current directory)
    bool showVersion = false;        // --version
    // drawing
    int32_t threads = 0;  // --threads N: threads that draw the frame in bands (0: the threads available)
};

extern PlatformOptions platformOptions;
