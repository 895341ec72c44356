#pragma once
// Our own declarations of the VST 3 interfaces that the adapter and the test
// host use, in four parts: the base and factory, the processing side, the
// controller side, and the editor view with the host's run loop and context
// menu.

#include "hosts/vst3/YVST3Base.h"
#include "hosts/vst3/YVST3Controller.h"
#include "hosts/vst3/YVST3Processor.h"
#include "hosts/vst3/YVST3View.h"
