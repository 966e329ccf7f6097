#include "game/allies/KamikazeTurkey.h"

namespace Quorvex {

void KamikazeTurkey::Attack() {}
void KamikazeTurkey::onTriggerEnter(engine::Collider&) {}

}  // namespace Quorvex
