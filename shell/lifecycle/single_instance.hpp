#pragma once
#include <functional>
#include <memory>
#include <string>

#include "lifecycle/instance_address.hpp"

namespace quillon::shell {

// One program per data folder: two programs on one folder would each keep a stale copy of the
// library and the last to write would win. The first start holds a lock on the folder for its
// whole life (the kernel drops it when the process ends) and listens beside it; a second start
// asks that program to bring its window to the front and then leaves.
class SingleInstance {
 public:
  enum class Claim { ours, handed_over };

  // Takes the folder, or hands over to the program holding it. A program that is already
  // closing is waited for (bounded): its data is on disk once it has ended. One that cannot be
  // reached within a few seconds (silent, answering wrong, or another user's) ends this start.
  static Claim claim(const std::string& folder, std::unique_ptr<SingleInstance>& held);

  // Answers later starts from the main loop: `present` brings the window to the front.
  void listen(std::function<void()> present);
  // From now on later starts wait for this program to end instead of handing over.
  void closing() { closing_ = true; }

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 private:
  SingleInstance(int lock_fd, InstanceAddress address) : lock_fd_(lock_fd), address_(std::move(address)) {}
  static void on_connection(int fd, SingleInstance* self);

  int lock_fd_;
  InstanceAddress address_;
  int listen_fd_ = -1;
  bool closing_ = false;
  std::function<void()> present_;
};

}  // namespace quillon::shell
