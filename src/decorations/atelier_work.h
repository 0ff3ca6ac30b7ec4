#pragma once
// The workshop at work: its two figures play a state ("craft", "make_recipe") and, for a craft, its
// sparkles run; the camera's skip and the end of the sequence put everything back to "Idle".
#include <string>

void PlayAtelierAnimation(const std::string& animationName);
void StopAtelierWork();
