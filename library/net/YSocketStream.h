#pragma once
// YSocketStream: a YNetworkStream that connects to a remote endpoint.
//
//   YSocketStream stream;
//   stream.CreateSocket();
//   uint32_t address = 0;
//   if (ParseIPv4Address(host, address))
//     stream.GetRemoteAddress().SetAddress(address);
//   else
//     stream.GetRemoteAddress().Resolve(host);
//   stream.Connect(port);
//   ... Write, Read, ReadLine, CopyTo ...
//
// (ConnectTo does the address and connect steps in one call.)

#include <cstdint>

#include "net/YNetworkStream.h"

class YSocketStream : public YNetworkStream {
 public:
  YSocketStream() = default;
  ~YSocketStream() override;

  // Connects the socket to the remote address. A port of 0 means the port
  // stored in the remote address; any other port is stored there first. The
  // address is used as it stands, also when it was never set. On failure
  // "Could not connect to a TCP server (host {0}, port {1}, code {2})." with
  // the dotted address, the port and -1; the socket stays open, unconnected.
  void Connect(uint16_t port);
  // Fills the remote address from a dotted address or a name, then Connect.
  void ConnectTo(const YString& host, uint16_t port);

  YNetworkAddress& GetRemoteAddress() { return RemoteAddress; }
  const YNetworkAddress& GetRemoteAddress() const { return RemoteAddress; }

 private:
  YNetworkAddress RemoteAddress;
};
