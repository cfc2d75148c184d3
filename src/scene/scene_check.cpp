// Vets a scene blob before it is loaded: the loader trusts its input, so everything the loader,
// the samplers and the mesh pipeline rely on is checked here, without reading past the blob.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/capacities.h"
#include "scene/scene_loader.h"

namespace {

constexpr uint32_t textureSlots = textureSlotCount;
constexpr uint32_t largestVertexCount = meshVertexCapacity;  // the position work arrays
// Every face clipped at the near plane must fit the pipeline's screen vertex records.
constexpr uint32_t largestFaceCount = faceCapacity;

// The cursor that the checks below share. `position` moves only over bytes that have() has
// confirmed, so it never passes `size`, and nothing clears `failed` once it is set.
struct BlobWalk {
    const uint8_t* blob;
    uint64_t size;
    uint64_t position;
    bool failed;
    char* message;
    uint32_t messageSize;
};

// Keeps only the first failure, since a later one may just follow from it. The format attribute
// counts parameters from 1: the format string is the second, its arguments start at the third.
[[gnu::format(printf, 2, 3)]] void fail(BlobWalk* walk, const char* format, ...)
{
    if (walk->failed) return;
    walk->failed = true;
    // `failed` is already set here, so a caller that passes no message buffer still gets the
    // verdict.
    if (walk->message == nullptr || walk->messageSize == 0) return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(walk->message, walk->messageSize, format, arguments);
    va_end(arguments);
}

// True when `bytes` more bytes lie inside the blob; otherwise records what was being read.
bool have(BlobWalk* walk, uint64_t bytes, const char* what)
{
    if (walk->failed) return false;
    // The sum cannot wrap: `position` stays within a size that came from 32 bits, and callers
    // widen their products to 64 bits before multiplying.
    if (walk->position + bytes <= walk->size) return true;
    fail(walk, "%s: needs %llu bytes at byte %llu, but the blob ends at byte %llu", what, (unsigned long long)bytes,
         (unsigned long long)walk->position, (unsigned long long)walk->size);
    return false;
}

// Assembles a little-endian value byte by byte, so `at` needs no alignment: bytes 0x34 0x12 with
// width 2 give 0x1234. It tests no bounds; the caller must have confirmed the range with have(),
// and `width` may be at most 4.
uint32_t peekUnsigned(const BlobWalk* walk, uint64_t at, uint32_t width)
{
    uint32_t value = 0;
    for (uint32_t b = 0; b < width; ++b) value |= static_cast<uint32_t>(walk->blob[at + b]) << (8 * b);
    return value;
}

uint32_t takeUnsigned(BlobWalk* walk, uint32_t width, const char* what)
{
    // Zero stands for a failed read but is also a valid value, so a caller that must tell them
    // apart tests `failed`. As a count, zero simply keeps the loops that follow from running.
    if (!have(walk, width, what)) return 0;
    const uint32_t value = peekUnsigned(walk, walk->position, width);
    walk->position += width;
    return value;
}

void skip(BlobWalk* walk, uint64_t bytes, const char* what)
{
    if (have(walk, bytes, what)) walk->position += bytes;
}

enum class Sampled { no, yes };

// A track: count byte and keys; a sampled track needs a key, and frames rise strictly (the
// segment length divides the sample parameter).
void checkTrack(BlobWalk* walk, const char* owner, const char* name, uint32_t keySize, uint32_t frameOffset,
                Sampled sampled)
{
    char what[96];
    std::snprintf(what, sizeof what, "%s %s track", owner, name);
    // Noted before the read moves the cursor, so that the message can name the count byte itself.
    const uint64_t countAt = walk->position;
    const uint32_t keyCount = takeUnsigned(walk, 1, what);
    if (walk->failed) return;
    if (keyCount == 0 && sampled == Sampled::yes) {
        fail(walk, "%s: has no keys but is sampled (byte %llu)", what, (unsigned long long)countAt);
        return;
    }
    const uint64_t keysAt = walk->position;
    // Confirms all keys at once, which lets the loop below peek at their frames without further
    // bounds tests. The cursor stays on the first key until they have passed.
    if (!have(walk, (uint64_t)keyCount * keySize, what)) return;
    // Starts at the second key, as each is compared with the one before: frames 0, 10, 10 fail at
    // key 2. Tracks with no key or one key pass straight through.
    for (uint32_t k = 1; k < keyCount; ++k) {
        // Frames compare as signed numbers, so a track may begin at a negative frame.
        const int32_t previous = static_cast<int32_t>(peekUnsigned(walk, keysAt + (k - 1) * keySize + frameOffset, 4));
        const int32_t frame = static_cast<int32_t>(peekUnsigned(walk, keysAt + k * keySize + frameOffset, 4));
        if (frame <= previous) {
            fail(walk, "%s: key %u at frame %d does not follow frame %d (byte %llu)", what, k, frame, previous,
                 (unsigned long long)(keysAt + k * keySize));
            return;
        }
    }
    walk->position += (uint64_t)keyCount * keySize;
}

void checkVec3Track(BlobWalk* walk, const char* owner, const char* name, Sampled sampled)
{
    // The struct's size and field offset serve as the key's layout in the blob, so changing the
    // struct also changes which bytes are checked.
    checkTrack(walk, owner, name, sizeof(Vec3Key), offsetof(Vec3Key, frame), sampled);
}

void checkScalarTrack(BlobWalk* walk, const char* owner, const char* name, Sampled sampled)
{
    checkTrack(walk, owner, name, sizeof(ScalarKey), offsetof(ScalarKey, frame), sampled);
}

void checkRotationTrack(BlobWalk* walk, const char* owner, const char* name)
{
    checkTrack(walk, owner, name, sizeof(RotationKey), offsetof(RotationKey, frame), Sampled::yes);
}

void checkToggleTrack(BlobWalk* walk, const char* owner, const char* name)
{
    checkTrack(walk, owner, name, sizeof(ToggleKey), offsetof(ToggleKey, frame), Sampled::no);
}

void checkObject(BlobWalk* walk, uint32_t number)
{
    char owner[32];
    std::snprintf(owner, sizeof owner, "object %u", number);
    char what[96];
    std::snprintf(what, sizeof what, "%s header", owner);
    const uint64_t headerAt = walk->position;
    // Covers the whole 32-byte header, so the vertex count at offset 4 can be peeked before the
    // cursor moves.
    if (!have(walk, 32, what)) return;
    const uint32_t vertexCount = peekUnsigned(walk, headerAt + 4, 4);
    if (vertexCount > largestVertexCount) {
        fail(walk, "%s: %u vertices, more than the %u the renderer holds (byte %llu)", owner, vertexCount,
             largestVertexCount, (unsigned long long)(headerAt + 4));
        return;
    }
    walk->position += 32;

    std::snprintf(what, sizeof what, "%s vertices", owner);
    // Three bytes per vertex, passed over without looking at their values.
    skip(walk, (uint64_t)vertexCount * 3, what);
    std::snprintf(what, sizeof what, "%s face count", owner);
    const uint64_t faceCountAt = walk->position;
    const uint32_t faceCount = takeUnsigned(walk, 4, what);
    if (!walk->failed && faceCount > largestFaceCount) {
        fail(walk, "%s: %u faces, more than the %u the renderer holds (byte %llu)", owner, faceCount, largestFaceCount,
             (unsigned long long)faceCountAt);
        return;
    }
    std::snprintf(what, sizeof what, "%s texture slot", owner);
    const uint64_t slotAt = walk->position;
    const uint32_t slot = takeUnsigned(walk, 1, what);
    // Also catches a failure while passing the vertices or reading the face count, because every
    // step after a failure does nothing.
    if (walk->failed) return;
    if (slot >= textureSlots) {
        fail(walk, "%s: texture slot %u is not below %u (byte %llu)", owner, slot, textureSlots,
             (unsigned long long)slotAt);
        return;
    }

    // The index width follows from the vertex count, not from the largest index used: 255 vertices
    // take one byte per index, 256 already take two.
    const uint32_t width = vertexCount < 256 ? 1 : (vertexCount < 65536 ? 2 : 4);
    std::snprintf(what, sizeof what, "%s faces", owner);
    // Each corner is an index and two more bytes, which are not examined. With 300 vertices a
    // corner takes 4 bytes, so 100 faces need 100 x 3 x 4 = 1200.
    if (!have(walk, (uint64_t)faceCount * 3 * (width + 2), what)) return;
    for (uint32_t f = 0; f < faceCount; ++f) {
        for (uint32_t c = 0; c < 3; ++c) {
            const uint32_t index = peekUnsigned(walk, walk->position, width);
            // With no vertices every index fails here, so such an object passes only if it has no
            // faces either.
            if (index >= vertexCount) {
                fail(walk, "%s: face %u corner %u names vertex %u, not below V = %u (byte %llu)", owner, f, c, index,
                     vertexCount, (unsigned long long)walk->position);
                return;
            }
            walk->position += width + 2;
        }
    }

    // Tracks directly follow the faces, in this order; each check starts where the previous one
    // left the cursor.
    checkVec3Track(walk, owner, "position", Sampled::yes);
    checkRotationTrack(walk, owner, "rotation");
    checkToggleTrack(walk, owner, "hidden");
}

void checkLight(BlobWalk* walk, uint32_t number)
{
    char owner[32];
    std::snprintf(owner, sizeof owner, "light %u", number);
    char what[96];
    std::snprintf(what, sizeof what, "%s parameters", owner);
    skip(walk, 3, what);
    checkVec3Track(walk, owner, "position", Sampled::yes);
    checkToggleTrack(walk, owner, "hidden");
}

// Loaded but never sampled: only the layout and the frame order are checked.
void checkTargeted(BlobWalk* walk, uint32_t number)
{
    char owner[32];
    std::snprintf(owner, sizeof owner, "targeted record %u", number);
    char what[96];
    std::snprintf(what, sizeof what, "%s parameters", owner);
    // Steps over three parameter bytes to reach the tracks; any values are accepted.
    skip(walk, 3, what);
    checkVec3Track(walk, owner, "position", Sampled::no);
    checkScalarTrack(walk, owner, "first scalar", Sampled::no);
    checkScalarTrack(walk, owner, "second scalar", Sampled::no);
    checkVec3Track(walk, owner, "target", Sampled::no);
    checkToggleTrack(walk, owner, "toggle");
}

}  // namespace

// Returns true when the whole blob passes. The message is then an empty string, otherwise it
// describes the first failure, cut short if the buffer is too small.
bool checkSceneBlob(const uint8_t* blob, uint32_t size, char* message, uint32_t messageSize)
{
    BlobWalk walk = {blob, size, 0, false, message, messageSize};
    if (message != nullptr && messageSize > 0) message[0] = '\0';

    // The calls follow the order of the records in the blob and must stay in it, as nothing in the
    // data marks where a record begins. After a failure the remaining calls fall through without
    // reading.
    checkVec3Track(&walk, "camera", "position", Sampled::yes);
    checkScalarTrack(&walk, "camera", "spare", Sampled::yes);
    checkScalarTrack(&walk, "camera", "field-of-view", Sampled::yes);
    checkVec3Track(&walk, "camera", "target", Sampled::yes);
    checkToggleTrack(&walk, "camera", "toggle");

    const uint32_t objectCount = takeUnsigned(&walk, 1, "object count");
    // The count is a single byte, so at most 255 objects; the loop stops at the first bad one.
    for (uint32_t i = 0; i < objectCount && !walk.failed; ++i) checkObject(&walk, i);
    const uint32_t lightCount = takeUnsigned(&walk, 1, "light count");
    for (uint32_t i = 0; i < lightCount && !walk.failed; ++i) checkLight(&walk, i);
    const uint32_t targetedCount = takeUnsigned(&walk, 1, "targeted count");
    for (uint32_t i = 0; i < targetedCount && !walk.failed; ++i) checkTargeted(&walk, i);

    // The format has no length field, so bytes left over mean the blob and the loader disagree.
    if (!walk.failed && walk.position != walk.size)
        fail(&walk, "scene ends at byte %llu, but the blob holds %llu bytes", (unsigned long long)walk.position,
             (unsigned long long)walk.size);
    return !walk.failed;
}
