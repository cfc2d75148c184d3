// Escaping control characters in names for messages.
#include "platform/music/printable_name.h"

#include <cstdint>
#include <cstdio>

namespace {
// Copies a name into the next of four static buffers, turning control bytes into visible escapes
// on the way, so a returned text lasts until the fourth later call reuses its buffer.
constexpr int bufferCount = 4;
constexpr int nameBytes = 4096;
char buffers[bufferCount][nameBytes * 4 + 1];
int nextBuffer = 0;
}  // namespace

const char* printableName(const char* name)
{
    char* out = buffers[nextBuffer];
    nextBuffer = (nextBuffer + 1) % bufferCount;
    char* at = out;
    for (int i = 0; name[i] != '\0' && i < nameBytes; ++i) {
        const uint8_t byte = static_cast<uint8_t>(name[i]);
        // name[i] is not NUL here, so this reads at worst the terminator.
        const uint8_t following = static_cast<uint8_t>(name[i + 1]);
        // U+0085 arrives as C2 85 and leaves as \xC2\x85; the second byte is skipped.
        if (byte == 0xC2 && following >= 0x80 && following <= 0x9F) {
            at += std::snprintf(at, 9, "\\x%02X\\x%02X", byte, following);
            ++i;
        } else if (byte == '\n') {
            at += std::snprintf(at, 3, "\\n");
        } else if (byte == '\t') {
            at += std::snprintf(at, 3, "\\t");
        } else if (byte == '\r') {
            at += std::snprintf(at, 3, "\\r");
        } else if (byte < 0x20 || byte == 0x7F) {
            at += std::snprintf(at, 5, "\\x%02X", byte);
        } else {
            *at++ = static_cast<char>(byte);
        }
    }
    *at = '\0';
    return out;
}
