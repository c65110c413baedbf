// The test resource module, loaded once per test program, and the program's message-box
// handler: from start-up on, every box is recorded and answered with IDOK, never shown.
#pragma once
#include "ClassLib.h"

#include <string>
#include <vector>

HMODULE TestResourceModule();

// The texts of the boxes "shown" since the last ClearMessageBoxes.
const std::vector<std::string>& RecordedMessageBoxes();
void ClearMessageBoxes();
