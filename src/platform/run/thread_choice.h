// How many threads draw each frame in bands, from what the run needs. A real-time run draws on no
// more threads than keep its frames well within a tick (at 320 x 240 one is plenty): every thread
// beyond that only burns processor time a viewer pays for. A stepped run wants its frames as fast
// as they come: one drawing thread for every processor the process may use that the show's own
// thread and the run's other busy threads (the digest, the capture's hashing) leave free.
#pragma once
#include <cstdint>

struct ThreadNeed {
    int32_t forced = 0;           // --threads N (0: not given)
    int32_t processors = 1;       // the processors the process may run on
    int32_t frameRows = 240;      // a band is at least one row
    bool stepped = false;
    int32_t otherBusyThreads = 0;  // a stepped run's threads kept busy beside the drawing ones
    // A real-time run, after some frames: the threads drawing them and the time the slow ones took.
    int32_t current = 1;
    int64_t slowFrameNanoseconds = 0;  // 0: nothing measured yet
    int64_t tickNanoseconds = 16666667;
};

// The threads to draw on, from 1 to the frame's rows (and the pool's limit of 256). A real-time
// run starts on one and is only ever raised: to as many as bring the slow frames within half a
// tick, if the drawing shares out evenly.
int32_t chooseDrawingThreads(const ThreadNeed& need);

// The most a run could use: what a stepped run chooses; for a real-time one what the processors
// allow beside the show's thread (its pool is started this large, the workers asleep until needed).
int32_t mostDrawingThreads(const ThreadNeed& need);
