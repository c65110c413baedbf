// The process-wide launch record and its readers: a named shared-memory block or the
// argument form. Rests on LaunchRecord.h and Win32 file mapping.
#pragma once
#include <windows.h>

#include "LaunchRecord.h"

// Zero-initialised; exactly one per process.
extern LaunchRecord theLaunchRecord;

// Fills theLaunchRecord from the process's own arguments: one argument names a file-mapping
// object holding the record, thirteen or fourteen are the argument form. TRUE on success;
// on failure the record is unchanged. The seat is held as the lobby's value less one.
BOOL ReadLaunchRecord();

// ReadLaunchRecord, then the seat back to the lobby's value.
BOOL ReadLaunchRecordAsGiven();

// The reader behind ReadLaunchRecord, for any record and argument vector (argv[0] is the
// program), so that the forms can be driven without starting a process.
BOOL ReadLaunchRecordFrom(LaunchRecord& record, int argc, const char* const argv[]);

// Copies the first 496 bytes of the named file-mapping object into the record, taken as
// the lobby wrote them; FALSE (record unchanged) when the block is missing or shorter.
BOOL ReadLaunchRecordFromSharedMemory(LaunchRecord& record, const char* name);
