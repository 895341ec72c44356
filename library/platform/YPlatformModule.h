#pragma once
// Where the framework's own code lives: the file of the loaded library (the
// plug-in's shared object) or, when the framework is linked into a program,
// the program's file. Paths are UTF-8.

#include <string>

// The file of the loaded object that holds the code or data at address:
// a shared library's path as the dynamic loader opened it, or the running
// program's file for an address inside the program itself. False when the
// address lies in no loaded object.
bool PlatformGetModulePath(const void* address, std::string& path);

// The file of the object that holds the framework itself (the library, or the
// program the framework is linked into).
bool PlatformGetLibraryPath(std::string& path);

// The running program's file (/proc/self/exe).
bool PlatformGetExecutablePath(std::string& path);
