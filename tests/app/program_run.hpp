#pragma once
// The rcflight program run as a player or a script runs it, its output and exit status kept.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace rc::test {

struct ProgramRun {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// `env` goes in front of the command, as VAR=value pairs (or a wrapper command).
inline ProgramRun run_rcflight(const std::string& args, const std::string& env = "") {
  const std::string cmd = env + std::string(RC_BINARY_DIR) + "/app/rcflight " + args + " 2>&1";
  ProgramRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace rc::test
