#include "net/YNetworkStream.h"

#include "core/YException.h"
#include "core/YFormat.h"

namespace {

[[noreturn]] void RaiseNetwork(const char* message) {
  ThrowException(YString::FromCString(message), YException::Network);
}

// One system call moves at most this many bytes (the calls take 32-bit counts).
int32_t CallPiece(int64_t left) { return left < INT32_MAX ? int32_t(left) : INT32_MAX; }

}  // namespace

YNetworkStream::~YNetworkStream() { CloseSocket(); }

void YNetworkStream::CloseSocket() {
  PlatformSocketClose(Socket);
  Socket = PlatformNoSocket;
}

void YNetworkStream::CreateSocket() {
  CloseSocket();
  Protocol = PlatformTcpProtocol();
  Socket = PlatformSocketCreate(Protocol);
  if (Socket == PlatformNoSocket) RaiseNetwork("Could not create TCP socket.");
  LocalAddress.SetLocalHostName();
}

void YNetworkStream::CheckSocket() const {
  if (Socket == PlatformNoSocket) RaiseNetwork("The network socket stream has not been initialized.");
}

void YNetworkStream::RaiseTimeout() const {
  ThrowException(YFormat::FromLiteral("The network peer did not answer within {0} ms.") << Timeout,
                 YException::Network);
}

void YNetworkStream::Write(const void* data, int64_t count) {
  if (Socket == PlatformNoSocket) RaiseNetwork("Could not write to socket stream.");
  if (count <= 0) return;
  const auto* next = static_cast<const unsigned char*>(data);
  int64_t sent = 0;
  while (sent < count) {
    const int64_t result = PlatformSocketSend(Socket, next + sent, CallPiece(count - sent), Timeout);
    if (result > 0) {
      sent += result;
      continue;
    }
    if (result == PlatformSocketTimedOut) RaiseTimeout();
    if (result == PlatformSocketWouldBlock) break;
    // The connection is gone.
    if (sent == 0) RaiseNetwork("All data were not sent before target disconnected.");
    break;
  }
  if (sent < count) RaiseNetwork("Not all data have been sent.");
}

int64_t YNetworkStream::Read(void* buffer, int64_t count) {
  CheckSocket();
  auto* next = static_cast<unsigned char*>(buffer);
  int64_t received = 0;
  while (received < count) {
    const int64_t result = PlatformSocketReceive(Socket, next + received, CallPiece(count - received), Timeout);
    if (result > 0) {
      received += result;
      continue;
    }
    if (result == PlatformSocketTimedOut) RaiseTimeout();
    if (result == PlatformSocketWouldBlock) return received;
    // The peer has closed, or the connection failed.
    return received > 0 ? received : -1;
  }
  return received;
}
