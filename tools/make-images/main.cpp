// make-images OUTPUT.cpp [--preview DIR] [--report]
// Draws the embedded pictures and writes them as a C++ source. The same bytes on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "background.h"
#include "font_sheet.h"
#include "png_preview.h"
#include "quantise.h"
#include "source_writer.h"
#include "surfaces.h"
#include "type_face.h"

namespace {

const char* usage = "usage: make-images OUTPUT.cpp [--preview DIR] [--report]\n"
                    "  writes imageA, imageB, backgroundImage and fontImage as PaletteImage byte arrays;\n"
                    "  --preview DIR also writes PNG pictures of them into DIR, --report prints the font fit\n";

bool quantiseOrSay(const ColourImage& draft, int entries, const char* name, PalettePicture* picture)
{
    if (!quantiseToPalette(draft, entries, picture)) {
        std::fprintf(stderr, "make-images: %s has fewer than %d distinct colours\n", name, entries);
        return false;
    }
    if (paletteEntriesInUse(*picture) != entries) {
        std::fprintf(stderr, "make-images: %s uses %d palette entries, not %d\n", name, paletteEntriesInUse(*picture),
                     entries);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* output = nullptr;
    const char* previewDir = nullptr;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc)
            previewDir = argv[++i];
        else if (std::strcmp(argv[i], "--report") == 0)
            report = true;
        else if (argv[i][0] != '-' && !output)
            output = argv[i];
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (!output) {
        std::fputs(usage, stderr);
        return 2;
    }

    PalettePicture imageA, imageB, background, font;
    if (!quantiseOrSay(drawWarmSurface(), 255, "imageA", &imageA)) return 1;
    if (!quantiseOrSay(drawStreakedSurface(), 255, "imageB", &imageB)) return 1;

    TypeFace titleFace, letterFace;
    if (!openTypeFace(GLIMMORA_FONT_DIR "/DejaVuSerif-Bold.ttf", &titleFace)) return 1;
    if (!openTypeFace(GLIMMORA_FONT_DIR "/DejaVuSansCondensed-Bold.ttf", &letterFace)) return 1;
    ColourImage backgroundDraft;
    if (!drawBackground(&titleFace, &backgroundDraft)) {
        std::fprintf(stderr, "make-images: the title face lacks a letter\n");
        return 1;
    }
    if (!quantiseOrSay(backgroundDraft, 256, "backgroundImage", &background)) return 1;
    if (!drawFontSheet(&letterFace, &font, report ? stdout : nullptr)) {
        std::fprintf(stderr, "make-images: the letter face lacks a letter\n");
        return 1;
    }
    if (!fontSheetScansAsTable(font)) {
        std::fprintf(stderr, "make-images: the font sheet's inked columns differ from the letter table\n");
        return 1;
    }
    closeTypeFace(&titleFace);
    closeTypeFace(&letterFace);

    const std::vector<EmbeddedArray> arrays = {
        {"imageA", "imageA: 64 x 64, amber stone plates, tiles seamlessly", encodePaletteImage(imageA)},
        {"imageB", "imageB: 64 x 64, dark blue-violet streaks, tiles seamlessly", encodePaletteImage(imageB)},
        {"backgroundImage", "backgroundImage: 320 x 240, ink drawing with the title on paper",
         encodePaletteImage(background)},
        {"fontImage", "fontImage: 598 x 50, the letters a to z in eight grey levels", encodePaletteImage(font)},
    };
    if (!writeEmbeddedSource(output, arrays)) return 1;

    if (report)
        std::printf("palette entries in use: imageA %d, imageB %d, background %d\n", paletteEntriesInUse(imageA),
                    paletteEntriesInUse(imageB), paletteEntriesInUse(background));
    if (previewDir) {
        const std::string dir = previewDir;
        bool ok = writePalettePng((dir + "/image-A.png").c_str(), imageA, 1, 1, 4);
        ok = writePalettePng((dir + "/image-A-tiled.png").c_str(), imageA, 3, 3, 2) && ok;
        ok = writePalettePng((dir + "/image-B.png").c_str(), imageB, 1, 1, 4) && ok;
        ok = writePalettePng((dir + "/image-B-tiled.png").c_str(), imageB, 3, 3, 2) && ok;
        ok = writePalettePng((dir + "/background.png").c_str(), background, 1, 1, 2) && ok;
        ok = writePalettePng((dir + "/font.png").c_str(), font, 1, 1, 2) && ok;
        if (!ok) return 1;
    }
    return 0;
}
