/* For scripts/measure-realtime: gives a build without GLIMMORA_PRESENT_LOG the same log, by
   wrapping SDL_RenderPresent and reading the program's refreshCount at the address that
   GLIMMORA_REFRESHCOUNT_OFFSET (from nm) gives within the executable. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int logFile = -2;
static uintptr_t programBase;

static int firstObject(struct dl_phdr_info* info, size_t size, void* data)
{
    (void)size;
    (void)data;
    programBase = info->dlpi_addr;
    return 1;
}

void SDL_RenderPresent(void* renderer)
{
    static void (*real)(void*) = NULL;
    if (real == NULL) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (logFile == -2) {
        const char* name = getenv("GLIMMORA_PRESENT_LOG");
        logFile = name != NULL ? open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
        dl_iterate_phdr(firstObject, NULL);
    }
    const char* offset = getenv("GLIMMORA_REFRESHCOUNT_OFFSET");
    if (logFile < 0 || offset == NULL) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int32_t ticks = *(volatile int32_t*)(programBase + strtoull(offset, NULL, 16));
    char line[96];
    const int length = snprintf(line, sizeof line, "%lld %d %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                                ticks, (long long)ticks * 735);
    if (write(logFile, line, (size_t)length) < 0) logFile = -1;
}
