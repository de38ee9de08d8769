#include "track/layer_background.h"

LayerBackground* LayerBackground::create() { return engine::makeAutoreleased<LayerBackground>(); }

void LayerBackground::setPause(bool pause) { setPaused(pause); }
