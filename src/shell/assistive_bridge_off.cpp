/*
 * Assistive bridge, for a build without the accessibility module: built with
 * CALC_ACCESSIBILITY=OFF, or against an installed raylib, whose window layer
 * has no frame wait for the module's buses to join.
 */
#include "shell/assistive_bridge.h"

void ShareFrameWithAssistiveTechnology(const CalculatorState *) {}

void EndAssistiveTechnology() {}
