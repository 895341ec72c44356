#include "core/YEventKinds.h"

template class YEvent<YBareEventArgs>;
template class YEvent<YEventArgs>;
template class YEvent<YValueEventArgs>;
template class YEvent<YPairEventArgs>;
template class YEvent<YTextEventArgs>;
