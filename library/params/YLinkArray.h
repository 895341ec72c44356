#pragma once
// YLinkArray: the ordered list of parameter links that a modulation source
// owns. The order is the order of the "Parameter" elements in the settings
// and is significant: link 1 lends its ranges to the links that use the
// first link's range, and expressions name links by position.

#include "core/YPointerArray.h"
#include "params/YParameterLink.h"

class YLinkArray : public YPointerArray<YParameterLink> {
 public:
  // Deletes every link and frees the array.
  void Clear() { DeleteAll(); }
};
