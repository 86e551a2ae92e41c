/*
 * Passes one job between two threads: go_ wakes the loop and done_ reports back, with at most one
 * run outstanding.
 */
#include "platform/render/cull/frame_worker.hpp"

#include <utility>

namespace rc {

FrameWorker::FrameWorker(std::function<void()> job)
    : job_(std::move(job)), thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

FrameWorker::~FrameWorker() {
  wait();
  thread_.request_stop();
  // The loop sleeps on go_, so it must be woken to see the stop.
  go_.release();
  thread_.join();
}

void FrameWorker::start() {
  wait();
  running_ = true;
  go_.release();
}

void FrameWorker::wait() {
  if (!running_) return;
  done_.acquire();
  running_ = false;
}

void FrameWorker::run(std::stop_token stop) {
  for (;;) {
    go_.acquire();
    if (stop.stop_requested()) return;
    job_();
    done_.release();
  }
}

}  // namespace rc
