// The reference side of the native decoder tests and the benchmark: libmpg123's float
// decoding of a whole stream, and running the host's sox and lame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Samples of all frames, interleaved, as floats of full scale 1.0; empty on failure.
std::vector<float> ReferenceDecode(const std::vector<uint8_t>& stream, long rate, int channels);

// Runs a shell command; true when it exited with 0.
bool RunCommand(const std::string& command);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// A fresh folder under the system's temporary folder.
std::string MakeTempFolder();
