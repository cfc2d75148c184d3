/* Loaded before the program (LD_PRELOAD) by the tests of runs that get fewer threads than they ask
   for: pthread_create succeeds GLIMMORA_TEST_THREADS_ALLOWED times, then fails with EAGAIN, as
   under a limit on processes or address space. Every call is counted in the file named by
   GLIMMORA_TEST_THREADS_LOG, one line each. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <unistd.h>

typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static atomic_int calls;

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*), void* argument)
{
    static CreateFunction real = NULL;
    if (real == NULL) real = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
    const int call = atomic_fetch_add(&calls, 1);
    const char* log = getenv("GLIMMORA_TEST_THREADS_LOG");
    if (log != NULL) {
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd >= 0) {
            if (write(fd, "pthread_create\n", 15) != 15) {}
            close(fd);
        }
    }
    const char* allowed = getenv("GLIMMORA_TEST_THREADS_ALLOWED");
    if (allowed != NULL && call >= atoi(allowed)) return EAGAIN;
    return real(thread, attributes, entry, argument);
}
