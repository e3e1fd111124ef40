/*
 * Assistive bridge, for a build against an installed raylib: that window
 * layer has no frame wait to join, so there is no accessibility module.
 */
#include "shell/assistive_bridge.h"

void ShareFrameWithAssistiveTechnology(const CalculatorState *) {}

void EndAssistiveTechnology() {}
