#pragma once
// Runs a check in a child process as a user without root's right to read every file, so that a
// file of mode 000 is as unreadable as it is for a player. The tests run as root in containers,
// where such a file would simply be read.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace kel::test {

// What went wrong, one line each, as the check in the child saw it.
class ChildChecks {
 public:
  void Expect(bool ok, const std::string& what) {
    if (!ok) failures_ += what + "\n";
  }
  const std::string& failures() const { return failures_; }

 private:
  std::string failures_;
};

namespace ordinary_user {

constexpr uid_t kNobody = 65534;

inline void Send(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// In the child: the folder handed over, root's rights given up. Empty, or why it cannot be done.
inline std::string BecomeOrdinary(const std::filesystem::path& folder) {
  if (geteuid() == 0) {
    std::error_code ec;
    if (chown(folder.c_str(), kNobody, kNobody) != 0) return "cannot hand the folder over";
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (lchown(it->path().c_str(), kNobody, kNobody) != 0) return "cannot hand a file over";
    }
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      return "cannot give up root's rights";
    }
  }
  // Whatever the user, a file of mode 000 must now be unreadable, or the check means nothing.
  const std::filesystem::path probe = folder / "probe-unreadable";
  int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0000);
  if (fd < 0) return "cannot write in the folder as this user";
  close(fd);
  fd = open(probe.c_str(), O_RDONLY);
  unlink(probe.c_str());
  if (fd >= 0) {
    close(fd);
    return "this user can still read a file of mode 000";
  }
  return {};
}

}  // namespace ordinary_user

// Runs `check` as an ordinary user who owns `folder`; a failure in it fails the calling test, and
// a machine where no such user can be had skips it.
inline void RunAsOrdinaryUser(const std::filesystem::path& folder,
                              const std::function<void(ChildChecks&)>& check) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeEnds[0]);
    std::string why = ordinary_user::BecomeOrdinary(folder);
    if (!why.empty()) {
      ordinary_user::Send(pipeEnds[1], "skip:" + why);
      _exit(0);
    }
    ChildChecks checks;
    check(checks);
    ordinary_user::Send(pipeEnds[1],
                        checks.failures().empty() ? "ok:" : "fail:" + checks.failures());
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(pipeEnds[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "the check's process died";
  if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << "no ordinary user here: " << report.substr(5);
  EXPECT_EQ(report, "ok:") << report;
}

}  // namespace kel::test
