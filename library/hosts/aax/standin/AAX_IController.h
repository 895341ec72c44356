#pragma once
// The host controller of one plug-in instance: the session's sample rate, the
// stem formats of the instance's component, the latency the plug-in reports,
// the packets posted to the algorithm's data-in ports, and the instance's
// transport and automation.

#include <cstdint>

#include "hosts/aax/standin/AAXTypes.h"

class AAX_ITransport;
class AAX_IAutomationDelegate;

class AAX_IController {
 public:
  virtual ~AAX_IController() = default;
  virtual AAX_Result GetSampleRate(float* sampleRate) const = 0;
  virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* format) const = 0;
  virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
  // Copies `size` bytes into the data-in port `port` of the instance's
  // algorithm context, where the algorithm reads them from the next block on.
  virtual AAX_Result PostPacket(AAX_CFieldIndex port, const void* data, uint32_t size) = 0;
  // Null when the host offers none.
  virtual AAX_ITransport* GetTransport() = 0;
  virtual AAX_IAutomationDelegate* GetAutomationDelegate() = 0;
};
