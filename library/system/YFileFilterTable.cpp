#include "system/YFileFilterTable.h"

constinit const YFileFilterRow StaticFileFilters[StaticFileFilterCount] = {
    {"Audio files", "wav;rf64;yaf;aif;aiff;mp3;flac"},
    {"Image files", "png;jpg;jpeg;tga;yimg"},
    {"Text files", "txt;rtf;doc;pdf"},
};
