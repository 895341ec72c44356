#pragma once
// Starting other programs: posix_spawnp with an argument vector (a PATH
// search for the program, never a shell). The started process gets a fresh
// session, the default signal dispositions, no blocked signals and none of
// the process's descriptors above standard error.

#include <cstdint>
#include <string>
#include <vector>

// Starts arguments[0] (searched along PATH) with the whole vector as its
// arguments, in workingFolder when it is not empty (the process's own current
// folder does not change). With wait, blocks until the program ends and gives
// its exit code in exitCode (128 + the signal number when a signal ended it);
// without wait, exitCode is 0 and the finished process is collected later.
// False when the program could not be started, with the reason in errno.
bool PlatformStartProcess(const std::vector<std::string>& arguments, const std::string& workingFolder, bool wait,
                          int32_t& exitCode);
