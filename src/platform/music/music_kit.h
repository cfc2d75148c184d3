// The music kit, as the show calls it. Every operation returns an error code of the kit's table
// (0 success).
#pragma once
#include <cstdint>

#include "platform/music/kit_types.h"

int kitConfigDefaults();
int kitDetectDevice();
int kitMeasureRefresh(int32_t* period);
int kitInit();
int kitLoadModule(const char* fileName, int loadSamples, void* sampleCallback, void** module);
int kitSyncTimer(int32_t period, KitCallback perRefresh, KitCallback second, KitCallback third);
int kitPlayModule(void* module, int extraChannels, void** play);
int kitGetInfo(void* play, KitPlayInfo** info);
// Playback from song position 0 again, as kitPlayModule began it (the tick source keeps running).
int kitRestartModule(void* play);
int kitStopModule(void* module);
int kitFreeModule(void* module);
int kitClose();
