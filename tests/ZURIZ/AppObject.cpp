// The one application object of the test program, as Zuriz.exe has its own.
#include "Zuriz.h"

CZurizApp theApp;
