#pragma once
// YNetworkAddress: one IPv4 endpoint of a TCP connection, and the name
// resolution that fills it. A dotted-decimal text is used as an address
// directly (ParseIPv4Address); any other text is looked up (Resolve).
//
// Errors are YExceptions with an empty context and code 512 (network).

#include <cstdint>

#include "core/YString.h"

// The dotted-decimal text of an address in network byte order, first octet
// first: "192.168.1.20".
YString FormatIPv4Address(uint32_t address);
// True when the text is a dotted IPv4 address. The out value is the system's
// reading of the text in both cases (all bits set when it is none), so
// "255.255.255.255" counts as a name.
bool ParseIPv4Address(const YString& text, uint32_t& address);

class YNetworkAddress {
 public:
  // All zero with an empty name.
  YNetworkAddress() = default;

  // The local computer's host name; "Could not resolve host network name."
  // when the system cannot tell. Valid flag, address and port stay.
  void SetLocalHostName();
  // Looks the name up: the first IPv4 address and the official name.
  // "Could not resolve network name \"{0}\"." when there is none.
  void Resolve(const YString& name);
  // Stores a known address and takes the host name from a reverse look-up;
  // when that finds nothing the name is empty, which is no error.
  void SetAddress(uint32_t address);

  bool IsValid() const { return Valid != 0; }
  const YString& GetHostName() const { return HostName; }
  uint32_t GetAddress() const { return Address; }
  uint16_t GetPort() const { return Port; }
  void SetPort(uint16_t port) { Port = port; }

 private:
  int32_t Valid = 0;
  YString HostName;
  uint32_t Address = 0;  // network byte order
  uint16_t Port = 0;     // host byte order
};
