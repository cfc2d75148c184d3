// Whether this build can start threads of its own. A web page built without them has none: what
// a thread would do beside the show (drawing bands, digesting, encoding pictures) is done on the
// show's thread instead.
#pragma once

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define GLIMMORA_WITHOUT_THREADS 1
#endif
