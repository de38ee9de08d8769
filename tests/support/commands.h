#pragma once
// Running the built binary from a test: once to its end through a shell, or
// in the background, read line by line while the test changes its world.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace engine::testing {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// Runs a shell command to its end.
inline RunResult runCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A program running beside the test, its standard output and error in one pipe.
class Background {
 public:
  explicit Background(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Background() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // Asks it to end (SIGTERM) and waits up to seconds for it; its exit status,
  // or -1 when it had to be killed.
  int terminate(double seconds) { return stop(SIGTERM, seconds); }
  // The same with another signal; -1 too when the signal ended it.
  int stop(int signal, double seconds) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return -1;  // the destructor kills it
      // Read on meanwhile: a program blocked on a full pipe never gets to its end.
      pollfd p{out_, POLLIN, 0};
      char buffer[4096];
      ssize_t n = 0;
      if (::poll(&p, 1, 10) > 0 && (n = read(out_, buffer, sizeof buffer)) > 0) {
        pending_.append(buffer, static_cast<size_t>(n));
      }
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // Reads on until a line holding text has come (and returns it), or the
  // program ends or the time is up (and returns nothing). Everything read is
  // kept in output().
  std::string waitFor(const std::string& text, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      size_t end;
      while ((end = pending_.find('\n')) != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        output_ += line + "\n";
        if (line.find(text) != std::string::npos) return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<size_t>(n));
    }
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::string output_;
};

}  // namespace engine::testing
