/*
 * Runs a child process with its output captured through a pipe, and builds the compiler call on
 * top of that runner.
 */
#include "support/fpc.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace qv::test {

TRunResult RunProgram(const std::vector<std::string>& argv, const std::string& workDir,
                      const std::function<void()>& inChild) {
  TRunResult result;
  int pipeFds[2];
  // Nothing was started here, so the exit code stays -1.
  if (argv.empty() || pipe(pipeFds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(workDir.c_str()) != 0) _exit(126);
    int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    if (inChild) inChild();
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // While the parent holds a write end, read never reports end of file.
  close(pipeFds[1]);
  char buf[4096];
  // Drained before waitpid, because a child that fills the pipe blocks and would never exit.
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) result.output.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Death by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TRunResult CompileWithFpc(const std::string& mainFile, const std::vector<std::string>& unitDirs,
                          const std::vector<std::string>& extraOptions) {
  const std::filesystem::path main(mainFile);
  std::vector<std::string> argv{QUORVEX_FPC, "-Mdelphi", "-vew", "-l-", "-FU" + main.parent_path().string()};
  for (const auto& d : unitDirs) argv.push_back("-Fu" + d);
  for (const auto& o : extraOptions) argv.push_back(o);
  // The bare file name suffices because the child changes to the source's directory first.
  argv.push_back(main.filename().string());
  return RunProgram(argv, main.parent_path().string());
}

std::string TestRuntimeUnitDir() { return std::string(QUORVEX_TEST_DATA_DIR) + "/runtime"; }

}  // namespace qv::test
