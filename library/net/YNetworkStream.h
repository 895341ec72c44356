#pragma once
// YNetworkStream: a TCP connection as a YStream. What is written goes to the
// peer, what is read comes from it, so every generic stream service (text
// and line output, zero runs, line input, forward Seek, CopyTo) works over a
// network connection. YSocketStream (YSocketStream.h) adds the peer's address
// and the connect step.
//
// The stream buffers nothing: each Write hands its bytes to the system at
// once, and each Read asks for the whole remaining count, so it waits until
// that count has arrived or the peer has closed. Services that need a
// position or a size raise "Service ... is not implemented." (code 1); IsOpen
// answers true, also without a socket.
//
// Time-outs are off by default. SetTimeout bounds every wait for the peer
// (connect, each send and each receive); a wait that runs out raises
// "The network peer did not answer within {0} ms." (code 512).
//
// Errors are YExceptions with an empty context and code 512 (network).
// One thread uses a stream at a time.

#include <cstdint>

#include "net/YNetworkAddress.h"
#include "platform/YPlatformSocket.h"
#include "system/YStream.h"

class YNetworkStream : public YStream {
 public:
  // No socket, no protocol, an empty local address.
  YNetworkStream() = default;
  // Closes the socket (no shutdown first).
  ~YNetworkStream() override;

  // A new TCP socket; a socket the stream still holds is closed first.
  // "Could not create TCP socket." when the system refuses one. The local
  // address then takes the local host name; when that fails the new socket
  // stays with the stream.
  void CreateSocket();
  // "The network socket stream has not been initialized." without a socket.
  void CheckSocket() const;

  // The send loop: every byte or an error. Without a socket "Could not write
  // to socket stream."; a connection that is gone before any byte of this
  // call left "All data were not sent before target disconnected."; one that
  // goes later "Not all data have been sent.". A count of 0 or less sends
  // nothing and makes no system call.
  void Write(const void* data, int64_t count) override;
  // The receive loop: the count asked for, fewer when the peer closed after
  // sending them, or -1 when the peer had closed and nothing came. A count
  // of 0 or less returns 0 and makes no system call (the socket check comes
  // first).
  int64_t Read(void* buffer, int64_t count) override;

  // Milliseconds that each wait for the peer may last; 0 (the default) waits
  // as long as the system lets it.
  void SetTimeout(int32_t milliseconds) { Timeout = milliseconds > 0 ? milliseconds : 0; }
  int32_t GetTimeout() const { return Timeout; }

  bool HasSocket() const { return Socket != PlatformNoSocket; }
  const YNetworkAddress& GetLocalAddress() const { return LocalAddress; }

 protected:
  PlatformSocketHandle GetSocket() const { return Socket; }
  // Raises the time-out error.
  [[noreturn]] void RaiseTimeout() const;

 private:
  void CloseSocket();

  YNetworkAddress LocalAddress;  // only its host name is filled
  PlatformSocketHandle Socket = PlatformNoSocket;
  int32_t Protocol = -1;  // the protocol number of "tcp"; -1 before CreateSocket
  int32_t Timeout = 0;
};
