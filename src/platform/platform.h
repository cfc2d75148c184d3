// Everything the show asks of the machine: the stand-ins for the display BIOS and VGA, the
// keyboard, the music kit, and the program's options. The only header of the show's code that
// reaches SDL2 or libxmp (through the files beside it).
#pragma once
#include <cstdint>

// ---- Program ---------------------------------------------------------------------------------
// Reads the command line. Returns true when the show should run; otherwise the process should
// end with *exitCode (after --help, or a bad option with its message already printed).
bool platformConfigure(int argc, char** argv, int* exitCode);
// Names the timeline part whose frames follow (for progress and statistics).
void platformBeginPart(const char* name);
// The grid the show is drawn on: S for S x 320 x 240 (--resolution; 1 unless told).
int32_t platformShowScale();

// ---- The run: the platform asks, the show answers -----------------------------------------
// Where a jump back landed: the music tick and the frames presented since the show's start at
// the saved clock read, and its position and row.
struct ShowRewindPoint {
    int32_t tick;
    int32_t framesPresented;
    int32_t songPosition;
    int32_t patternRow;
};
// What the program hands to the run.
struct ShowSteps {
    // One frame drawn and presented (the next part begun first when one has ended); false when
    // the show is over, with nothing drawn.
    bool (*frame)();
    // The show from its start again, the music at its first position (--loop).
    void (*restart)();
    // Restores the latest saved state at or before position:row and starts the music from its
    // first position again; the run brings the music to at->tick. False when nothing fits.
    bool (*rewind)(int32_t position, int32_t row, ShowRewindPoint* at);
    // Ends the show and the program (text mode back, music stopped, platformExit(0)): for a run
    // that does not return into the program entry (the page), and for Escape while paused.
    void (*end)();  // does not return
};
// Runs the show until it is over and not to start again: a loop over platformRunStep (the page
// calls platformRunStep once per animation frame instead).
void platformRunShow(const ShowSteps& steps);
// One pass of the run: polls the input, acts on the platform's keys (screenshot, jumps, pause),
// then calls steps.frame once unless the show is paused or (in real time) no new tick has been
// heard since the last frame, when the last picture stays on the display. False when the show
// is over and no --loop restart follows.
bool platformRunStep(const ShowSteps& steps);
// True while frames are computed but not shown (a fast-forward to order position *target).
bool platformFramesHidden(int32_t* target);
// The order position at which the show ends, given by the show before its music starts: the
// music kit warns about a module with fewer positions, and video progress runs up to it.
void platformSetShowEnd(int32_t lastPosition);
// How the show fades out at its end: from the first clock read at song position firstPosition or
// later, it ends after ticks reads one tick apart (the real end, checked against --from and shown
// as the show's total time).
void platformSetShowFade(int32_t firstPosition, int32_t ticks);
// The threads that draw each frame in bands: --threads, else the processors available.
int32_t platformDrawingThreads();
// Ends the process: finishes any capture (logs, PNG, WAV, video, statistics) first.
[[noreturn]] void platformExit(int code);

// ---- Display: the stand-in for VBE 2.0 linear modes -------------------------------------------
struct DisplayModeInfo {
    uint16_t attributes;  // bit 0 supported, bit 7 linear frame buffer
    uint16_t bytesPerScanLine;
    uint16_t xResolution;
    uint16_t yResolution;
    uint8_t bitsPerPixel;
};
// The offered modes, ended by 0xFFFF; null when there is no VBE 2.0 at all.
const uint16_t* displayModeList();
// False when the mode information call fails.
bool displayModeInfo(uint16_t mode, DisplayModeInfo* info);
// Maps the mode's frame buffer (bytes long); null on failure.
uint8_t* displayMapFrameBuffer(uint16_t mode, uint32_t bytes);
// Sets the mode (mode number OR 0x4000 for the linear frame buffer); false on failure.
bool displaySetMode(uint16_t modeWithFlags);

// ---- Display: the stand-in for VGA (BIOS mode set, ports, the 64 KiB window) ------------------
void vgaSetBiosMode(uint8_t mode);  // 0x13 for the planar form, 0x03 back to text
void vgaOut(uint16_t port, uint8_t value);
uint8_t vgaIn(uint16_t port);
uint8_t* vgaWindow();  // the window at 0xA0000; writes land in the planes
                       // that the sequencer map mask selects

// ---- Display: showing a presented frame -------------------------------------------------------
// Called before a frame is presented into display memory: returns once whatever still reads the
// display memory of the last frame (the digest, beside the show) is done with it.
void displayFrameBegin();
// Called once after every presentation: the window shows the display memory, a capture records
// it (frame is the presented 0x00RRGGBB buffer of frameBytes bytes, hashed for the logs), and a
// stepped clock advances by its ticks per frame.
void displayFrameDone(const uint32_t* frame, uint32_t frameBytes);

// ---- Keyboard ---------------------------------------------------------------------------------
bool keyboardKeyWaiting();  // does not remove the key; reads only the queue
int keyboardReadChar();     // removes one waiting key; 27 is Escape

// ---- Music kit ------------------------------------------------------------------------------
// Every operation returns an error code of the kit's table (0 success).
struct KitPlayInfo {
    int32_t songPosition;
    int32_t pattern;
    int32_t row;
    // In real time, the sample frame being heard (44,100 per second); then the query has also run
    // the refresh callback once for every tick heard in full, and position and row belong to the
    // last of them. -1 in stepped runs, whose ticks run as they render.
    int64_t heardFrame;
};
typedef void (*KitCallback)();

int kitConfigDefaults();
int kitDetectDevice();
int kitMeasureRefresh(int32_t* period);
int kitInit();
int kitLoadModule(const char* fileName, int loadSamples, void* sampleCallback, void** module);
int kitSyncTimer(int32_t period, KitCallback perRefresh, KitCallback second, KitCallback third);
int kitPlayModule(void* module, int extraChannels, void** play);
int kitGetInfo(void* play, KitPlayInfo** info);
// Playback from song position 0 again, as kitPlayModule began it (the tick source keeps running).
int kitRestartModule(void* play);
int kitStopModule(void* module);
int kitFreeModule(void* module);
int kitClose();
