// Writes a module in the 1.04 layout: header, order table, packed patterns, then each instrument
// followed by its sample header and delta-coded sample data.
#include "xm_module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/byte_writer.h"

namespace xm {
namespace {

// Builds the file image front to back in one ByteWriter, with no field patched afterwards.
// encodeModule checks the header values and orders, writes the header, then hands each pattern and
// each instrument to its own writer. Sizes must therefore be known before the data they describe,
// which is why a pattern is packed into a separate buffer first. A broken rule ends the process
// with status 1, so the caller never receives a partial image.
void fail(const char* what)
{
    std::fprintf(stderr, "compose: cannot encode module: %s\n", what);
    std::exit(1);
}

// The top bit of a cell's first byte tells the two forms apart, so a note must stay below 128.
// Cells carry no position, which makes their order, row by row, part of the format.
void writePatternCells(ByteWriter& b, const Pattern& p)
{
    for (const Cell& c : p.cells) {
        // All four leading fields present: the plain 5-byte form is no longer than a packed one.
        if (c.note && c.instrument && c.volume && c.effect) {
            b.u8(c.note);
            b.u8(c.instrument);
            b.u8(c.volume);
            b.u8(c.effect);
            b.u8(c.param);
            continue;
        }
        // A zero field counts as absent. Note 49 with instrument 3 becomes 0x83, 49, 3, and an
        // empty cell is the single byte 0x80. A parameter with effect 0 has its own bit and is
        // kept.
        unsigned mask = 0x80 | (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) | (c.effect ? 8 : 0) |
                        (c.param ? 16 : 0);
        b.u8(mask);
        // The fields must follow in the order of their mask bits, lowest first, because the reader
        // has nothing else to identify them by.
        if (c.note) b.u8(c.note);
        if (c.instrument) b.u8(c.instrument);
        if (c.volume) b.u8(c.volume);
        if (c.effect) b.u8(c.effect);
        if (c.param) b.u8(c.param);
    }
}

void writePattern(ByteWriter& b, const Pattern& p, int channels)
{
    if ((int)p.cells.size() != p.rows * channels || p.rows < 1 || p.rows > 256) fail("pattern size");
    bool empty = std::all_of(p.cells.begin(), p.cells.end(), [](const Cell& c) { return c == Cell{}; });
    ByteWriter data;
    // An empty pattern of 64 rows is stored with a data size of 0. With any other row count the
    // cells are written out, one 0x80 byte each.
    if (!empty || p.rows != 64) writePatternCells(data, p);
    if (data.bytes.size() > 0xFFFF) fail("packed pattern larger than 65535 bytes");
    // The pattern header's own length: 4 + 1 + 2 + 2 bytes.
    b.u32(9);
    b.u8(0);
    b.u16(p.rows);
    b.u16((unsigned)data.bytes.size());
    b.append(data);
}

// Takes 48 bytes whatever the number of points; one zero u32 fills an unused tick and value pair.
void writeEnvelopePoints(ByteWriter& b, const Envelope& e)
{
    for (size_t i = 0; i < 12; ++i) {
        if (i < e.points.size()) {
            b.u16(e.points[i].tick);
            b.u16(e.points[i].value);
        } else {
            b.u32(0);
        }
    }
}

unsigned envelopeFlags(const Envelope& e) { return (e.on ? 1 : 0) | (e.sustainOn ? 2 : 0) | (e.loopOn ? 4 : 0); }

// Runs for envelopes that are switched off too, so every instrument needs at least two points in
// both. Equal ticks are refused as well as falling ones.
void checkEnvelope(const Envelope& e)
{
    size_t n = e.points.size();
    if (n < 2 || n > 12 || e.sustain >= n || e.loopStart >= n || e.loopEnd >= n || e.loopStart > e.loopEnd)
        fail("envelope points or indices");
    for (size_t i = 1; i < n; ++i)
        if (e.points[i].tick <= e.points[i - 1].tick) fail("envelope ticks must rise");
}

void writeInstrument(ByteWriter& b, const Instrument& ins)
{
    const Sample& s = ins.sample;
    checkEnvelope(ins.volumeEnvelope);
    checkEnvelope(ins.panningEnvelope);
    // A loop may end exactly at the last point: 512 points allow start 0 with length 512.
    if (s.loopLength && s.loopStart + s.loopLength > s.data.size()) fail("sample loop past the end");

    size_t start = b.bytes.size();
    b.u32(263);
    b.text(ins.name, 22, ' ');
    b.u8(0);
    b.u16(1);
    // The size of the sample header written below: three u32, six single bytes and a 22-byte name.
    b.u32(40);
    b.zeros(96);  // every note plays sample 0
    writeEnvelopePoints(b, ins.volumeEnvelope);
    writeEnvelopePoints(b, ins.panningEnvelope);
    b.u8((unsigned)ins.volumeEnvelope.points.size());
    b.u8((unsigned)ins.panningEnvelope.points.size());
    b.u8(ins.volumeEnvelope.sustain);
    b.u8(ins.volumeEnvelope.loopStart);
    b.u8(ins.volumeEnvelope.loopEnd);
    b.u8(ins.panningEnvelope.sustain);
    b.u8(ins.panningEnvelope.loopStart);
    b.u8(ins.panningEnvelope.loopEnd);
    b.u8(envelopeFlags(ins.volumeEnvelope));
    b.u8(envelopeFlags(ins.panningEnvelope));
    b.u8(ins.vibratoType);
    b.u8(ins.vibratoSweep);
    b.u8(ins.vibratoDepth);
    b.u8(ins.vibratoRate);
    b.u16(ins.fadeout);
    b.zeros(22);  // MIDI fields, mute, reserved
    // Guards the fixed size announced at the start; a field added or dropped above is caught here.
    if (b.bytes.size() - start != 263) fail("instrument header size");

    // Sample lengths and loops are held in points but stored in bytes, so a 16-bit loop of 512
    // points is written as 1024.
    unsigned width = s.sixteenBit ? 2 : 1;
    // The low bits give the loop kind and 0x10 marks 16-bit data, so a 16-bit ping-pong loop is
    // 0x12.
    unsigned type = (s.loopLength ? (s.pingPong ? 2 : 1) : 0) | (s.sixteenBit ? 0x10 : 0);
    b.u32((uint32_t)s.data.size() * width);
    b.u32(s.loopLength ? s.loopStart * width : 0);
    b.u32(s.loopLength * width);
    b.u8(s.volume);
    b.u8((uint8_t)s.finetune);
    b.u8(type);
    b.u8(s.panning);
    b.u8((uint8_t)s.relativeNote);
    b.u8(0);
    b.text(ins.name, 22, ' ');

    // Each value is stored as its difference from the one before, starting from 0, and may wrap.
    // From 30000 to -30000 the stored word is 5536, and adding it modulo 65536 gives -30000 again.
    int previous = 0;
    for (int16_t v : s.data) {
        if (s.sixteenBit)
            b.u16((uint16_t)(v - previous));
        else
            b.u8((uint8_t)(v - previous));
        previous = v;
    }
}

}  // namespace

std::vector<uint8_t> encodeModule(const Module& m)
{
    if (m.orders.empty() || m.orders.size() > 256 || m.patterns.empty() || m.patterns.size() > 256 ||
        m.instruments.size() > 128 || m.channels < 2 || m.channels > 32 || m.channels % 2 || m.speed < 1 ||
        m.speed > 31 || m.bpm < 32 || m.bpm > 255 || m.restart >= (int)m.orders.size())
        fail("header field out of range");
    for (uint8_t o : m.orders)
        if (o >= m.patterns.size()) fail("order names a pattern that is not stored");

    ByteWriter b;
    b.text("Extended Module: ", 17, ' ');
    b.text(m.name, 20, ' ');
    b.u8(0x1A);
    b.text(m.trackerName, 20, ' ');
    b.u16(0x0104);
    // Counted from this field: 4 bytes, eight u16 fields and the 256-byte order table make 276.
    b.u32(276);
    b.u16((unsigned)m.orders.size());
    b.u16((unsigned)m.restart);
    b.u16((unsigned)m.channels);
    b.u16((unsigned)m.patterns.size());
    b.u16((unsigned)m.instruments.size());
    b.u16(1);  // linear frequency table
    b.u16((unsigned)m.speed);
    b.u16((unsigned)m.bpm);
    for (size_t i = 0; i < 256; ++i) b.u8(i < m.orders.size() ? m.orders[i] : 0);

    for (const Pattern& p : m.patterns) writePattern(b, p, m.channels);
    for (const Instrument& ins : m.instruments) writeInstrument(b, ins);
    return b.bytes;
}

}  // namespace xm
