// Files of the inspector.
#include "dump_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/byte_writer.h"
#include "common/png_file.h"

namespace {

// Each dump function turns its data into one file in the folder, with raw bytes, words and text
// all passing through dumpBytes and pictures through the PNG writer. openDumpFolder must come
// first, as it sets the path and clears the failure flag. After a failure the later dumps write
// nothing, so a caller can make all its calls and test the flag once at the end.
std::string pathOf(const DumpFolder& folder, const char* name) { return folder.path + "/" + name; }

// Only the first failure prints a message; the flag then stays set.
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
    // An existing folder is no error. is_directory runs only when creation reported none, so it
    // cannot overwrite the reason printed below.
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
    // fclose stands first so that the file is closed even after a short write. It also flushes
    // buffered data, so its result can reveal a failure that fwrite did not.
    if (std::fclose(file) != 0 || !written) reportFailure(folder, path, "write error");
}

void dumpWords16(DumpFolder* folder, const char* name, const uint16_t* values, size_t count)
{
    ByteWriter out;
    for (size_t i = 0; i < count; ++i) out.u16(values[i]);
    dumpBytes(folder, name, out.bytes.data(), out.bytes.size());
}

void dumpWords32(DumpFolder* folder, const char* name, const uint32_t* values, size_t count)
{
    ByteWriter out;
    for (size_t i = 0; i < count; ++i) out.u32(values[i]);
    dumpBytes(folder, name, out.bytes.data(), out.bytes.size());
}

void dumpText(DumpFolder* folder, const char* name, const std::string& text)
{
    dumpBytes(folder, name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void dumpPng(DumpFolder* folder, const char* name, const uint32_t* pixels, int width, int height)
{
    // Pictures bypass dumpBytes and need their own test of the flag.
    if (folder->failed) return;
    const std::string path = pathOf(*folder, name);
    switch (writeRgbPng(path.c_str(), pixels, width, height)) {
        case PngWrite::written: break;
        case PngWrite::cannotOpen: reportFailure(folder, path, std::strerror(errno)); break;
        case PngWrite::encodingFailed: reportFailure(folder, path, "PNG encoding failed"); break;
        case PngWrite::closeFailed: reportFailure(folder, path, "write error"); break;
    }
}
