// Where the show finds the masters of the finer grids (see ImageMasters).
#include "data/embedded_data.h"

#ifdef GLIMMORA_MASTERS_FETCHED
ImageMasters imageMasters = {nullptr, 0, nullptr, 0, nullptr, 0};
#else
ImageMasters imageMasters = {backgroundMaster, backgroundMasterSize, fontMaster,
                             fontMasterSize,   backgroundWideMaster, backgroundWideMasterSize};
#endif
