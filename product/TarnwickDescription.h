#pragma once
// The product's embedded plug-in description: zlib-compressed YBX built at
// build time from TarnwickDescription.xml beside this header.

#include <cstdint>

// The bytes live in the library's read-only data for the life of the process.
void GetEmbeddedDescription(const unsigned char*& data, int64_t& size);
