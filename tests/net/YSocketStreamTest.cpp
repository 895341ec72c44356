#include "net/YSocketStream.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/YCodec.h"
#include "net/HashTestSupport.h"
#include "net/NetTestSupport.h"
#include "system/YLimitedStream.h"
#include "system/YMemoryStream.h"
#include "system/YTextReader.h"

namespace ysocketstream_test {

using HashTest::ExpectRaise;
using NetTest::LoopbackPeer;

namespace {

// A socket stream connected to the peer; every wait is bounded by the
// watchdog unless timeout says otherwise.
class Connected {
 public:
  explicit Connected(LoopbackPeer& peer, int32_t timeout = NetTest::WatchdogMilliseconds) {
    Stream.SetTimeout(timeout);
    Stream.CreateSocket();
    Stream.ConnectTo(YString("127.0.0.1"), peer.GetPort());
  }
  NetTest::FakeResolverScope Resolver;
  YSocketStream Stream;
};

std::string ReadText(YStream& stream, int64_t count, int64_t& got) {
  std::string text(size_t(count), '\0');
  got = stream.Read(text.data(), count);
  text.resize(got > 0 ? size_t(got) : 0);
  return text;
}

int OpenDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace

TEST(YSocketStream, EchoesWrittenBytesAndLines) {
  LoopbackPeer peer;
  peer.Serve([](int fd) {
    char piece[4096];
    for (;;) {
      const ssize_t n = recv(fd, piece, sizeof(piece), 0);
      if (n <= 0 || !NetTest::SendAll(fd, std::string(piece, size_t(n)))) return;
    }
  });
  Connected client(peer);
  // More than one send and receive call's worth, so the loops go round.
  std::string block(300000, '\0');
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 7 + i / 251);
  // Writing everything before reading would fill both directions' buffers.
  std::thread writer([&] { client.Stream.Write(block.data(), int64_t(block.size())); });
  int64_t got = 0;
  const std::string echoed = ReadText(client.Stream, int64_t(block.size()), got);
  writer.join();
  EXPECT_EQ(got, int64_t(block.size()));
  EXPECT_TRUE(echoed == block);

  // The generic line services work over the connection.
  client.Stream.WriteLine(YString("line one"));
  char line[64] = {};
  EXPECT_EQ(client.Stream.ReadLine(line, sizeof(line)), YStream::LineComplete);
  EXPECT_STREQ(line, "line one");
}

TEST(YSocketStream, ReadReturnsWhatArrivedBeforeTheEndThenMinusOne) {
  LoopbackPeer peer;
  peer.Serve([](int fd) { NetTest::SendAll(fd, std::string(60, 'x')); });
  Connected client(peer);
  int64_t got = 0;
  EXPECT_EQ(ReadText(client.Stream, 100, got), std::string(60, 'x'));
  EXPECT_EQ(got, 60);
  char byte = 0;
  EXPECT_EQ(client.Stream.Read(&byte, 1), -1);
  EXPECT_EQ(client.Stream.Read(&byte, 1), -1);
}

TEST(YSocketStream, SeekForwardDropsTheNextBytes) {
  LoopbackPeer peer;
  peer.Serve([](int fd) { NetTest::SendAll(fd, "0123456789abcdefghij"); });
  Connected client(peer);
  client.Stream.Seek(10, YStream::SeekCurrent);
  int64_t got = 0;
  EXPECT_EQ(ReadText(client.Stream, 10, got), "abcdefghij");
}

TEST(YSocketStream, ServicesWithoutAPositionOrSizeAreNotImplemented) {
  YSocketStream stream;
  const struct {
    const char* Message;
    std::function<void()> Call;
  } cases[] = {
      {"Service \"get stream position\" is not implemented.", [&] { stream.GetPosition(); }},
      {"Service \"get stream position\" is not implemented.", [&] { stream.Seek(0, YStream::SeekStart); }},
      {"Service \"stream size detection\" is not implemented.", [&] { stream.GetSize(); }},
      {"Service \"stream size detection\" is not implemented.", [&] { stream.Seek(0, YStream::SeekEnd); }},
      {"Service \"backward seek in a stream\" is not implemented.", [&] { stream.Seek(-1, YStream::SeekCurrent); }},
      {"Service \"flush stream\" is not implemented.", [&] { stream.Flush(); }},
      {"Service \"end of stream test\" is not implemented.", [&] { stream.IsEnd(); }},
      {"Service \"truncate stream\" is not implemented.", [&] { stream.Truncate(); }},
      {"Service \"return substream\" is not implemented.", [&] { stream.GetSubstream(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    ExpectRaise(c.Call, c.Message, 1);
  }
  EXPECT_TRUE(stream.IsOpen());
}

TEST(YSocketStream, TransfersWithoutASocketRaise) {
  YSocketStream stream;
  char buffer[4] = {};
  // The socket check comes before the size check.
  for (int64_t count : {int64_t(4), int64_t(0)}) {
    ExpectRaise([&] { stream.Write(buffer, count); }, "Could not write to socket stream.", 512);
    ExpectRaise([&] { stream.Read(buffer, count); }, "The network socket stream has not been initialized.", 512);
  }
  ExpectRaise([&] { stream.CheckSocket(); }, "The network socket stream has not been initialized.", 512);
}

TEST(YSocketStream, RefusedConnectNamesHostPortAndCode) {
  NetTest::FakeResolverScope resolver;
  const uint16_t closed = NetTest::ClosedPort();
  const struct {
    const char* Host;
    uint16_t Port;
  } cases[] = {
      {"127.0.0.1", closed},
      {"alpha.test", closed},
      // Port 0 on a new stream is the stored port, 0 itself.
      {"127.0.0.1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Host);
    YSocketStream stream;
    stream.SetTimeout(NetTest::WatchdogMilliseconds);
    stream.CreateSocket();
    const std::string message = "Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(c.Port) +
                                ", code -1).";
    ExpectRaise([&] { stream.ConnectTo(YString::FromCString(c.Host), c.Port); }, message, 512);
    // The socket stays open and unconnected.
    EXPECT_TRUE(stream.HasSocket());
  }
}

TEST(YSocketStream, ConnectWithPortZeroUsesTheStoredPort) {
  NetTest::FakeResolverScope resolver;
  LoopbackPeer peer;
  peer.Serve([](int fd) { NetTest::SendAll(fd, "hi"); });
  YSocketStream stream;
  stream.SetTimeout(NetTest::WatchdogMilliseconds);
  stream.CreateSocket();
  stream.GetRemoteAddress().SetAddress(NetTest::Loopback());
  stream.GetRemoteAddress().SetPort(peer.GetPort());
  stream.Connect(0);
  int64_t got = 0;
  EXPECT_EQ(ReadText(stream, 2, got), "hi");
}

TEST(YSocketStream, CreatingTheSocketAgainClosesTheFirst) {
  YSocketStream stream;
  const int before = OpenDescriptorCount();
  stream.CreateSocket();
  stream.CreateSocket();
  EXPECT_EQ(OpenDescriptorCount(), before + 1);
  EXPECT_FALSE(stream.GetLocalAddress().GetHostName().IsEmpty());
}

// Writing to a connection the peer has reset raises instead of ending the
// process with SIGPIPE, and a write of 0 bytes does not touch the socket.
TEST(YSocketStream, WriteAfterThePeerHasGoneRaises) {
  LoopbackPeer peer;
  peer.Serve([](int fd) { NetTest::ResetConnection(fd); });
  Connected client(peer);
  peer.Join();
  char byte = 0;
  EXPECT_EQ(client.Stream.Read(&byte, 1), -1);
  client.Stream.Write("x", 0);
  ExpectRaise([&] { client.Stream.Write("x", 1); }, "All data were not sent before target disconnected.", 512);
  client.Stream.Write("x", 0);
  EXPECT_EQ(client.Stream.Read(&byte, 0), 0);
}

// Set by the test's SIGUSR1 handler.
std::atomic<bool> SignalArrived{false};

// Whether the thread waits in a system call that receives (recv, or the poll
// before it), as the kernel tells; true where the kernel does not tell.
bool WaitsToReceive(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  if (!(in >> number)) return !in.is_open();
  return number == SYS_recvfrom || number == SYS_poll || number == SYS_ppoll;
}

// A signal that interrupts a receive does not end the read: the bytes that
// follow still arrive. Both with and without a time-out (the two waits
// differ). The signal is sent once the reader waits in its receive, and the
// bytes once the signal has arrived, however slowly the threads run.
TEST(YSocketStream, ReadGoesOnAfterASignal) {
  struct sigaction action {};
  action.sa_handler = [](int) { SignalArrived.store(true); };
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the system call sees the interruption
  struct sigaction previous {};
  sigaction(SIGUSR1, &action, &previous);

  for (int32_t timeout : {0, NetTest::WatchdogMilliseconds}) {
    SCOPED_TRACE(timeout);
    std::atomic<bool> signalled{false};
    LoopbackPeer peer;
    peer.Serve([&](int fd) {
      while (!signalled) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      NetTest::SendAll(fd, "after");
    });
    Connected client(peer, timeout);
    std::atomic<int64_t> got{0};
    std::atomic<pid_t> readerId{0};
    std::string text;
    std::thread reader([&] {
      readerId.store(pid_t(syscall(SYS_gettid)));
      int64_t count = 0;
      text = ReadText(client.Stream, 5, count);
      got = count;
    });
    // The bound only ends a hang.
    const auto start = std::chrono::steady_clock::now();
    const auto waiting = [&] { return readerId.load() != 0 && WaitsToReceive(readerId.load()); };
    while (!waiting() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(waiting()) << "the reader never waited in its receive";
    SignalArrived.store(false);
    pthread_kill(reader.native_handle(), SIGUSR1);
    while (!SignalArrived.load() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(SignalArrived.load());
    signalled = true;
    reader.join();
    EXPECT_EQ(got, 5);
    EXPECT_EQ(text, "after");
  }
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(YSocketStream, StalledPeerRunsIntoTheTimeOut) {
  std::atomic<bool> done{false};
  LoopbackPeer peer;
  peer.Serve([&](int) {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  Connected client(peer, 150);
  char buffer[8];
  ExpectRaise([&] { client.Stream.Read(buffer, 8); }, "The network peer did not answer within 150 ms.", 512);
  done = true;
}

// The socket answers -1 at the end; the layers above it see the end, not a
// count, and pass on 0 or what they already have.
TEST(YSocketStream, LayersAboveTakeMinusOneAsTheEnd) {
  const struct {
    const char* Name;
    std::function<std::string(YStream&)> ReadAll;
    const char* Expected;
  } cases[] = {
      {"SizeWindow",
       [](YStream& socket) {
         YSizeStream window;
         window.Attach(&socket, 1000, false, false);
         char buffer[100];
         std::string text(buffer, size_t(window.Read(buffer, 100)));
         EXPECT_EQ(window.Read(buffer, 100), 0);
         EXPECT_EQ(window.GetPosition(), 7);
         return text;
       },
       "a\nb\r\ncd"},
      {"TextLines",
       [](YStream& socket) {
         YTextReader reader(socket, *YCodec::Find(YString("utf-8")), 4);
         std::string text;
         YString line;
         while (reader.ReadLine(line)) text += HashTest::Narrow(line) + "|";
         return text;
       },
       "a|b|cd|"},
      {"CopyTo",
       [](YStream& socket) {
         YMemoryStream memory;
         EXPECT_EQ(YStream::CopyTo(socket, memory, 1000), 7);
         return std::string(reinterpret_cast<const char*>(memory.GetData()), size_t(memory.GetSize()));
       },
       "a\nb\r\ncd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    LoopbackPeer peer;
    peer.Serve([](int fd) { NetTest::SendAll(fd, "a\nb\r\ncd"); });
    Connected client(peer);
    EXPECT_EQ(c.ReadAll(client.Stream), c.Expected);
  }
}

}  // namespace ysocketstream_test
