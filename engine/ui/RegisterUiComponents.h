#pragma once

namespace engine {

class ComponentFactory;

// Registers RectTransform, Canvas, Image, Text, Button and ScrollRect, so content can place them
// by type name.
void registerUiComponents(ComponentFactory& factory);

}  // namespace engine
