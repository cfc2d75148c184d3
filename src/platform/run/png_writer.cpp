// PNG output through libpng, into a temporary file beside the picture that is renamed when it is
// complete: a failed write (a full disk) leaves no cut picture behind, and an older picture of the
// same name stays as it was.
#include "platform/run/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/run/temporary_file.h"

namespace {
// One row buffer a thread: the capture writes pictures on several threads at once.
thread_local png_byte rowBytes[pngMaxWidth * 3];

// libpng's failures end in the setjmp of writeRows, without its own text on stderr: the caller
// says what failed, once.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// libpng reports failures by jumping back to the setjmp in writeRows; everything it touches here
// is plain data, so nothing is left half-destroyed by the jump.
bool writeRows(png_structp png, png_infop info, FILE* file, const uint32_t* picture, int32_t width, int32_t height)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = picture + static_cast<int64_t>(y) * width;
        for (int32_t x = 0; x < width; ++x) {
            rowBytes[3 * x] = static_cast<png_byte>(row[x] >> 16);
            rowBytes[3 * x + 1] = static_cast<png_byte>(row[x] >> 8);
            rowBytes[3 * x + 2] = static_cast<png_byte>(row[x]);
        }
        png_write_row(png, rowBytes);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writePng(const char* path, const uint32_t* picture, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > pngMaxWidth) return false;
    char temporary[4400];
    if (!makeTemporaryBeside(path, "picture", ".png", temporary, sizeof temporary)) return false;
    FILE* file = std::fopen(temporary, "wb");
    if (file == nullptr) {
        const int error = errno;
        unlink(temporary);
        errno = error;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    errno = 0;
    bool written = info != nullptr && writeRows(png, info, file, picture, width, height);
    int error = errno;
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temporary, path) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temporary);
        errno = error != 0 ? error : EIO;
    }
    return written;
}
