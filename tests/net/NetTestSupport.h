#pragma once
// Loopback helpers of the network tests: a resolver that answers from a
// fixed table (so no look-up leaves the machine), a one-connection TCP peer
// on 127.0.0.1 that runs a script on its own thread, and a port that was just
// closed. Every wait here is bounded, so a broken stream fails a test instead
// of hanging it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/YPlatformSocket.h"

namespace NetTest {

// How long any test wait may last before the test counts as failed.
inline constexpr int32_t WatchdogMilliseconds = 20000;

inline uint32_t Loopback() { return htonl(INADDR_LOOPBACK); }

// The fake resolver: "alpha.test" is 127.0.0.1; 127.0.0.1 is named
// "loopback.test"; nothing else has an entry either way.
inline bool FakeResolve(const std::string& name, uint32_t& address, std::string& officialName) {
  if (name != "alpha.test") return false;
  address = Loopback();
  officialName = "alpha.test";
  return true;
}

inline bool FakeReverseLookup(uint32_t address, std::string& name) {
  if (address != Loopback()) return false;
  name = "loopback.test";
  return true;
}

// Puts the fake resolver in place for the scope's life.
class FakeResolverScope {
 public:
  FakeResolverScope() { PlatformSetTestResolver(&Resolver); }
  ~FakeResolverScope() { PlatformSetTestResolver(nullptr); }
  FakeResolverScope(const FakeResolverScope&) = delete;
  FakeResolverScope& operator=(const FakeResolverScope&) = delete;

 private:
  static inline const PlatformResolver Resolver{&FakeResolve, &FakeReverseLookup};
};

// A socket bound to 127.0.0.1 on a free port.
inline int BindLoopback(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = Loopback();
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  socklen_t size = sizeof(address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return fd;
}

// A loopback port on which nobody listens: bound a moment ago and closed.
inline uint16_t ClosedPort() {
  uint16_t port = 0;
  close(BindLoopback(port));
  return port;
}

// Sends every byte (false when the connection broke).
inline bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// Receives until the peer closes, the watchdog runs out, or stop(received)
// says the bytes so far are enough.
inline std::string ReceiveUntil(int fd, const std::function<bool(const std::string&)>& stop) {
  std::string received;
  while (!stop(received)) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, WatchdogMilliseconds) <= 0) break;
    char piece[4096];
    const ssize_t n = recv(fd, piece, sizeof(piece), 0);
    if (n <= 0) break;
    received.append(piece, size_t(n));
  }
  return received;
}

inline std::string ReceiveAll(int fd) {
  return ReceiveUntil(fd, [](const std::string&) { return false; });
}

// One TCP peer on 127.0.0.1: Serve accepts one connection on a thread, runs
// the script with the connected socket and closes it.
class LoopbackPeer {
 public:
  LoopbackPeer() {
    Listener = BindLoopback(Port);
    listen(Listener, 4);
  }
  ~LoopbackPeer() {
    Join();
    close(Listener);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  uint16_t GetPort() const { return Port; }

  void Serve(std::function<void(int)> script) {
    Join();
    Thread = std::thread([this, script = std::move(script)] {
      pollfd entry{Listener, POLLIN, 0};
      if (poll(&entry, 1, WatchdogMilliseconds) <= 0) return;
      const int connection = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      script(connection);
      close(connection);
    });
  }
  // Waits for the script to end.
  void Join() {
    if (Thread.joinable()) Thread.join();
  }

 private:
  int Listener = -1;
  uint16_t Port = 0;
  std::thread Thread;
};

// Closes a connection with a reset instead of the orderly end.
inline void ResetConnection(int fd) {
  linger option{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
}

}  // namespace NetTest
