// The bytes of a built message frame, to compare with the hand-written wire samples.
#pragma once
#include "MsgFrame.h"
#include "WireSamples.h"

inline Bytes FrameBytes(const MsgFrame& frame) { return Bytes(frame.Data(), frame.Data() + frame.Size()); }
