#pragma once
// Starts tests/net/http_test_server.py (Python's http.server on 127.0.0.1)
// for the life of the object and reads the port it listens on. Closing its
// standard input stops it; a server that does not stop is killed.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

#include "TestData.h"
#include "net/NetTestSupport.h"

extern char** environ;

namespace NetTest {

class HttpTestServer {
 public:
  HttpTestServer() {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const std::string script = TestSourcePath("tests/net/http_test_server.py").string();
    char program[] = "python3";
    char* argv[] = {program, const_cast<char*>(script.c_str()), nullptr};
    if (posix_spawnp(&Pid, "python3", &actions, nullptr, argv, environ) != 0) Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    Input = input[1];
    Output = output[0];
    if (Pid > 0) Port = ReadPort();
  }

  ~HttpTestServer() {
    close(Input);
    if (Pid > 0) {
      int status = 0;
      bool ended = false;
      for (int i = 0; i < 500 && !ended; ++i) {
        ended = waitpid(Pid, &status, WNOHANG) == Pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!ended) {
        kill(Pid, SIGKILL);
        waitpid(Pid, &status, 0);
      }
    }
    close(Output);
  }

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // 0 when the server did not start.
  uint16_t GetPort() const { return Port; }

 private:
  uint16_t ReadPort() {
    std::string line;
    while (line.find('\n') == std::string::npos) {
      pollfd entry{Output, POLLIN, 0};
      if (poll(&entry, 1, WatchdogMilliseconds) <= 0) return 0;
      char piece[64];
      const ssize_t n = read(Output, piece, sizeof(piece));
      if (n <= 0) return 0;
      line.append(piece, size_t(n));
    }
    return uint16_t(std::stoul(line));
  }

  pid_t Pid = -1;
  int Input = -1;
  int Output = -1;
  uint16_t Port = 0;
};

}  // namespace NetTest
