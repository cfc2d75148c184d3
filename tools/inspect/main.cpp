// glimmora-inspect DIR: the show's start-up data as files, without a display or music.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "control/random.h"
#include "control/startup.h"
#include "core/arena.h"
#include "data/embedded_data.h"
#include "dump_writer.h"
#include "fx/font.h"
#include "fx/lookup_tables.h"
#include "fx/palette_image.h"
#include "fx/textures.h"
#include "video/display.h"

namespace {

// Runs the show's preparation once and copies the resulting global tables, textures, images and
// font to files. The screen size is shared state: describeScreen sets it, and the table builders
// and pixel counts depend on it. Preparation therefore follows describeScreen, and the 320 x 200
// variants are built last, after everything of the 320 x 240 size is written. Write failures
// collect in the DumpFolder and decide the exit status at the end.
const char* usage = "usage: glimmora-inspect DIR\n"
                    "Runs the show's start-up preparation (arena, tables, textures, scenes, font; no display, no\n"
                    "music) at 320 x 240 and writes into DIR, created if missing, all values little-endian:\n"
                    "  random.txt                  the first 1000 results of the random generator, one a line\n"
                    "  sine.bin blend.bin scale.bin                         the byte tables\n"
                    "  tunnel-320x240.bin ripple-320x240.bin tunnel-320x200.bin ripple-320x200.bin\n"
                    "                              screen tables, u16 per pixel in frame order\n"
                    "  image-A.pal image-B.pal image-background.pal image-font.pal\n"
                    "                              the embedded palette images, byte for byte\n"
                    "  slot00.bin .. slot11.bin    the texture slots, 65,536 u32 texels 0x00RRGGBB each\n"
                    "  background-320x240.bin background-320x200.bin        the rescaled background, u32 per pixel\n"
                    "  font.txt                    glyph count, then \"start end\" per glyph\n"
                    "  font-pixels.bin             the font's pixels, width x height u32\n"
                    "  scene-1.bin scene-2.bin scene-3.bin                  the embedded scene blobs\n"
                    "  slot00.png .. slot11.png, image-*.png, background-*.png, font.png   pictures of them\n";

// Repeats the top bits at the bottom so that the full range is reached: 63 becomes 252 | 3 = 255,
// 32 becomes 130 and 0 stays 0. The value must not exceed 63, or the result spills into the
// neighbouring colour channel.
uint32_t widenSixBits(uint8_t value) { return (static_cast<uint32_t>(value) << 2) | (value >> 4); }

// A palette image as 0x00RRGGBB words, for its picture.
std::vector<uint32_t> paletteImageColours(const uint8_t* image)
{
    const int32_t count = paletteImageWidth(image) * paletteImageHeight(image);
    const uint8_t* palette = paletteImagePalette(image);
    const uint8_t* pixels = paletteImagePixels(image);
    std::vector<uint32_t> colours(count);
    for (int32_t i = 0; i < count; ++i) {
        // The palette holds three bytes per colour, so index 5 starts at byte 15.
        const uint8_t* entry = palette + pixels[i] * 3;
        colours[i] = (widenSixBits(entry[0]) << 16) | (widenSixBits(entry[1]) << 8) | widenSixBits(entry[2]);
    }
    return colours;
}

void dumpPaletteImage(DumpFolder* folder, const char* stem, const uint8_t* image)
{
    const int32_t width = paletteImageWidth(image);
    const int32_t height = paletteImageHeight(image);
    const std::string name = std::string("image-") + stem;
    // The raw copy covers the header bytes and one index byte per pixel, straight from the
    // embedded image.
    dumpBytes(folder, (name + ".pal").c_str(), image, paletteImageHeaderBytes + static_cast<size_t>(width) * height);
    // The temporary vector lives until the call returns, so passing its data pointer is valid
    // here.
    dumpPng(folder, (name + ".png").c_str(), paletteImageColours(image).data(), width, height);
}

void dumpRandom(DumpFolder* folder)
{
    // The first reset makes the list start at the beginning of the sequence. The second puts the
    // generator back there, so the preparation that follows in main does not continue after these
    // 1000 draws.
    resetRandom();
    std::string text;
    for (int i = 0; i < 1000; ++i) text += std::to_string(nextRandom()) + "\n";
    resetRandom();
    dumpText(folder, "random.txt", text);
}

void dumpFont(DumpFolder* folder)
{
    // Needs the font that prepareShowData makes ready, so main calls this after it.
    std::string text = std::to_string(textFont.glyphCount) + "\n";
    for (int g = 0; g < textFont.glyphCount; ++g)
        text += std::to_string(textFont.glyphStart[g]) + " " + std::to_string(textFont.glyphEnd[g]) + "\n";
    dumpText(folder, "font.txt", text);
    // One factor is widened before multiplying, so the product is computed as size_t.
    const size_t count = static_cast<size_t>(textFont.width) * textFont.height;
    dumpWords32(folder, "font-pixels.bin", textFont.pixels, count);
    dumpPng(folder, "font.png", textFont.pixels, textFont.width, textFont.height);
}

void dumpSlots(DumpFolder* folder)
{
    for (uint32_t slot = 0; slot < textureSlotCount; ++slot) {
        char name[32];
        std::snprintf(name, sizeof name, "slot%02u.bin", slot);
        // 65536 texels are the 256 x 256 square that the picture below shows.
        dumpWords32(folder, name, textureBank[slot], 65536);
        std::snprintf(name, sizeof name, "slot%02u.png", slot);
        dumpPng(folder, name, textureBank[slot], 256, 256);
    }
}

// The planar form's tables and background: built for 320 x 200 beside the 320 x 240 ones.
void dumpPlanarSizes(DumpFolder* folder)
{
    // Must come before the vectors, because they take their length from pixelCount: 320 x 200 =
    // 64000 entries instead of 76800.
    describeScreen(320, 200);
    std::vector<uint16_t> tunnel(pixelCount), ripple(pixelCount);
    // The builder is given no size and goes by the current screen, so the buffer must hold one
    // entry for each of its pixels.
    buildScreenTable(tunnel.data(), ScreenTable::tunnel);
    buildScreenTable(ripple.data(), ScreenTable::ripple);
    std::vector<uint32_t> background(pixelCount);
    // Reads the embedded picture again and scales it to the current screen, leaving
    // backgroundBuffer alone.
    rescalePaletteImage(background.data(), screenWidth, screenHeight, paletteImagePixels(backgroundImage),
                        paletteImagePalette(backgroundImage), paletteImageWidth(backgroundImage),
                        paletteImageHeight(backgroundImage));
    dumpWords16(folder, "tunnel-320x200.bin", tunnel.data(), tunnel.size());
    dumpWords16(folder, "ripple-320x200.bin", ripple.data(), ripple.size());
    dumpWords32(folder, "background-320x200.bin", background.data(), background.size());
    dumpPng(folder, "background-320x200.png", background.data(), screenWidth, screenHeight);
    // Puts the shared screen size back, so a caller finds it as it was set in main.
    describeScreen(320, 240);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    // A leading dash is refused, so a mistyped option does not end up as the name of a new folder.
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    DumpFolder folder;
    // Opened before any preparation, so an unusable folder ends the run early.
    if (!openDumpFolder(argv[1], &folder)) return 1;

    dumpRandom(&folder);
    // Has to precede prepareShowData, which builds its screen-sized data for the size set here.
    describeScreen(320, 240);
    prepareShowData();

    // sizeof gives the table's full size only while sineTable is declared as an array; for a
    // pointer it would give the pointer's size.
    dumpBytes(&folder, "sine.bin", sineTable, sizeof sineTable);
    // 64 x 64 x 64 = 262144 bytes; the scale table below has 64 x 256 = 16384.
    dumpBytes(&folder, "blend.bin", blendTable, 64 * 64 * 64);
    dumpBytes(&folder, "scale.bin", scaleTable, 64 * 256);
    // pixelCount is 320 x 240 = 76800 at this point, matching the tables that were just prepared.
    dumpWords16(&folder, "tunnel-320x240.bin", tunnelTable, pixelCount);
    dumpWords16(&folder, "ripple-320x240.bin", rippleTable, pixelCount);
    dumpPaletteImage(&folder, "A", imageA);
    dumpPaletteImage(&folder, "B", imageB);
    dumpPaletteImage(&folder, "background", backgroundImage);
    dumpPaletteImage(&folder, "font", fontImage);
    dumpSlots(&folder);
    dumpWords32(&folder, "background-320x240.bin", backgroundBuffer, pixelCount);
    dumpPng(&folder, "background-320x240.png", backgroundBuffer, screenWidth, screenHeight);
    dumpFont(&folder);
    dumpBytes(&folder, "scene-1.bin", sceneBlob1, sceneBlob1Size);
    dumpBytes(&folder, "scene-2.bin", sceneBlob2, sceneBlob2Size);
    dumpBytes(&folder, "scene-3.bin", sceneBlob3, sceneBlob3Size);
    // Kept last because it changes the screen size while it runs.
    dumpPlanarSizes(&folder);
    // A failed write does not stop the calls above; the flag it left turns into status 1 here.
    return folder.failed ? 1 : 0;
}
