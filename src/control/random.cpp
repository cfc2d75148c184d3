// The additive lagged generator every jitter of the show draws from.
#include "control/random.h"

namespace {
constexpr uint32_t initialRandomState[8] = {0x00000009, 0x000BFF91, 0x0095E5B8, 0x00C24F17,
                                            0x1829ABF9, 0x9AD7B3F8, 0xD9AC431B, 0x49BEF123};
}  // namespace

uint32_t randomState[8] = {0x00000009, 0x000BFF91, 0x0095E5B8, 0x00C24F17,
                           0x1829ABF9, 0x9AD7B3F8, 0xD9AC431B, 0x49BEF123};

uint32_t nextRandom()
{
    uint32_t* s = randomState;
    const uint32_t old4 = s[4], old5 = s[5], old6 = s[6], old7 = s[7];
    s[0] += old4;
    s[1] += old5;
    s[4] = old4 + old5;
    s[5] = old5 - old6;
    s[2] += old6;
    s[3] += old7;
    s[6] = old6 + old7;
    s[7] = old7 - s[4];  // the new s4
    return (s[0] + s[1] - s[2] + s[3]) & 0x7FFF;
}

void resetRandom()
{
    for (int i = 0; i < 8; ++i) randomState[i] = initialRandomState[i];
}
