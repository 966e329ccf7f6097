#include "game/world/Map.h"
