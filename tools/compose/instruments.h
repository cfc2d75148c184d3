// The instrument set of the piece: each synthesised sound with its envelopes and default panning.
#pragma once

#include "xm_module.h"

#include <vector>

// Instrument numbers as the pattern cells name them (1-based).
enum InstrumentId : int {
    insKick = 1,
    insSnare,
    insClosedHat,
    insOpenHat,
    insCrash,
    insBass,
    insPad,
    insLead,
    insPluck,
    insBell,
    insHit,
    insSwell,
    insRiser,
    instrumentCount = insRiser,
};

std::vector<xm::Instrument> buildInstruments();
