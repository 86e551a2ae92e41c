#pragma once
// One thread kept for its owner's whole life that runs one job when the frame asks and lets the
// frame wait for it: work of a frame that needs no GL runs beside the GL calls of the rest of the
// frame. The job is given once; starting and waiting ask the heap for nothing.
#include <functional>
#include <semaphore>
#include <thread>

namespace rc {

class FrameWorker {
 public:
  explicit FrameWorker(std::function<void()> job);
  // Waits for a job in flight, then stops the thread.
  ~FrameWorker();
  FrameWorker(const FrameWorker&) = delete;
  FrameWorker& operator=(const FrameWorker&) = delete;

  // Runs the job once on the thread; one started before is waited for first.
  void start();
  // Returns when the job started last has finished (at once if none runs). What the job wrote
  // is then seen by the caller, and what it reads may be changed.
  void wait();
  bool running() const { return running_; }

 private:
  void run(std::stop_token stop);

  std::function<void()> job_;
  std::binary_semaphore go_{0}, done_{0};
  bool running_ = false;  // the owner's thread only
  std::jthread thread_;   // last: it starts when all else is made
};

}  // namespace rc
