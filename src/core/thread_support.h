// Whether this build can start threads of its own. A web page built without them has none: what
// a thread would do beside the show (drawing bands, digesting, encoding pictures) is done on the
// show's thread instead.
#pragma once
#include <cstddef>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GLIMMORA_WITHOUT_THREADS 1
#endif

#ifndef GLIMMORA_WITHOUT_THREADS
#include <pthread.h>

// The stack of a thread beside the show's: its work keeps small records on the stack, and a
// smaller stack than the system's default (often 8 MiB of address space) leaves more of a limited
// address space to the frame's memory.
constexpr size_t helperThreadStackBytes = size_t{1} << 20;

// Starts a thread. False when the system will not make one (no memory for its stack, a limit on
// processes): the caller does the work another way, and never ends the run for it. A detached
// thread runs on by itself (nobody joins it).
inline bool startHelperThread(pthread_t* thread, void* (*entry)(void*), void* argument, bool detached)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, helperThreadStackBytes);
    if (detached) pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    const bool started = pthread_create(thread, &attributes, entry, argument) == 0;
    pthread_attr_destroy(&attributes);
    return started;
}

inline bool startDetachedThread(void* (*entry)(void*), void* argument)
{
    pthread_t thread;
    return startHelperThread(&thread, entry, argument, true);
}
#endif
