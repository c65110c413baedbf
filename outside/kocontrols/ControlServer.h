// The in-process server side shared by the stand-in control DLLs: class factories,
// DllGetClassObject, DllCanUnloadNow and self-registration under HKEY_CLASSES_ROOT (Wine 8
// finds no class under the user's classes), over the DLL's own table of classes.
#pragma once
#include "KOControlObject.h"

struct ControlClass {
    const CLSID* id;  // NULL ends the table
    const char* name;
    KOControlObject* (*create)();
};

// Defined by each DLL: its classes, ended by an entry with a null id.
extern const ControlClass g_controlClasses[];
