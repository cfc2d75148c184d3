// The additive lagged generator every jitter of the show draws from.
#include "control/random.h"

#include "control/show_state.h"

uint32_t nextRandom()
{
    uint32_t* s = showState.random;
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
    for (int i = 0; i < 8; ++i) showState.random[i] = initialRandomState[i];
}
