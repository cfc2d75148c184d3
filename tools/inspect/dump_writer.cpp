// Files of the inspector.
#include "dump_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <png.h>

namespace {

std::string pathOf(const DumpFolder& folder, const char* name) { return folder.path + "/" + name; }

void reportFailure(DumpFolder* folder, const std::string& path, const char* reason)
{
    if (!folder->failed) std::fprintf(stderr, "glimmora-inspect: cannot write %s: %s\n", path.c_str(), reason);
    folder->failed = true;
}

}  // namespace

bool openDumpFolder(const char* path, DumpFolder* folder)
{
    folder->path = path;
    folder->failed = false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path, error)) {
        std::fprintf(stderr, "glimmora-inspect: cannot use %s as the output folder: %s\n", path,
                     error ? error.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

void dumpBytes(DumpFolder* folder, const char* name, const uint8_t* bytes, size_t count)
{
    if (folder->failed) return;
    const std::string path = pathOf(*folder, name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        reportFailure(folder, path, std::strerror(errno));
        return;
    }
    const bool written = std::fwrite(bytes, 1, count, file) == count;
    if (std::fclose(file) != 0 || !written) reportFailure(folder, path, "write error");
}

void dumpWords16(DumpFolder* folder, const char* name, const uint16_t* values, size_t count)
{
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i) {
        bytes[i * 2] = static_cast<uint8_t>(values[i]);
        bytes[i * 2 + 1] = static_cast<uint8_t>(values[i] >> 8);
    }
    dumpBytes(folder, name, bytes.data(), bytes.size());
}

void dumpWords32(DumpFolder* folder, const char* name, const uint32_t* values, size_t count)
{
    std::vector<uint8_t> bytes(count * 4);
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(values[i] >> (8 * b));
    dumpBytes(folder, name, bytes.data(), bytes.size());
}

void dumpText(DumpFolder* folder, const char* name, const std::string& text)
{
    dumpBytes(folder, name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void dumpPng(DumpFolder* folder, const char* name, const uint32_t* pixels, int width, int height)
{
    if (folder->failed) return;
    const std::string path = pathOf(*folder, name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        reportFailure(folder, path, std::strerror(errno));
        return;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        reportFailure(folder, path, "PNG encoding failed");
        return;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            row[x * 3] = static_cast<png_byte>(pixel >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) reportFailure(folder, path, "write error");
}
