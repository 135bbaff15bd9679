// A writer that dies in the middle of its file, as on a crash: the system
// stops it once a file it writes grows past one page.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pp {

// Runs `write` in a child process whose files may not grow past 4096 bytes.
// The signal that stopped it (SIGXFSZ where the file was cut off); 0 when it
// ended on its own, -1 when no child could be started.
template <typename Write>
int signalOfACutOffWrite(Write write) {
  const pid_t writer = fork();
  if (writer < 0) return -1;
  if (writer == 0) {
    const rlimit limit{4096, 4096}, no_core{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    setrlimit(RLIMIT_CORE, &no_core);
    write();
    _exit(0);
  }
  int status = 0;
  waitpid(writer, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace pp
