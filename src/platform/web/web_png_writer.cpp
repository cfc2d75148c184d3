// The page has no files to write pictures to: captures with PNG files are for the native program.
#include <cerrno>

#include "platform/run/png_writer.h"

bool writePng(const char*, const uint32_t*, int32_t, int32_t)
{
    errno = ENOSYS;
    return false;
}
