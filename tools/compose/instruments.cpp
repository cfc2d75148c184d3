/*
 * Pairs the samples synthesised in synth with volume and panning envelopes and returns them as one
 * list. Each instrument starts in make with flat envelopes; the bass, pad, lead and ringing
 * one-shots then replace the volume envelope and set a fadeout. Pattern cells refer to instruments
 * by position, so the push order has to match InstrumentId: the kick is number 1 and sits at index
 * 0.
 */
#include "instruments.h"

#include "synth.h"

namespace {

xm::Envelope flat(uint16_t value)
{
    xm::Envelope e;
    e.points = {{0, value}, {1, value}};
    return e;
}

// Envelope through the given points, holding at `sustain` until key off.
xm::Envelope shape(std::vector<xm::EnvelopePoint> points, uint8_t sustain)
{
    // The sustain argument is an index into the points, not a tick: the bass passes 3 and so holds
    // at {30, 38}.
    xm::Envelope e;
    e.points = std::move(points);
    e.sustain = sustain;
    e.on = true;
    e.sustainOn = true;
    return e;
}

xm::Instrument make(const char* name, xm::Sample sample, uint8_t panning)
{
    xm::Instrument ins;
    ins.name = name;
    ins.sample = std::move(sample);
    // Set after the move, which would otherwise overwrite it with the sample's own panning.
    ins.sample.panning = panning;
    ins.volumeEnvelope = flat(64);
    ins.panningEnvelope = flat(32);
    return ins;
}

// Held at full level until key off, then faded out: lets one-shots ring on until a rest.
xm::Instrument ringing(xm::Instrument ins, uint16_t fadeout)
{
    ins.volumeEnvelope = shape({{0, 64}, {1, 64}}, 1);
    ins.fadeout = fadeout;
    return ins;
}

}  // namespace

std::vector<xm::Instrument> buildInstruments()
{
    std::vector<xm::Instrument> set;
    set.push_back(make("kick", synth::kick(), 128));
    set.push_back(make("snare", synth::snare(), 128));
    set.push_back(make("closed hat", synth::closedHat(), 160));
    set.push_back(make("open hat", synth::openHat(), 160));
    set.push_back(make("crash", synth::crash(), 104));

    xm::Instrument bass = make("bass", synth::bass(), 128);
    bass.volumeEnvelope = shape({{0, 0}, {1, 64}, {8, 50}, {30, 38}}, 3);
    bass.fadeout = 0x600;
    set.push_back(bass);

    xm::Instrument pad = make("pad", synth::pad(), 128);
    // At 150 BPM a tick is 1/60 s, so the pad takes 20 ticks, a third of a second, to swell to 56.
    pad.volumeEnvelope = shape({{0, 0}, {20, 56}, {44, 48}}, 2);
    pad.fadeout = 0x180;
    set.push_back(pad);

    xm::Instrument lead = make("lead", synth::lead(), 128);
    lead.volumeEnvelope = shape({{0, 0}, {2, 64}, {10, 60}, {40, 56}}, 3);
    lead.fadeout = 0x500;
    lead.vibratoType = 0;
    lead.vibratoSweep = 40;
    lead.vibratoDepth = 3;
    lead.vibratoRate = 12;
    set.push_back(lead);

    set.push_back(ringing(make("pluck", synth::pluck(), 128), 0x800));
    set.push_back(ringing(make("bell", synth::bell(), 128), 0x400));
    set.push_back(ringing(make("hit", synth::hit(), 128), 0x300));
    set.push_back(make("swell", synth::reverseSwell(), 128));
    set.push_back(ringing(make("riser", synth::noiseRiser(), 128), 0x400));
    return set;
}
