// The masters of the finer grids in the web build: the page fetches image-masters.bin only for a
// finer grid and writes it into the program's files; here it is read whole and checked against
// the file this page was built with (its size and FNV-1a, from tools/pack-masters), so a missing,
// cut or stale file stops the show with a message instead of drawing wrong pictures.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "core/display_description.h"
#include "data/embedded_data.h"
#include "platform/machine/platform_options.h"
#include "platform/run/frame_hash.h"
#include "platform/run/image_masters_file.h"
#include "platform/run/program.h"

namespace {
constexpr int missingData = 1;

// The file's bytes, kept for the run (the masters point into them); null when there is none.
uint8_t* readWhole(const char* path, size_t* size)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    uint8_t* bytes = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + 1));
            if (bytes != nullptr &&
                std::fread(bytes, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
                std::free(bytes);
                bytes = nullptr;
            }
            *size = static_cast<size_t>(length);
        }
    }
    std::fclose(file);
    return bytes;
}
}  // namespace

bool platformImageMastersReady(int* exitCode)
{
    const int32_t scale = platformOptions.resolutionScale;
    const int width = aspectWidth(platformOptions.aspectAcross, platformOptions.aspectDown, scale);
    const int height = baseHeight * scale;
    char path[64];
    std::snprintf(path, sizeof path, "/%s", imageMastersFileName);
    size_t size = 0;
    uint8_t* bytes = readWhole(path, &size);
    if (bytes == nullptr) {
        std::fprintf(stderr,
                     "glimmora: the show at %d x %d draws its pictures from %s beside the page, and the page "
                     "has none\n",
                     width, height, imageMastersFileName);
        *exitCode = missingData;
        return false;
    }
    const uint64_t digest = fnv1a64(bytes, size);
    if (size != GLIMMORA_WEB_MASTERS_BYTES || digest != GLIMMORA_WEB_MASTERS_DIGEST ||
        !parseImageMastersFile(bytes, size, &imageMasters)) {
        std::fprintf(stderr,
                     "glimmora: %s beside the page is not the one built with it (%zu bytes, FNV-1a %016" PRIx64
                     "; expected %zu bytes, %016" PRIx64 ")\n",
                     imageMastersFileName, size, digest, static_cast<size_t>(GLIMMORA_WEB_MASTERS_BYTES),
                     static_cast<uint64_t>(GLIMMORA_WEB_MASTERS_DIGEST));
        std::free(bytes);
        *exitCode = missingData;
        return false;
    }
    return true;
}
