#include "platform/YPlatformSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

std::atomic<const PlatformResolver*> TestResolver{nullptr};

int64_t NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until the socket is ready for events or the time-out (milliseconds,
// above 0) has passed since start; false on the time-out. Signals do not cut
// the wait short. An error state of the socket counts as ready: the call that
// follows reports it.
bool WaitReady(PlatformSocketHandle handle, short events, int32_t timeout, int64_t start) {
  for (;;) {
    int wait = -1;
    if (timeout > 0) {
      const int64_t left = start + timeout - NowMilliseconds();
      if (left <= 0) return false;
      wait = int(left);
    }
    pollfd entry{handle, events, 0};
    const int ready = poll(&entry, 1, wait);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;
  }
}

bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// One send or receive: call(flags) is retried when a signal interrupted it.
// With a time-out the call waits in poll and then does not block.
template <typename Call>
int64_t Transfer(PlatformSocketHandle handle, short events, int32_t timeout, Call call) {
  const int64_t start = NowMilliseconds();
  for (;;) {
    int flags = 0;
    if (timeout > 0) {
      if (!WaitReady(handle, events, timeout, start)) return PlatformSocketTimedOut;
      flags = MSG_DONTWAIT;
    }
    const ssize_t moved = call(flags);
    if (moved >= 0) return moved;
    if (errno == EINTR) continue;
    if (!IsWouldBlock(errno)) return PlatformSocketFailed;
    // With a time-out, readiness was only a hint: wait again.
    if (timeout <= 0) return PlatformSocketWouldBlock;
  }
}

bool SystemResolve(const std::string& name, uint32_t& address, std::string& officialName) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  address = ipv4->sin_addr.s_addr;
  officialName = found->ai_canonname ? found->ai_canonname : name;
  freeaddrinfo(found);
  return true;
}

bool SystemReverseLookup(uint32_t address, std::string& name) {
  sockaddr_in ipv4{};
  ipv4.sin_family = AF_INET;
  ipv4.sin_addr.s_addr = address;
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&ipv4), sizeof(ipv4), host, sizeof(host), nullptr, 0,
                  NI_NAMEREQD) != 0)
    return false;
  name = host;
  return true;
}

}  // namespace

int32_t PlatformTcpProtocol() {
  protoent entry{};
  protoent* found = nullptr;
  char scratch[1024];
  if (getprotobyname_r("tcp", &entry, scratch, sizeof(scratch), &found) == 0 && found != nullptr)
    return found->p_proto;
  return IPPROTO_TCP;
}

PlatformSocketHandle PlatformSocketCreate(int32_t protocol) {
  const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, protocol);
  return handle < 0 ? PlatformNoSocket : handle;
}

void PlatformSocketClose(PlatformSocketHandle handle) {
  // The descriptor is gone after close whatever it answers, even EINTR.
  if (handle != PlatformNoSocket) close(handle);
}

PlatformConnectResult PlatformSocketConnect(PlatformSocketHandle handle, uint32_t address, uint16_t port,
                                            int32_t timeoutMilliseconds) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = address;
  const int64_t start = NowMilliseconds();
  const int flags = fcntl(handle, F_GETFL);
  const bool bounded = timeoutMilliseconds > 0 && flags >= 0;
  if (bounded) fcntl(handle, F_SETFL, flags | O_NONBLOCK);

  PlatformConnectResult result = PlatformConnectResult::Connected;
  if (connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0) {
    // An interrupted connect goes on in the background, as a non-blocking
    // one does: wait for it and take its outcome from the socket.
    if (errno == EINTR || (bounded && errno == EINPROGRESS)) {
      if (!WaitReady(handle, POLLOUT, bounded ? timeoutMilliseconds : 0, start)) {
        result = PlatformConnectResult::TimedOut;
      } else {
        int error = 0;
        socklen_t size = sizeof(error);
        if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
          result = PlatformConnectResult::Failed;
      }
    } else {
      result = PlatformConnectResult::Failed;
    }
  }
  if (bounded) fcntl(handle, F_SETFL, flags);
  return result;
}

int64_t PlatformSocketSend(PlatformSocketHandle handle, const void* data, int32_t count, int32_t timeoutMilliseconds) {
  return Transfer(handle, POLLOUT, timeoutMilliseconds,
                  [&](int flags) { return send(handle, data, size_t(count), flags | MSG_NOSIGNAL); });
}

int64_t PlatformSocketReceive(PlatformSocketHandle handle, void* buffer, int32_t count, int32_t timeoutMilliseconds) {
  return Transfer(handle, POLLIN, timeoutMilliseconds,
                  [&](int flags) { return recv(handle, buffer, size_t(count), flags); });
}

bool PlatformGetHostName(std::string& name) {
  char buffer[256];
  if (gethostname(buffer, sizeof(buffer)) != 0) return false;
  buffer[sizeof(buffer) - 1] = 0;
  name = buffer;
  return true;
}

uint32_t PlatformParseIPv4(const char* text) { return inet_addr(text); }

bool PlatformResolveName(const std::string& name, uint32_t& address, std::string& officialName) {
  if (const PlatformResolver* resolver = TestResolver.load(std::memory_order_acquire))
    return resolver->Resolve(name, address, officialName);
  return SystemResolve(name, address, officialName);
}

bool PlatformReverseLookup(uint32_t address, std::string& name) {
  if (const PlatformResolver* resolver = TestResolver.load(std::memory_order_acquire))
    return resolver->ReverseLookup(address, name);
  return SystemReverseLookup(address, name);
}

void PlatformSetTestResolver(const PlatformResolver* resolver) {
  TestResolver.store(resolver, std::memory_order_release);
}
