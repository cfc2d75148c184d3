// The masters of the finer grids as one file (image-masters.bin beside the web page): eight bytes
// of magic, the background's, the font's and the wider background's sizes (32 bits each,
// little-endian), then the background's runs, the font's and the wider background's.
// tools/pack-masters writes it from the embedded masters; the web build reads it in their place,
// since a 320 x 240 page never needs them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "data/embedded_data.h"

constexpr char imageMastersFileName[] = "image-masters.bin";
constexpr size_t imageMastersHeaderBytes = 20;

// The file's size for these masters.
size_t imageMastersFileSize(const ImageMasters& masters);
// The file into out (imageMastersFileSize bytes).
void writeImageMastersFile(const ImageMasters& masters, uint8_t* out);
// The masters in the file's bytes (pointing into them), or false when the bytes are not such a
// file: another magic, or sizes that do not add up to the file's.
bool parseImageMastersFile(const uint8_t* bytes, size_t size, ImageMasters* masters);
