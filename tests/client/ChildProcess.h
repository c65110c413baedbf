// Test helpers: the folder of the test program and a bounded run of a program beside it.
#pragma once
#include <string>

// The folder of the running test program, where every built program and DLL lies.
std::string TestBinFolder();

// Runs a command line (the program given by its full path first) and waits at most
// timeoutMs for it; returns its exit code, or -1 when it could not start or did not end.
int RunAndWait(const std::string& commandLine, unsigned timeoutMs = 20000);
