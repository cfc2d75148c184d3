/*
 * Checks how one block of memory is divided into frames, vertex arrays, texture slots and tables,
 * and what start-up then puts there. The display must be described first, because the buffer sizes
 * follow from it. carveArena lays the items out in a block the caller supplies, while buildArena
 * provides a zeroed one; both leave their result in global pointers that all these tests share.
 * The first test's block is freed when it ends, so the arena has to be built again before those
 * pointers are used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "control/startup.h"
#include "core/arena.h"
#include "fx/lookup_tables.h"
#include "render/screen_vertex.h"
#include "video/display.h"

namespace {
void setScreen(int32_t width, int32_t height) { describeScreen(width, height); }

// Items 1 to 8 at 320 x 240: four frames, two position arrays, the triangle list, the vertices.
constexpr uintptr_t itemsBeforeSlots = 4 * 307200 + 2 * 786432 + 196608 + 1376256;
}  // namespace

// The first slot starts at the end of item 8 plus 262,144, rounded up to a multiple of 262,144.
// The gap before the slots therefore runs from 262,144 to 524,287 bytes, depending on where the
// block starts.
TEST(Arena, TextureSlotsAlignWhateverTheBlockStart)
{
    setScreen(320, 240);
    std::vector<uint8_t> storage(arenaSize + 0x80000);
    // Rounded up to a multiple of 262,144, so that blockOffset alone decides the alignment,
    // wherever the vector's storage lies.
    const uintptr_t base = (reinterpret_cast<uintptr_t>(storage.data()) + 0x3FFFF) & ~uintptr_t{0x3FFFF};
    struct Case {
        uintptr_t blockOffset;
        uintptr_t expectedFirstSlot;  // relative to base
    };
    // The end of item 8 lands at base + blockOffset + itemsBeforeSlots.
    const uintptr_t endWhenAligned = itemsBeforeSlots;  // blockOffset 0
    // The items take 4,374,528 bytes, 180,224 more than a multiple of 262,144, so an offset of
    // 81,920 brings their end onto the next one. The outer mask turns a full step into 0 when the
    // end is already aligned.
    const uintptr_t offsetForExactEnd = (0x40000 - (endWhenAligned & 0x3FFFF)) & 0x3FFFF;
    const Case cases[] = {
        // item 8 ends exactly on a multiple of 262,144: a whole step is still skipped
        {offsetForExactEnd, offsetForExactEnd + itemsBeforeSlots + 0x40000},
        // one byte further: the next multiple that is at least 262,144 beyond the end
        {offsetForExactEnd + 1, offsetForExactEnd + itemsBeforeSlots + 0x80000},
        {offsetForExactEnd + 0x3FFFF, offsetForExactEnd + itemsBeforeSlots + 0x80000},
    };
    for (const Case& c : cases) {
        carveArena(reinterpret_cast<uint8_t*>(base + c.blockOffset));
        const uintptr_t endOfItem8 = reinterpret_cast<uintptr_t>(screenVertices) + 1376256;
        EXPECT_EQ(endOfItem8, base + c.blockOffset + itemsBeforeSlots);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(textureBank[0]), base + c.expectedFirstSlot) << c.blockOffset;
        for (uint32_t slot = 0; slot < textureSlotCount; ++slot) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(textureBank[slot]) % 262144, 0u);
            if (slot > 0) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(textureBank[slot]) -
                              reinterpret_cast<uintptr_t>(textureBank[slot - 1]),
                          262144u);
            }
        }
    }
}

TEST(Arena, CarvingOrderAndSizesFollowTheDisplay)
{
    struct Case {
        int32_t width, height;
        uint32_t frame, table;
    };
    // A frame takes four bytes a pixel, 320 x 240 x 4 = 307200, and each of the two per-pixel
    // tables takes half of that.
    const Case cases[] = {{320, 240, 307200, 153600}, {320, 200, 256000, 128000}};
    for (const Case& c : cases) {
        setScreen(c.width, c.height);
        buildArena();
        const auto at = [](const void* p) {
            return static_cast<uintptr_t>(static_cast<const uint8_t*>(p) - arenaBlock);
        };
        EXPECT_EQ(at(backBuffer), 0u);
        EXPECT_EQ(at(depthBuffer), c.frame);
        EXPECT_EQ(at(trailBuffer), 2 * c.frame);
        EXPECT_EQ(at(backgroundBuffer), 3 * c.frame);
        EXPECT_EQ(at(cameraPositions), 4 * c.frame);
        EXPECT_EQ(at(worldPositions), 4 * c.frame + 786432);
        EXPECT_EQ(at(triangleList), 4 * c.frame + 2 * 786432);
        EXPECT_EQ(at(screenVertices), 4 * c.frame + 2 * 786432 + 196608);
        // Measured from the end of the last slot and not from arenaBlock, because the alignment
        // gap before the slots varies with the block's address.
        EXPECT_EQ(reinterpret_cast<uint8_t*>(tunnelTable), reinterpret_cast<uint8_t*>(textureBank[11]) + 262144);
        EXPECT_EQ(reinterpret_cast<uint8_t*>(rippleTable), reinterpret_cast<uint8_t*>(tunnelTable) + c.table);
        EXPECT_EQ(blendTable, reinterpret_cast<uint8_t*>(rippleTable) + c.table);
        EXPECT_EQ(scaleTable, blendTable + 262144);
        EXPECT_EQ(arenaNext, scaleTable + 16384);
        // the two views share one byte offset for a pixel and its depth
        EXPECT_EQ(frameView, reinterpret_cast<uint8_t*>(backBuffer));
        EXPECT_EQ(depthView, reinterpret_cast<uint8_t*>(depthBuffer));
    }
}

// Start-up, not the arena, builds the tables and sets the full clip window for the display.
TEST(Arena, StartUpSetsTheClipWindowAndTablesForTheDisplay)
{
    const int32_t heights[] = {240, 200};
    for (const int32_t height : heights) {
        setScreen(320, height);
        // Cleared first, so that the values checked below must come from prepareShowData and not
        // from an earlier test or pass.
        renderSettings.clipLeft = renderSettings.clipTop = renderSettings.clipRight = renderSettings.clipBottom =
            renderSettings.nearZ = 0.0f;
        prepareShowData();
        EXPECT_EQ(renderSettings.clipRight, 318.0f) << height;
        EXPECT_EQ(renderSettings.clipBottom, static_cast<float>(height - 2));
        EXPECT_EQ(renderSettings.clipLeft, 2.0f);
        EXPECT_EQ(renderSettings.clipTop, 2.0f);
        EXPECT_EQ(renderSettings.nearZ, 5.0f);
        // The index is 262080, the start of the last 64 entries of the 262,144-byte table, so a
        // table filled only part way would not pass. A freshly built arena holds zeros, which is
        // why a non-zero entry shows the tables were built.
        EXPECT_EQ(blendTable[(63 * 64 + 63) * 64], 248);
        EXPECT_NE(tunnelTable[0], 0);
    }
}

TEST(Arena, EverythingStartsAsZeros)
{
    setScreen(320, 240);
    buildArena();
    backBuffer[5] = 123;
    textureBank[3][7] = 9;
    // The second build has to clear what was written after the first; otherwise old pixels and
    // texels would show through after a rebuild.
    buildArena();
    EXPECT_EQ(backBuffer[5], 0u);
    EXPECT_EQ(textureBank[3][7], 0u);
}
