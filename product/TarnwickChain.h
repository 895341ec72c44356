#pragma once
// The product's embedded module chain: zlib-compressed YBX built at build
// time from TarnwickChain.xml beside this header.

#include <cstdint>

// The bytes live in the library's read-only data for the life of the process.
void GetEmbeddedChain(const unsigned char*& data, int64_t& size);
