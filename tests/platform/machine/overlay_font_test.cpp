// The overlay's font as the window draws it: letters with descenders reach below the baseline and
// the others do not, at every size the window uses, so "flight" and "position" read as words.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/window_overlay.h"

namespace {
// Draws text on a black picture with the window's own function and tells which rows below the
// baseline hold ink in the columns of one letter of it.
struct Drawn {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    explicit Drawn(int width, int height)
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~Drawn()
    {
        if (renderer != nullptr) {
            overlayRendererGone(renderer);
            SDL_DestroyRenderer(renderer);
        }
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    int brightness(int x, int y) const
    {
        const uint32_t pixel = static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
        return static_cast<int>((pixel >> 16 & 255) + (pixel >> 8 & 255) + (pixel & 255));
    }
    // Ink (a bright pixel) between columns [left, right) and rows [top, bottom).
    bool inked(int left, int right, int top, int bottom) const
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (brightness(x, y) > 3 * 120) return true;
        return false;
    }
};

TEST(OverlayFont, DescendersReachBelowTheBaselineAtEverySize)
{
    for (int pixel = 1; pixel <= 8; ++pixel) {
        SCOPED_TRACE("overlay pixel " + std::to_string(pixel));
        Drawn drawn(1200, 200);
        ASSERT_NE(drawn.renderer, nullptr) << SDL_GetError();
        const int x = 10, y = 10;
        drawOverlayLine(drawn.renderer, "flight pry", x, y, pixel);
        SDL_RenderPresent(drawn.renderer);
        const int baseline = y + overlayLineBaseline(pixel);
        const int bottom = y + overlayLineHeight(pixel);
        ASSERT_GT(bottom, baseline + 1);
        // Each letter's columns: where the text up to it ends and where the text through it ends
        // (the band's width less its two margins is the text's).
        const int margin = overlayLineWidth("", pixel) / 2;
        auto textEnd = [&](const char* text) { return x + overlayLineWidth(text, pixel) - margin; };
        struct Letter {
            const char* before;
            const char* through;
            bool descends;
        };
        const Letter letters[] = {
            {"", "f", false},           {"fli", "flig", true},    {"flig", "fligh", false},
            {"flight ", "flight p", true}, {"flight p", "flight pr", false}, {"flight pr", "flight pry", true},
        };
        for (const Letter& letter : letters) {
            const int left = textEnd(letter.before), right = textEnd(letter.through);
            SCOPED_TRACE(std::string("the letter after \"") + letter.before + "\"");
            ASSERT_LT(left, right);
            EXPECT_TRUE(drawn.inked(left, right, y, baseline)) << "no ink above the baseline";
            EXPECT_EQ(drawn.inked(left, right, baseline + 1, bottom), letter.descends);
        }
    }
}
}  // namespace
