// Zuriz.exe: the one application object; the class library's entry runs it.
#include "Zuriz.h"

CZurizApp theApp;
