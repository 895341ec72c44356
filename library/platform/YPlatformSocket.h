#pragma once
// The framework's IPv4 TCP client calls: socket handles, connect, send and
// receive, the host name and name resolution. Only this file pair includes
// the system's socket headers.
//
// Every transfer retries a call that a signal interrupted, and sending never
// raises SIGPIPE: a peer that has gone shows up as a failed send. A time-out
// of 0 waits as long as the system lets a blocking call wait; a positive
// time-out in milliseconds bounds each wait for the peer.
//
// Addresses are IPv4 addresses in network byte order (the first octet is the
// byte at the lowest address); ports are in host byte order.

#include <cstdint>
#include <string>

using PlatformSocketHandle = int;
inline constexpr PlatformSocketHandle PlatformNoSocket = -1;

// Results of PlatformSocketSend and PlatformSocketReceive besides a positive
// count of bytes moved and 0 for a connection the peer has closed.
inline constexpr int64_t PlatformSocketFailed = -1;
inline constexpr int64_t PlatformSocketWouldBlock = -2;
inline constexpr int64_t PlatformSocketTimedOut = -3;

// Results of PlatformSocketConnect.
enum class PlatformConnectResult { Connected, Failed, TimedOut };

// The protocol number of "tcp" from the system's protocol database; the
// system's fixed number for TCP when the database lacks the entry.
int32_t PlatformTcpProtocol();
// A new stream socket of the protocol (closed on exec), or PlatformNoSocket.
PlatformSocketHandle PlatformSocketCreate(int32_t protocol);
void PlatformSocketClose(PlatformSocketHandle handle);
// Connects and leaves the socket blocking.
PlatformConnectResult PlatformSocketConnect(PlatformSocketHandle handle, uint32_t address, uint16_t port,
                                            int32_t timeoutMilliseconds);
// One send or receive call of at most count bytes.
int64_t PlatformSocketSend(PlatformSocketHandle handle, const void* data, int32_t count, int32_t timeoutMilliseconds);
int64_t PlatformSocketReceive(PlatformSocketHandle handle, void* buffer, int32_t count, int32_t timeoutMilliseconds);

// The local computer's host name; false when the system cannot tell.
bool PlatformGetHostName(std::string& name);
// The dotted IPv4 text as an address (the classic inet_addr reading, which
// also takes the short and octal forms); all bits set for any other text.
uint32_t PlatformParseIPv4(const char* text);

// Name resolution. Tests put a resolver of their own in place of the system's
// so that no look-up leaves the machine.
struct PlatformResolver {
  // The first IPv4 address of a name and its official name; false when the
  // name has no IPv4 address.
  bool (*Resolve)(const std::string& name, uint32_t& address, std::string& officialName);
  // The name of an address; false when the reverse look-up finds nothing.
  bool (*ReverseLookup)(uint32_t address, std::string& name);
};

bool PlatformResolveName(const std::string& name, uint32_t& address, std::string& officialName);
bool PlatformReverseLookup(uint32_t address, std::string& name);
// Replaces the resolver for every caller; nullptr puts the system's back.
void PlatformSetTestResolver(const PlatformResolver* resolver);
