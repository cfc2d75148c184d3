// Median-cut quantiser.
#include "quantise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Rgb6 = std::array<int, 3>;

// Reduces a draft to a palette by median cut on colours rounded to 6 bits. Pixel numbers sit in
// one order array, and the boxes are adjoining stretches of it, so a split sorts and cuts a single
// stretch. Once there are enough boxes, their mean colours are sorted by brightness, and each
// pixel gets the index of its own box. The picture is written only after the splitting has
// succeeded.
int toSixBits(double value)
{
    const double scaled = std::floor(value * 63.0 + 0.5);
    return scaled < 0.0 ? 0 : scaled > 63.0 ? 63 : static_cast<int>(scaled);
}

// A half-open stretch begin..end of the order array; the other two fields are valid after
// measureBox.
struct Box {
    int begin;
    int end;
    int widestChannel;
    int range;
};

void measureBox(Box* box, const std::vector<int>& order, const std::vector<Rgb6>& colours)
{
    int low[3] = {63, 63, 63};
    int high[3] = {0, 0, 0};
    for (int i = box->begin; i < box->end; ++i) {
        const Rgb6& c = colours[order[i]];
        for (int ch = 0; ch < 3; ++ch) {
            low[ch] = std::min(low[ch], c[ch]);
            high[ch] = std::max(high[ch], c[ch]);
        }
    }
    box->widestChannel = 0;
    // Starting below zero lets channel 0 win even in a single-colour box, whose range then becomes
    // 0; ties go to the lower channel.
    box->range = -1;
    for (int ch = 0; ch < 3; ++ch) {
        if (high[ch] - low[ch] > box->range) {
            box->range = high[ch] - low[ch];
            box->widestChannel = ch;
        }
    }
}

}  // namespace

bool quantiseToPalette(const ColourImage& draft, int entries, PalettePicture* picture)
{
    const int count = draft.width * draft.height;
    std::vector<Rgb6> colours(count);
    for (int i = 0; i < count; ++i) {
        const Colour& c = draft.texels[i];
        colours[i] = {toSixBits(c.red), toSixBits(c.green), toSixBits(c.blue)};
    }
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;

    std::vector<Box> boxes;
    boxes.push_back({0, count, 0, 0});
    measureBox(&boxes[0], order, colours);
    while (static_cast<int>(boxes.size()) < entries) {
        // Split the box whose widest channel spans the most, weighted by its pixel count.
        int chosen = -1;
        long best = 0;
        for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
            const long score = static_cast<long>(boxes[b].range) * (boxes[b].end - boxes[b].begin);
            // A box of range 0 holds one colour and cannot be cut. On equal scores the earlier box
            // wins, which keeps the result repeatable.
            if (boxes[b].range > 0 && score > best) {
                best = score;
                chosen = b;
            }
        }
        if (chosen < 0) return false;
        Box box = boxes[chosen];
        const int ch = box.widestChannel;
        std::sort(order.begin() + box.begin, order.begin() + box.end, [&](int a, int b) {
            // std::sort is not stable, so the pixel number settles ties and fixes the order.
            // Sorting within this stretch leaves the other boxes intact.
            if (colours[a][ch] != colours[b][ch]) return colours[a][ch] < colours[b][ch];
            return a < b;
        });
        // Cut at the median, moved to the nearest place where the channel value changes.
        const int middle = (box.begin + box.end) / 2;
        int cut = -1;
        // The box has a range above 0 and is sorted, so a change exists and the search ends. For
        // values 5, 5, 5, 9 the middle is 2, and distance 1 finds the cut at 3. Both halves are
        // non-empty, and equal values stay together.
        for (int distance = 0; cut < 0; ++distance) {
            const int up = middle + distance;
            const int down = middle - distance;
            if (up > box.begin && up < box.end && colours[order[up - 1]][ch] != colours[order[up]][ch])
                cut = up;
            else if (down > box.begin && down < box.end && colours[order[down - 1]][ch] != colours[order[down]][ch])
                cut = down;
        }
        Box lower{box.begin, cut, 0, 0};
        Box upper{cut, box.end, 0, 0};
        measureBox(&lower, order, colours);
        measureBox(&upper, order, colours);
        boxes[chosen] = lower;
        boxes.push_back(upper);
    }

    struct Entry {
        Rgb6 colour;
        int box;
        int brightness;
    };
    std::vector<Entry> palette;
    for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
        long sum[3] = {0, 0, 0};
        const int n = boxes[b].end - boxes[b].begin;
        for (int i = boxes[b].begin; i < boxes[b].end; ++i)
            for (int ch = 0; ch < 3; ++ch) sum[ch] += colours[order[i]][ch];
        Rgb6 mean;
        // Adding n / 2 rounds to nearest: a sum of 11 over 2 pixels gives 6.
        for (int ch = 0; ch < 3; ++ch) mean[ch] = static_cast<int>((sum[ch] + n / 2) / n);
        palette.push_back({mean, b, 299 * mean[0] + 587 * mean[1] + 114 * mean[2]});
    }
    // Two boxes may average to the same colour; they stay separate entries, and the box number
    // settles their order.
    std::sort(palette.begin(), palette.end(), [](const Entry& a, const Entry& b) {
        if (a.brightness != b.brightness) return a.brightness < b.brightness;
        if (a.colour != b.colour) return a.colour < b.colour;
        return a.box < b.box;
    });

    picture->width = draft.width;
    picture->height = draft.height;
    std::fill(picture->palette, picture->palette + 768, 0);
    picture->pixels.assign(count, 0);
    for (int index = 0; index < static_cast<int>(palette.size()); ++index) {
        for (int ch = 0; ch < 3; ++ch)
            picture->palette[index * 3 + ch] = static_cast<uint8_t>(palette[index].colour[ch]);
        const Box& box = boxes[palette[index].box];
        // The order array leads back to the pixel's place in the draft.
        for (int i = box.begin; i < box.end; ++i) picture->pixels[order[i]] = static_cast<uint8_t>(index);
    }
    return true;
}
