// pack-masters OUTPUT: writes the embedded masters of the finer grids as one file and prints its
// size in bytes and its FNV-1a (16 hex digits), which the web build compiles in to know the file
// it was built with.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "data/embedded_data.h"
#include "platform/run/frame_hash.h"
#include "platform/run/image_masters_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack-masters OUTPUT\n");
        return 2;
    }
    std::vector<uint8_t> file(imageMastersFileSize(imageMasters));
    writeImageMastersFile(imageMasters, file.data());
    std::FILE* out = std::fopen(argv[1], "wb");
    const bool written = out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out == nullptr || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "pack-masters: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu %016" PRIx64 "\n", file.size(), fnv1a64(file.data(), file.size()));
    return 0;
}
