/*
 * Hands the factory the six UI component types; a further type needs its own include and
 * registerType line here to be registered along with them.
 */
#include "engine/ui/RegisterUiComponents.h"

#include "engine/core/ComponentFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

void registerUiComponents(ComponentFactory& factory) {
  factory.registerType<RectTransform>();
  factory.registerType<Canvas>();
  factory.registerType<Image>();
  factory.registerType<Text>();
  factory.registerType<Button>();
  factory.registerType<ScrollRect>();
}

}  // namespace engine
