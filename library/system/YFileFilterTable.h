#pragma once
// The process's static file-type filters: one row each (a label and its
// ";"-separated extensions), read by the folder and file icons in this order
// and never changed. The rows are constant data, ready before any dynamic
// initialisation, so no static constructor order concerns them; the filter
// lists that use them split and sort the extensions when they build a row.

#include <cstdint>

struct YFileFilterRow {
  const char* Label;
  const char* Extensions;  // ";"-separated, in the order given
};

enum YStaticFileFilter : int32_t {
  AudioFileFilter = 0,
  ImageFileFilter = 1,
  TextFileFilter = 2,
  StaticFileFilterCount = 3,
};

extern const YFileFilterRow StaticFileFilters[StaticFileFilterCount];
