// Shared set-up of the renderer tests: a 320 x 240 display, a fresh arena, the start-up window,
// and helpers to fill texture slots (screen vertices come from support/screen_vertices.h).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "core/arena.h"
#include "fx/lookup_tables.h"
#include "render/glow.h"
#include "render/screen_vertex.h"
#include "support/screen_vertices.h"
#include "video/display.h"

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        describeScreen(320, 240);
        buildArena();
        buildLookupTables();
        setDefaultClipWindow();
        renderSettings.renderMode = RenderMode::filled;
        renderSettings.flareScale = 0;
    }

    static uint32_t& pixel(int32_t x, int32_t y) { return backBuffer[y * screenWidth + x]; }
    static uint32_t& depth(int32_t x, int32_t y) { return depthBuffer[y * screenWidth + x]; }

    static void fillSlot(uint32_t slot, uint32_t texel)
    {
        for (int32_t i = 0; i < 65536; ++i) textureBank[slot][i] = texel;
    }

    // Every texel tells where it is: row in green, column in blue.
    static void fillSlotWithCoordinates(uint32_t slot)
    {
        for (int32_t i = 0; i < 65536; ++i) textureBank[slot][i] = static_cast<uint32_t>(i);
    }

    static int32_t countDrawnPixels()
    {
        int32_t count = 0;
        for (int32_t i = 0; i < pixelCount; ++i) count += backBuffer[i] != 0;
        return count;
    }

    static void setWindow(float left, float top, float right, float bottom)
    {
        renderSettings.clipLeft = left;
        renderSettings.clipTop = top;
        renderSettings.clipRight = right;
        renderSettings.clipBottom = bottom;
        renderSettings.nearZ = 5.0f;
    }
};
