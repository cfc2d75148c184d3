// The synthesised sounds of the piece. Each returns a sample ready for an instrument: data scaled to
// its peak, loop points, and relative note and finetune so that the note C-4 plays it as intended.
//
// Tonal sounds are tuned in one system: one cycle of C-4 spans 64 sample points at 16726 Hz
// (8363 x 2), so every melodic instrument agrees with every other to the cent.
#pragma once

#include "xm_module.h"

namespace synth {

xm::Sample kick();
xm::Sample snare();
xm::Sample closedHat();
xm::Sample openHat();
xm::Sample crash();
xm::Sample reverseSwell();  // rises for exactly 16 rows (1.6 s) at C-4
xm::Sample noiseRiser();    // looped band of noise, 8-bit, meant to be pitched up

xm::Sample bass();   // looped (eight cycles), a dark saw over a strong fundamental
xm::Sample pad();    // looped, five detuned soft saws
xm::Sample lead();   // looped, two detuned pulse waves
xm::Sample pluck();  // one-shot, brightness decays faster than the body
xm::Sample bell();   // one-shot, two-operator FM
xm::Sample hit();    // one-shot power chord (root, fifth, octaves) with a noise burst

}  // namespace synth
