// Members of YBasicString; compiled inside YString.cpp.
