// The stand-in for VGA: the BIOS mode set, the ports, the 64 KiB window.
#pragma once
#include <cstdint>

void vgaSetBiosMode(uint8_t mode);  // 0x13 for the planar form, 0x03 back to text
void vgaOut(uint16_t port, uint8_t value);
uint8_t vgaIn(uint16_t port);
uint8_t* vgaWindow();  // the window at 0xA0000; writes land in the planes
                       // that the sequencer map mask selects
