/*
 * Fills a LayerInfo with fixed preset values: cut mode, speeds, accelerations, laser energies, and
 * hole and spacing settings. Fields not set here keep LayerInfo's own initial values.
 */
#include "cnc/base/layer_info.h"

LayerInfo PresetLayerInfo() {
  LayerInfo r;
  r.WORKSPEED = 200.0;
  r.WORKACC = 2000.0;
  r.dHoleTime = 1.0;
  r.mode = kLayerModeCut;
  r.modeFlag1 = 1;
  r.modeFlag2 = 1;
  r.LASERENERGY = 7.0;
  r.LASERENERGY1 = 7.0;
  r.MINLASERENERGY = 6.0;
  r.MINLASERENERGY1 = 6.0;
  r.output = 1;
  r.output2 = 1;
  r.STEP = 1.0;
  r.BMPVEL = 200.0;
  r.BMPACC = 2000.0;
  r.LASERBMPENERGY = 6.0;
  r.LASERBMPENERGY1 = 6.0;
  r.dSpacLen = 5.0;
  r.dHolelen = 1.0;
  r.HOLETIME = 200;
  r.HOLEDIA = 0.5;
  r.tail[0] = 2000.0;
  r.tail[1] = 2000.0;
  r.tail[2] = 100.0;
  r.tail[3] = 100.0;
  return r;
}
