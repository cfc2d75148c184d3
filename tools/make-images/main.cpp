// make-images OUTPUT.cpp [--preview DIR] [--report] [--masters MASTERS.cpp] [--overlay-font FONT.cpp]
// Draws the embedded pictures and writes them as a C++ source. The same bytes on every run.
// --masters also draws the background picture and the font sheet on a grid 12 times finer, for
// the show at S x 320 x 240, and the background drawn wider (16:9) on that grid, for the wider
// show, and writes them run-length encoded into a second source.
// --overlay-font writes the viewer's overlay font (not part of the show) into a source of its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "background.h"
#include "font_sheet.h"
#include "png_preview.h"
#include "quantise.h"
#include "overlay_font.h"
#include "source_writer.h"
#include "surfaces.h"
#include "type_face.h"

#include <cmath>

namespace {

const char* usage = "usage: make-images OUTPUT.cpp [--preview DIR] [--report] [--masters MASTERS.cpp]\n"
                    "                   [--overlay-font FONT.cpp]\n"
                    "  writes imageA, imageB, backgroundImage and fontImage as PaletteImage byte arrays;\n"
                    "  --preview DIR also writes PNG pictures of them into DIR, --report prints the font fit\n"
                    "  --masters MASTERS.cpp writes backgroundMaster and fontMaster (12 times finer,\n"
                    "  run-length encoded)\n";

// The factor that is passed as grid to the drawing and scan calls. It gives 12 x 320 = 3840 by 12
// x 240 = 2880 for the background and 12 x 598 = 7176 by 600 for the font sheet. The sizes quoted
// in the descriptions in main are plain text and must be changed along with it.
constexpr int masterGrid = 12;
// The wider background's master: 16:9 at 2880 lines; the pictures of 16:10 are its middle.
constexpr int wideMasterWidth = 5120;

// Each colour of the finer draft takes the entry of the picture's own palette nearest to it
// (in 6-bit steps), so the master and the picture share their 256 colours.
PalettePicture mapToPalette(const ColourImage& draft, const PalettePicture& picture)
{
    // The search below runs over all 256 entries, so the picture has to use a full palette.
    // Entries left at 0 would count as black and could be picked for dark colours. The background
    // qualifies because it is quantised to 256 entries.
    PalettePicture out;
    out.width = draft.width;
    out.height = draft.height;
    std::memcpy(out.palette, picture.palette, sizeof out.palette);
    // One slot for each 6-bit colour, 262144 in all, with -1 for a colour not met yet. The palette
    // is searched once per distinct colour instead of once per pixel, which matters with 3840 x
    // 2880 = 11059200 pixels.
    std::vector<int> nearest(64 * 64 * 64, -1);
    out.pixels.resize(draft.texels.size());
    auto six = [](double value) {
        // Rounds to the nearest of 64 steps: 0.5 gives 31.5 + 0.5 = 32. The clamp keeps values
        // outside 0..1 from indexing beyond the table.
        const double scaled = std::floor(value * 63.0 + 0.5);
        return scaled < 0.0 ? 0 : scaled > 63.0 ? 63 : static_cast<int>(scaled);
    };
    for (size_t i = 0; i < draft.texels.size(); ++i) {
        const Colour& c = draft.texels[i];
        const int r = six(c.red), g = six(c.green), b = six(c.blue);
        // A reference, so that the result of the search is stored for later pixels of the same
        // colour. The three 6-bit fields do not overlap, and the largest index is 262143.
        int& entry = nearest[(r << 12) | (g << 6) | b];
        if (entry < 0) {
            int best = 0, bestDistance = 1 << 30;
            for (int e = 0; e < 256; ++e) {
                const int dr = r - picture.palette[3 * e], dg = g - picture.palette[3 * e + 1],
                          db = b - picture.palette[3 * e + 2];
                const int distance = dr * dr + dg * dg + db * db;
                // Strictly less, so on a tie the lower index wins, which keeps the result the same
                // on every run.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = e;
                }
            }
            entry = best;
        }
        out.pixels[i] = static_cast<uint8_t>(entry);
    }
    return out;
}

// Runs of equal bytes as (count 1..255, byte) pairs: the show expands them without a library,
// in the native program and the web page alike.
std::vector<uint8_t> runLengthEncoded(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out;
    // There is no step in the loop header because i jumps to the end of each run. The first
    // comparison at j = i holds, so a count is at least 1. A run of 600 equal bytes becomes the
    // counts 255, 255 and 90; empty input gives empty output.
    for (size_t i = 0; i < bytes.size();) {
        size_t j = i;
        while (j < bytes.size() && bytes[j] == bytes[i] && j - i < 255) ++j;
        out.push_back(static_cast<uint8_t>(j - i));
        out.push_back(bytes[i]);
        i = j;
    }
    return out;
}

// Accepts a draft only if the quantiser succeeds and the pixels then use exactly the requested
// number of entries. The message names the picture, so callers only have to return 1.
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
    const char* mastersOutput = nullptr;
    const char* overlayFontOutput = nullptr;
    bool report = false;
    // An option that takes a value matches only if another argument follows. A trailing --preview
    // therefore falls through to the usage text, as does a second output name. If an option is
    // repeated, the last value counts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc)
            previewDir = argv[++i];
        else if (std::strcmp(argv[i], "--masters") == 0 && i + 1 < argc)
            mastersOutput = argv[++i];
        else if (std::strcmp(argv[i], "--overlay-font") == 0 && i + 1 < argc)
            overlayFontOutput = argv[++i];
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

    // The pictures, and the masters if asked for, are drawn and checked before the first source is
    // written, so a failure up to there leaves existing output files untouched.
    PalettePicture imageA, imageB, background, font;
    // With 255 entries the last of the 256 palette slots stays 0; the background below fills all
    // of them.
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
    // The show spaces its text by the letter table, so a sheet whose inked columns differ from it
    // must not be written out.
    if (!fontSheetScansAsTable(font)) {
        std::fprintf(stderr, "make-images: the font sheet's inked columns differ from the letter table\n");
        return 1;
    }
    PalettePicture backgroundMaster, backgroundWideMaster, fontMaster;
    if (mastersOutput) {
        {
            // The inner block frees the draft before the wider one is drawn. With three doubles
            // per texel it takes about 265 MB, and the wide one about 354 MB.
            ColourImage fineDraft;
            if (!drawBackground(&titleFace, &fineDraft, masterGrid)) return 1;
            backgroundMaster = mapToPalette(fineDraft, background);
        }
        {
            ColourImage wideDraft;
            if (!drawBackground(&titleFace, &wideDraft, masterGrid, wideMasterWidth)) return 1;
            backgroundWideMaster = mapToPalette(wideDraft, background);
        }
        if (!drawFontSheet(&letterFace, &fontMaster, nullptr, masterGrid)) return 1;
        if (!fontSheetScansAsTable(fontMaster, masterGrid)) {
            std::fprintf(stderr, "make-images: the fine font sheet's inked columns differ from the letter table\n");
            return 1;
        }
    }
    // Both faces have to stay open until here, because the masters are drawn from them again.
    closeTypeFace(&titleFace);
    closeTypeFace(&letterFace);
    if (overlayFontOutput) {
        TypeFace overlayFace;
        std::vector<uint8_t> overlay;
        if (!openTypeFace(GLIMMORA_FONT_DIR "/DejaVuSans.ttf", &overlayFace)) return 1;
        // The result is kept so that the face is closed before a failure returns.
        const bool drawn = drawOverlayFont(&overlayFace, &overlay);
        closeTypeFace(&overlayFace);
        if (!drawn) {
            std::fprintf(stderr, "make-images: the overlay face lacks a character\n");
            return 1;
        }
        const std::vector<EmbeddedArray> font = {
            {"overlayFont",
             "overlayFont: the viewer's overlay font, DejaVu Sans, ASCII 32-126 for overlay pixels 1 to 6, runs of bytes",
             runLengthEncoded(overlay)},
        };
        // The length of run-length data depends on its content, so the sizes are written too. The
        // plain pictures below go without: their length follows from the width and height in their
        // header.
        if (!writeEmbeddedSource(overlayFontOutput, font, true)) return 1;
    }

    const std::vector<EmbeddedArray> arrays = {
        {"imageA", "imageA: 64 x 64, amber stone plates, tiles seamlessly", encodePaletteImage(imageA)},
        {"imageB", "imageB: 64 x 64, dark blue-violet streaks, tiles seamlessly", encodePaletteImage(imageB)},
        {"backgroundImage", "backgroundImage: 320 x 240, ink drawing with the title on paper",
         encodePaletteImage(background)},
        {"fontImage", "fontImage: 598 x 50, the letters a to z in eight grey levels", encodePaletteImage(font)},
    };
    if (!writeEmbeddedSource(output, arrays)) return 1;
    if (mastersOutput) {
        // The whole record is encoded, header and palette included, so expanding the runs gives
        // back the same layout as the plain pictures.
        const std::vector<EmbeddedArray> masters = {
            {"backgroundMaster",
             "backgroundMaster: 3840 x 2880 (12 x 320 x 240), runs of bytes, the background on a finer grid",
             runLengthEncoded(encodePaletteImage(backgroundMaster))},
            {"backgroundWideMaster",
             "backgroundWideMaster: 5120 x 2880 (16:9), runs of bytes, the background drawn wider on the finer grid",
             runLengthEncoded(encodePaletteImage(backgroundWideMaster))},
            {"fontMaster", "fontMaster: 7176 x 600 (12 x 598 x 50), runs of bytes, the font sheet on a finer grid",
             runLengthEncoded(encodePaletteImage(fontMaster))},
        };
        if (!writeEmbeddedSource(mastersOutput, masters, true)) return 1;
    }

    if (report)
        std::printf("palette entries in use: imageA %d, imageB %d, background %d\n", paletteEntriesInUse(imageA),
                    paletteEntriesInUse(imageB), paletteEntriesInUse(background));
    // Previews come last, so if one fails the exit code is 1 although the sources are already
    // written.
    if (previewDir) {
        const std::string dir = previewDir;
        bool ok = writePalettePng((dir + "/image-A.png").c_str(), imageA, 1, 1, 4);
        // The write stands before && ok, so each later picture is still attempted after a failure.
        // Three by three tiles at zoom 2 make 384 x 384 pixels and show the joins between tiles.
        ok = writePalettePng((dir + "/image-A-tiled.png").c_str(), imageA, 3, 3, 2) && ok;
        ok = writePalettePng((dir + "/image-B.png").c_str(), imageB, 1, 1, 4) && ok;
        ok = writePalettePng((dir + "/image-B-tiled.png").c_str(), imageB, 3, 3, 2) && ok;
        ok = writePalettePng((dir + "/background.png").c_str(), background, 1, 1, 2) && ok;
        ok = writePalettePng((dir + "/font.png").c_str(), font, 1, 1, 2) && ok;
        if (!ok) return 1;
    }
    return 0;
}
