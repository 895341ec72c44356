#pragma once
// Our own declarations of the VST 3 interfaces that the adapter and the test
// host use, in three parts: the base and factory, the processing side, and
// the controller side. Editor views are declared with the editor.

#include "hosts/vst3/YVST3Base.h"
#include "hosts/vst3/YVST3Controller.h"
#include "hosts/vst3/YVST3Processor.h"
