#include "synth.h"

#include "deterministic_math.h"

#include <cmath>
#include <vector>

namespace synth {
namespace {

using det::sinTurns;
using Signal = std::vector<double>;

// C-4 = 261.34 Hz with one cycle in 64 points; relative note 12 plays those points at 16726 Hz.
constexpr int tonalCycle = 64;
constexpr double tonalRate = 16726.0;
constexpr int8_t tonalRelativeNote = 12;

double seconds(int i, double rate) { return (double)i / rate; }

// Scales to the given peak (fraction of full scale) and rounds to 16-bit or 8-bit points.
xm::Sample quantise(const Signal& s, double peak, bool sixteenBit)
{
    double maxAbs = 0.0;
    for (double v : s) maxAbs = std::max(maxAbs, std::fabs(v));
    double full = sixteenBit ? 32767.0 : 127.0;
    double gain = maxAbs > 0.0 ? peak * full / maxAbs : 0.0;
    xm::Sample out;
    out.sixteenBit = sixteenBit;
    out.data.reserve(s.size());
    for (double v : s) out.data.push_back((int16_t)std::floor(v * gain + 0.5));
    return out;
}

void removeMean(Signal& s)
{
    double sum = 0.0;
    for (double v : s) sum += v;
    double mean = sum / (double)s.size();
    for (double& v : s) v -= mean;
}

// Linear ramps at both ends so a one-shot neither starts nor stops with a step.
void softenEnds(Signal& s, int in, int out)
{
    int n = (int)s.size();
    for (int i = 0; i < in && i < n; ++i) s[i] *= (double)i / in;
    for (int i = 0; i < out && i < n; ++i) s[n - 1 - i] *= (double)i / out;
}

struct OnePole {
    double a = 0.0;  // coefficient of the previous output
    double y = 0.0;
    static OnePole lowpass(double cutoff, double rate)
    {
        return OnePole{det::exp(-2.0 * det::pi * cutoff / rate), 0.0};
    }
    double low(double x)
    {
        y = (1.0 - a) * x + a * y;
        return y;
    }
    double high(double x) { return x - low(x); }
};

// State-variable filter (Chamberlin): band and low outputs; resonance from damping q (0..2).
struct StateVariable {
    double f, q, low = 0.0, band = 0.0;
    StateVariable(double cutoff, double rate, double damping) : f(2.0 * sinTurns(0.5 * cutoff / rate)), q(damping) {}
    void run(double x)
    {
        low += f * band;
        double high = x - low - q * band;
        band += f * high;
    }
};

// A cluster of square waves at clashing frequencies: the metallic source of hats and cymbals.
double metalCluster(int i, double rate, const double* freqs, int count)
{
    double sum = 0.0;
    for (int k = 0; k < count; ++k) {
        double phase = (double)i * freqs[k] / rate;
        sum += (phase - std::floor(phase)) < 0.5 ? 1.0 : -1.0;
    }
    return sum / count;
}

xm::Sample atRate22050(xm::Sample s)
{
    s.relativeNote = 17;
    s.finetune = -28;
    return s;
}

xm::Sample atRate44100(xm::Sample s)
{
    s.relativeNote = 29;
    s.finetune = -28;
    return s;
}

xm::Sample tonal(xm::Sample s)
{
    s.relativeNote = tonalRelativeNote;
    return s;
}

// One loop holding whole cycles of every partial, so it repeats without a seam. Each oscillator
// runs `cycles` periods per loop; partial h of it gets amplitude amp(h) and a phase from `phases`.
template <typename Amplitude>
Signal additiveLoop(int loopLength, const std::vector<int>& oscillators, int harmonics, Amplitude amp,
                    det::Noise* phases)
{
    Signal s(loopLength, 0.0);
    for (int cycles : oscillators) {
        for (int h = 1; h <= harmonics; ++h) {
            long long step = (long long)h * cycles;
            if (2 * step >= loopLength) break;
            double a = amp(h);
            double phase = phases ? 0.5 * (phases->next() + 1.0) : 0.0;
            for (int i = 0; i < loopLength; ++i) {
                long long turnsNum = (step * i) % loopLength;
                s[i] += a * sinTurns((double)turnsNum / loopLength + phase);
            }
        }
    }
    return s;
}

xm::Sample looped(xm::Sample s)
{
    s.loopStart = 0;
    s.loopLength = (uint32_t)s.data.size();
    return s;
}

}  // namespace

xm::Sample kick()
{
    const double rate = 22050.0;
    int n = (int)(0.5 * rate);
    Signal s(n);
    det::Noise noise{0x1234567u};
    OnePole clickFilter = OnePole::lowpass(3000.0, rate);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = seconds(i, rate);
        double freq = 66.0 + 110.0 * det::exp(-t / 0.03) + 500.0 * det::exp(-t / 0.003);
        phase += freq / rate;
        double body = det::tanh(1.8 * sinTurns(phase)) * det::exp(-t / 0.4);
        double click = clickFilter.low(noise.next()) * det::exp(-t / 0.003);
        s[i] = body + 0.8 * click;
    }
    softenEnds(s, 8, 400);
    return atRate22050(quantise(s, 0.95, true));
}

xm::Sample snare()
{
    const double rate = 22050.0;
    int n = (int)(0.32 * rate);
    Signal s(n);
    det::Noise noise{0xBADC0DEu};
    OnePole highpass = OnePole::lowpass(1200.0, rate);
    OnePole smooth = OnePole::lowpass(9000.0, rate);
    double p1 = 0.0, p2 = 0.0;
    for (int i = 0; i < n; ++i) {
        double t = seconds(i, rate);
        p1 += (180.0 + 70.0 * det::exp(-t / 0.015)) / rate;
        p2 += (330.0 + 60.0 * det::exp(-t / 0.015)) / rate;
        double body = 0.75 * sinTurns(p1) * det::exp(-t / 0.05) + 0.3 * sinTurns(p2) * det::exp(-t / 0.03);
        double rattle = smooth.low(highpass.high(noise.next())) * det::exp(-t / 0.1);
        s[i] = body + 1.3 * rattle;
    }
    softenEnds(s, 4, 300);
    return atRate22050(quantise(s, 0.95, true));
}

namespace {

const double hatFreqs[6] = {526.0, 800.0, 842.0, 948.0, 1174.0, 1690.0};

Signal hat(double length, double decay, uint32_t seed)
{
    const double rate = 44100.0;
    int n = (int)(length * rate);
    Signal s(n);
    det::Noise noise{seed};
    StateVariable band1(7500.0, rate, 1.2);
    OnePole highpass = OnePole::lowpass(6000.0, rate);
    for (int i = 0; i < n; ++i) {
        double t = seconds(i, rate);
        double metal = metalCluster(i, rate, hatFreqs, 6);
        band1.run(0.6 * metal + 0.5 * noise.next());
        double x = highpass.high(band1.band + 0.3 * noise.next());
        s[i] = x * det::exp(-t / decay);
    }
    softenEnds(s, 2, 200);
    return s;
}

}  // namespace

xm::Sample closedHat() { return atRate44100(quantise(hat(0.08, 0.016, 0x51A7u), 0.9, false)); }

xm::Sample openHat() { return atRate44100(quantise(hat(0.45, 0.13, 0x0BE7u), 0.9, true)); }

xm::Sample crash()
{
    const double rate = 44100.0;
    int n = (int)(1.6 * rate);
    static const double freqs[10] = {527.0, 641.0, 728.0, 848.0, 957.0, 1090.0, 1221.0, 1369.0, 1549.0, 1722.0};
    Signal s(n);
    det::Noise noise{0xC4A5Bu};
    StateVariable band(5200.0, rate, 1.5);
    OnePole highpass = OnePole::lowpass(3000.0, rate);
    for (int i = 0; i < n; ++i) {
        double t = seconds(i, rate);
        double metal = metalCluster(i, rate, freqs, 10);
        band.run(0.5 * metal + 0.7 * noise.next());
        double x = highpass.high(0.7 * band.band + 0.45 * noise.next());
        double env = 0.75 * det::exp(-t / 0.55) + 0.25 * det::exp(-t / 0.06);
        s[i] = x * env;
    }
    softenEnds(s, 3, 2000);
    return atRate44100(quantise(s, 0.9, true));
}

xm::Sample reverseSwell()
{
    const double rate = 22050.0;
    int n = (int)(1.6 * rate);
    Signal s(n);
    det::Noise noise{0x5EE11u};
    OnePole tone{0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        double t = seconds(i, rate) / 1.6;
        // the band opens as the swell grows, like a cymbal played backwards
        tone.a = det::exp(-2.0 * det::pi * (600.0 + 9000.0 * t * t) / rate);
        double x = tone.low(noise.next());
        s[i] = x * t * t * t * (1.0 + 2.0 * t);
    }
    softenEnds(s, 0, 120);
    return atRate22050(quantise(s, 0.9, true));
}

xm::Sample noiseRiser()
{
    const double rate = 22050.0;
    int n = (int)(0.5 * rate);
    Signal white(n);
    det::Noise noise{0x415E5u};
    for (double& v : white) v = noise.next();
    // Two passes of the filter over the loop: the second pass starts from the state the end of the
    // loop leaves, so the looped output has no seam.
    StateVariable band(1500.0, rate, 0.5);
    Signal s(n);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            band.run(white[i]);
            s[i] = band.band;
        }
    removeMean(s);
    return looped(atRate22050(quantise(s, 0.9, false)));
}

xm::Sample bass()
{
    // Eight cycles of 256 points in one loop of 2048 (C-4 plays a cycle at 66904 Hz, so relative
    // note 36): long enough that no player's loop handling shortens it; a round, dark tone whose
    // weight sits in the fundamental and its octave, which carries the line on small speakers.
    const int cycles = 8, cycle = 256;
    Signal s = additiveLoop(
        cycles * cycle, {cycles}, 40,
        [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.55 : 0.75 / h / (1.0 + (h / 5.0) * (h / 5.0)); }, nullptr);
    removeMean(s);
    xm::Sample out = looped(quantise(s, 0.9, true));
    out.relativeNote = 36;
    return out;
}

xm::Sample pad()
{
    // 256 cycles of C-4 in the loop; the others drift 6.8 and 20 cents either side.
    const int cycles = 256;
    det::Noise phases{0xFADEu};
    Signal s = additiveLoop(
        cycles * tonalCycle, {cycles - 3, cycles - 1, cycles, cycles + 1, cycles + 3}, 22,
        [](int h) { return 1.0 / h / (1.0 + (h / 4.0) * (h / 4.0)); }, &phases);
    removeMean(s);
    return looped(tonal(quantise(s, 0.9, true)));
}

// A narrow pulse with a presence lift around its fourth to seventh partials (2-6 kHz over the
// theme's range): a voice that cuts through the pads rather than sitting among them.
xm::Sample lead()
{
    const int cycles = 256;
    const double duty = 0.18;
    det::Noise phases{0x1EADu};
    Signal s = additiveLoop(
        cycles * tonalCycle, {cycles, cycles + 1}, 28,
        [duty](int h) {
            double pulse = 2.0 / (h * det::pi) * sinTurns(0.5 * h * duty);
            double presence = 1.0 + 1.2 * det::exp(-((h - 5.0) / 2.5) * ((h - 5.0) / 2.5));
            return std::fabs(pulse) * presence / (1.0 + (h / 16.0) * (h / 16.0));
        },
        &phases);
    removeMean(s);
    return looped(tonal(quantise(s, 0.9, true)));
}

xm::Sample pluck()
{
    int n = (int)(0.9 * tonalRate);
    Signal s(n, 0.0);
    for (int h = 1; h <= 28; ++h) {
        double decay = 3.0 + 0.45 * h * std::sqrt((double)h);
        for (int i = 0; i < n; ++i) {
            double t = seconds(i, tonalRate);
            s[i] += sinTurns((double)h * i / tonalCycle) / h * det::exp(-t * decay);
        }
    }
    softenEnds(s, 12, 600);
    return tonal(quantise(s, 0.9, true));
}

xm::Sample bell()
{
    int n = (int)(2.4 * tonalRate);
    Signal s(n);
    for (int i = 0; i < n; ++i) {
        double t = seconds(i, tonalRate);
        double phase = (double)i / tonalCycle;
        double body = sinTurns(phase + (0.2 + 1.4 * det::exp(-t / 0.5)) * sinTurns(phase) / (2.0 * det::pi));
        double glass = sinTurns(phase + 1.2 * det::exp(-t / 0.25) * sinTurns(3.5 * phase) / (2.0 * det::pi));
        s[i] = (0.75 * body * det::exp(-t / 1.1) + 0.35 * glass * det::exp(-t / 0.35));
    }
    softenEnds(s, 30, 1500);
    return tonal(quantise(s, 0.9, true));
}

xm::Sample hit()
{
    int n = (int)(1.2 * tonalRate);
    Signal s(n, 0.0);
    const double semitones[6] = {-12.0, 0.0, 0.1, 7.0, 12.0, 19.0};
    for (double semis : semitones) {
        double freq = det::pow2(semis / 12.0) / tonalCycle;  // cycles per point
        for (int h = 1; (double)h * freq < 0.45 && h <= 30; ++h) {
            double decayPerHarmonic = 0.35 * h;
            for (int i = 0; i < n; ++i) {
                double t = seconds(i, tonalRate);
                s[i] += sinTurns((double)h * freq * i) / h * det::exp(-t * (1.0 / 0.3 + decayPerHarmonic));
            }
        }
    }
    det::Noise noise{0x417u};
    OnePole soft = OnePole::lowpass(4000.0, tonalRate);
    for (int i = 0; i < n; ++i) s[i] += 1.5 * soft.low(noise.next()) * det::exp(-seconds(i, tonalRate) / 0.04);
    softenEnds(s, 16, 800);
    return tonal(quantise(s, 0.9, true));
}

}  // namespace synth
