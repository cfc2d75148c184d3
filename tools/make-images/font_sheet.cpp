// Font sheet: each letter's outline is scaled horizontally to its column range, with its
// vertical strokes thickened or thinned so that all letters share one stem weight, and placed on
// one baseline; coverage is reduced to the sheet's eight grey levels.
#include "font_sheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include FT_OUTLINE_H

const GlyphColumns letterColumns[26] = {
    {7, 27},    {30, 50},   {53, 73},   {76, 96},   {98, 118},  {121, 137}, {139, 159}, {162, 182}, {185, 193},
    {196, 209}, {210, 233}, {234, 243}, {246, 277}, {280, 300}, {303, 323}, {325, 345}, {348, 368}, {371, 391},
    {394, 413}, {416, 433}, {436, 456}, {458, 480}, {482, 517}, {519, 541}, {543, 566}, {568, 589},
};

namespace {

constexpr int greyLevels[8] = {0, 6, 16, 24, 33, 47, 55, 63};
// Baseline at this pixel edge from the top; flat lower-case tops sit xHeight pixels above it.
constexpr int baselineRow = 39;
constexpr double xHeight = 27.0;
// Width of every vertical stem after fitting, in pixels.
constexpr double stemWidth = 7.0;
// A single-stem letter wider than a stem keeps the stem and lets its edge columns fade; they
// must keep some ink, so the fade stops short of a whole pixel.
constexpr double widestFade = 0.9;

int nearestGreyLevel(int coverage)
{
    const double value = coverage * 63.0 / 255.0;
    int best = 0;
    for (int level = 1; level < 8; ++level)
        if (std::fabs(greyLevels[level] - value) < std::fabs(greyLevels[best] - value)) best = level;
    return best;
}

double widthOf(const FT_BBox& box) { return (box.xMax - box.xMin) / 64.0; }

void scaleOutlineX(FT_Outline* outline, double factor)
{
    FT_Matrix matrix{static_cast<FT_Fixed>(std::floor(factor * 65536.0 + 0.5)), 0, 0, 0x10000};
    FT_Outline_Transform(outline, &matrix);
}

}  // namespace

bool drawFontSheet(TypeFace* typeFace, PalettePicture* sheet, std::FILE* report, int grid)
{
    const int fontSheetWidth = ::fontSheetWidth * grid;
    const int fontSheetHeight = ::fontSheetHeight * grid;
    const int baselineRow = ::baselineRow * grid;
    const double xHeight = ::xHeight * grid;
    const double stemWidth = ::stemWidth * grid;
    const double widestFade = ::widestFade * grid;
    // One size for all letters: the flat top of "x" lands exactly xHeight above the baseline.
    const long probeSize = 48 * 64 * grid;
    if (!loadGlyphOutline(typeFace, 'x', probeSize)) return false;
    const double probeXHeight = outlineBounds(&typeFace->face->glyph->outline).yMax / 64.0;
    const long size = static_cast<long>(std::floor(probeSize * xHeight / probeXHeight + 0.5));
    if (!loadGlyphOutline(typeFace, 'l', size)) return false;
    const double naturalStem = widthOf(outlineBounds(&typeFace->face->glyph->outline));
    if (report) std::fprintf(report, "size %.3f px per em, natural stem %.2f px\n", size / 64.0, naturalStem);

    sheet->width = fontSheetWidth;
    sheet->height = fontSheetHeight;
    std::fill(sheet->palette, sheet->palette + 768, 0);
    for (int level = 0; level < 8; ++level)
        for (int ch = 0; ch < 3; ++ch) sheet->palette[level * 3 + ch] = static_cast<uint8_t>(greyLevels[level]);
    sheet->pixels.assign(fontSheetWidth * fontSheetHeight, 0);

    for (int letter = 0; letter < 26; ++letter) {
        const GlyphColumns columns{letterColumns[letter].start * grid, letterColumns[letter].end * grid};
        const int target = columns.end - columns.start;
        if (!loadGlyphOutline(typeFace, static_cast<uint32_t>('a' + letter), size)) return false;
        FT_Outline* outline = &typeFace->face->glyph->outline;
        const double natural = widthOf(outlineBounds(outline));

        // Outer width = scale x natural + emboldening, stem = scale x naturalStem + emboldening:
        // solve both for the target width and the common stem. Single-stem letters only scale.
        double scale = target / natural;
        double embolden = 0.0;
        double fade = 0.0;
        if (natural - naturalStem > 3.0 * grid) {
            scale = (target - stemWidth) / (natural - naturalStem);
            embolden = stemWidth - scale * naturalStem;
        } else {
            fade = std::min(widestFade, std::max(0.0, (target - stemWidth) / 2.0));
        }
        scaleOutlineX(outline, scale);
        if (embolden != 0.0) FT_Outline_EmboldenXY(outline, static_cast<FT_Pos>(std::floor(embolden * 64.0 + 0.5)), 0);
        // A last small correction makes the ink exactly as wide as the column range.
        scaleOutlineX(outline, (target - 2.0 * fade) / widthOf(outlineBounds(outline)));
        const FT_BBox placed = outlineBounds(outline);
        FT_Outline_Translate(outline,
                             static_cast<FT_Pos>(std::floor((columns.start + fade) * 64.0 + 0.5)) - placed.xMin,
                             (fontSheetHeight - baselineRow) * 64);

        const CoverageMap coverage = renderOutline(*typeFace, outline, fontSheetWidth, fontSheetHeight);
        int clipped = 0;
        int mended = 0;
        for (int x = 0; x < fontSheetWidth; ++x) {
            const bool inside = x >= columns.start && x < columns.end;
            int brightest = -1;
            bool inked = false;
            for (int y = 0; y < fontSheetHeight; ++y) {
                const int value = coverage.values[y * fontSheetWidth + x];
                if (value == 0) continue;
                if (!inside) {
                    clipped = std::max(clipped, value);
                    continue;
                }
                const int level = nearestGreyLevel(value);
                uint8_t& pixel = sheet->pixels[y * fontSheetWidth + x];
                pixel = static_cast<uint8_t>(std::max<int>(pixel, level));
                inked = inked || level > 0;
                if (brightest < 0 || value > coverage.values[brightest * fontSheetWidth + x]) brightest = y;
            }
            // A column of the range whose faint ink rounds to black would split the letter.
            if (inside && !inked) {
                ++mended;
                if (brightest < 0) brightest = fontSheetHeight / 2;
                sheet->pixels[brightest * fontSheetWidth + x] = 1;
            }
        }
        if (report)
            std::fprintf(report,
                         "%c columns %3d..%3d width %2d: natural %5.2f scale %.3f embolden %+.2f"
                         " fade %.2f rows %.2f..%.2f clipped %d mended %d\n",
                         'a' + letter, columns.start, columns.end, target, natural, scale, embolden, fade,
                         baselineRow - placed.yMax / 64.0, baselineRow - placed.yMin / 64.0, clipped, mended);
    }
    return true;
}

bool fontSheetScansAsTable(const PalettePicture& sheet, int grid)
{
    auto columnInked = [&](int x) {
        for (int y = 0; y < sheet.height; ++y)
            if (sheet.palette[sheet.pixels[y * sheet.width + x] * 3 + 2] != 0) return true;
        return false;
    };
    std::vector<GlyphColumns> runs;
    int x = 0;
    while (x < sheet.width) {
        GlyphColumns run{0, 0};
        while (x < sheet.width && !columnInked(x)) ++x;
        run.start = x;
        while (x < sheet.width && columnInked(x)) ++x;
        run.end = x;
        runs.push_back(run);
    }
    if (runs.size() != 27) return false;
    for (int letter = 0; letter < 26; ++letter)
        if (runs[letter].start != letterColumns[letter].start * grid ||
            runs[letter].end != letterColumns[letter].end * grid)
            return false;
    // Row 0 stays black: ink occupies rows 1 to 49 only.
    for (int column = 0; column < sheet.width; ++column)
        if (sheet.pixels[column] != 0) return false;
    return runs[26].start == sheet.width && runs[26].end == sheet.width;
}
