#pragma once
// The framework's embedded resource container: a resource library built at
// build time whose one resource, "ystyle", is the built-in style file
// (product/style/TarnwickStyle.xml and its art, built by tools/stylebuild).

#include <cstdint>

// The bytes live in the library's read-only data for the life of the process.
void GetEmbeddedResources(const unsigned char*& data, int64_t& size);
// Hands the container to the framework state (with the description list of
// the editors' help texts, YLibraryState::SetDescriptionList). Runs at load time (a static
// initialiser of this product), before any module object exists.
void RegisterEmbeddedResources();
