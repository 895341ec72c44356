#include "net/YSocketStream.h"

#include "core/YException.h"
#include "core/YFormat.h"

YSocketStream::~YSocketStream() = default;

void YSocketStream::Connect(uint16_t port) {
  if (port != 0) RemoteAddress.SetPort(port);
  port = RemoteAddress.GetPort();
  const PlatformConnectResult result =
      PlatformSocketConnect(GetSocket(), RemoteAddress.GetAddress(), port, GetTimeout());
  if (result == PlatformConnectResult::TimedOut) RaiseTimeout();
  if (result != PlatformConnectResult::Connected) {
    // The code is what the failed call answered, as the message has always
    // shown it.
    constexpr int32_t SocketError = -1;
    ThrowException(YFormat::FromLiteral("Could not connect to a TCP server (host {0}, port {1}, code {2}).")
                       << FormatIPv4Address(RemoteAddress.GetAddress()) << port << SocketError,
                   YException::Network);
  }
}

void YSocketStream::ConnectTo(const YString& host, uint16_t port) {
  uint32_t address = 0;
  if (ParseIPv4Address(host, address)) {
    RemoteAddress.SetAddress(address);
  } else {
    RemoteAddress.Resolve(host);
  }
  Connect(port);
}
