// The test resource module, loaded once per test program, and the program's message-box
// handler: from start-up on, every box is recorded and answered with IDOK, never shown.
#pragma once
#include "ClassLib.h"

#include <functional>
#include <string>
#include <vector>

HMODULE TestResourceModule();

// The texts of the boxes "shown" since the last ClearMessageBoxes.
const std::vector<std::string>& RecordedMessageBoxes();
void ClearMessageBoxes();

// Runs the thread's messages through the layer's pre-translation and dispatch until done()
// or until ms have passed; the result is done().
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000);
