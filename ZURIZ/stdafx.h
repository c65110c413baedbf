// The game's common header: the Win32 headers, the portable types and the helpers and name
// tables that every source file of the game shares.
#pragma once
#include <windows.h>

#include "GameImages.h"
#include "GameLog.h"
#include "NameTables.h"
#include "SkinValues.h"
#include "KOBaseTypes.h"
