// The snapshot file in the state folder: its lock, atomic writes and reads.
#include "keeping/store.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/file_io.h"

namespace pp {
namespace {

constexpr const char* kLockName = "game.lock";
// Where versions before the fresh temporary names wrote.
constexpr const char* kOldTemporaryName = "game.snapshot.tmp";
// Far above the largest snapshot: the graphics picture and a record with
// every text at its full length come to some 128 kB.
constexpr std::size_t kLargestSnapshotBytes = 1 << 20;

std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

enum class ReadResult { Read, Missing, Failed, Folder, NoFile, TooLarge };

// Never blocks on a pipe put in its place, never reads more than a snapshot
// can be.
ReadResult readSnapshotFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat info {};
  ReadResult result = ReadResult::Read;
  if (fstat(fd, &info) != 0) {
    result = ReadResult::Failed;
  } else if (S_ISDIR(info.st_mode)) {
    result = ReadResult::Folder;
  } else if (!S_ISREG(info.st_mode)) {
    result = ReadResult::NoFile;
  } else if (info.st_size > static_cast<off_t>(kLargestSnapshotBytes)) {
    result = ReadResult::TooLarge;
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) result = ReadResult::Failed;
      if (n <= 0 || bytes.size() > kLargestSnapshotBytes) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
  }
  const int saved = errno;
  close(fd);
  errno = saved;
  return result;
}

bool isPlainFile(int folder_fd, const char* name) {
  struct stat info {};
  return fstatat(folder_fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// The temporary files of writes that were killed: only our own names, only
// plain files, never what a link points to.
void clearLeftovers(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folder_fd = dirfd(listing);
  bool cleared = false;
  while (const dirent* entry = readdir(listing)) {
    const char* name = entry->d_name;
    const bool ours =
        isTemporaryName(name, kSnapshotName) || std::strcmp(name, kOldTemporaryName) == 0;
    if (ours && isPlainFile(folder_fd, name)) cleared |= unlinkat(folder_fd, name, 0) == 0;
  }
  closedir(listing);
  if (cleared) syncFolder(folder);
}

// A file is linked to its new name, so that it never replaces an older one;
// a folder, which cannot be linked, is renamed with the same promise.
SetAside moveAside(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return SetAside::Kept;
  }
  if (errno == EPERM &&
      renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return SetAside::Kept;
  return errno == EEXIST ? SetAside::NameTaken : SetAside::Failed;
}

}  // namespace

std::string snapshotFolder() {
  return userFolder("XDG_STATE_HOME", ".local/state");
}

SnapshotStore::SnapshotStore(std::string folder) : folder_(std::move(folder)) {}

SnapshotStore::~SnapshotStore() {
  if (lock_fd_ >= 0) close(lock_fd_);
}

std::string SnapshotStore::path() const {
  return folder_ + "/" + kFileName;
}

bool SnapshotStore::lock(std::string* why) {
  if (folder_.empty()) {
    *why = "there is no home folder";
    return false;
  }
  std::string part;
  if (!makePrivateFolders(folder_, &part)) {
    *why = errno == ENOTDIR ? part + " is a file, not a folder: no snapshot can be kept under it"
                            : systemError("cannot make " + part);
    return false;
  }
  const std::string lock_path = folder_ + "/" + kLockName;
  // A link planted here must not create or lock what it points to.
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // On a disk or in a folder that has become read-only the lock is still
  // taken, so the kept game is offered; each write then says why it fails.
  if (fd < 0 && (errno == EROFS || errno == EACCES)) {
    const int error = errno;
    fd = open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) errno = error;
  }
  if (fd < 0 && errno == ELOOP) {
    *why = lock_path + " is a link, not the game's lock file: remove it (rm " + lock_path + ")";
    return false;
  }
  if (fd < 0) {
    *why = systemError("cannot open " + lock_path);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *why = errno == EWOULDBLOCK ? "another game is running and keeps its snapshot in " + folder_
                                : systemError("cannot lock " + lock_path);
    close(fd);
    return false;
  }
  lock_fd_ = fd;
  clearLeftovers(folder_);
  return true;
}

bool SnapshotStore::write(const Snapshot& snapshot, std::string* why) {
  const std::string bytes = encodeSnapshot(snapshot);
  std::string temporary;
  const int fd = createTemporaryFile(folder_, kFileName, &temporary);
  if (fd < 0) {
    *why = systemError("cannot write a new file in " + folder_);
    return false;
  }
  bool written = writeAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    errno = error;
    *why = systemError("cannot write " + temporary);
    unlink(temporary.c_str());
    return false;
  }
  if (rename(temporary.c_str(), path().c_str()) != 0) {
    *why = systemError("cannot rename " + temporary);
    unlink(temporary.c_str());
    return false;
  }
  syncFolder(folder_);
  return true;
}

SnapshotStore::Found SnapshotStore::load() {
  std::string bytes;
  Found found;
  switch (readSnapshotFile(path(), bytes)) {
    case ReadResult::Missing:
      return {};
    case ReadResult::Failed:
      found.problem = systemError("it cannot be read");
      break;
    case ReadResult::Folder:
      found.problem = "it is a folder, not a saved game";
      break;
    case ReadResult::NoFile:
      found.problem = "it is no plain file";
      break;
    case ReadResult::TooLarge:
      found.problem = "it is far larger than any saved game";
      break;
    case ReadResult::Read:
      found = readKeptSnapshot(bytes);
      break;
  }
  if (found.unreadable()) found.kept_as = setAside();
  return found;
}

std::string SnapshotStore::setAside() {
  for (int n = 1; n <= kMaxKeptDamaged; ++n) {
    const std::string name = damagedSnapshotName(n);
    const SetAside result = moveAside(path(), folder_ + "/" + name);
    if (result == SetAside::Kept) return name;
    if (result != SetAside::NameTaken) break;
  }
  return setAsideUnderAFreshName();
}

// Every numbered name taken, or a file system that links nothing: a name
// made for it alone, so that the next snapshot kept never replaces it.
std::string SnapshotStore::setAsideUnderAFreshName() {
  std::string made = folder_ + "/" + kFileName + ".damaged-XXXXXX";
  const int fd = mkostemp(made.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  if (rename(path().c_str(), made.c_str()) != 0) {
    unlink(made.c_str());
    return {};
  }
  syncFolder(folder_);
  return made.substr(folder_.size() + 1);
}

void SnapshotStore::remove() {
  if (unlink(path().c_str()) == 0) syncFolder(folder_);
}

}  // namespace pp
