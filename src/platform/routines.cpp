#include "platform/routines.h"

#include <cmath>

namespace halvane {

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  if (routines) routines->ReportError(id, what);
}

Routines::~Routines() { StopAll(); }

RoutineHandle Routines::Start(Routine routine, std::string name) {
  auto h = std::exchange(routine.handle_, {});
  if (!h) return {};
  uint64_t id = nextId_++;
  h.promise().routines = this;
  h.promise().id = id;
  live_.emplace(id, Entry{h, std::move(name)});
  Resume(id);
  return Running(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

bool Routines::Running(RoutineHandle handle) const { return handle.id && live_.count(handle.id); }

void Routines::Stop(RoutineHandle& handle) {
  uint64_t id = std::exchange(handle.id, 0);
  if (!id || !live_.count(id)) return;
  if (id == running_) {
    stopRunning_ = true;  // destroyed once it suspends
    return;
  }
  Destroy(id);
}

void Routines::StopAll() {
  std::vector<uint64_t> ids;
  for (auto& [id, e] : live_) ids.push_back(id);
  for (uint64_t id : ids) {
    RoutineHandle h{id};
    Stop(h);
  }
}

void Routines::Destroy(uint64_t id) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  auto h = it->second.handle;
  live_.erase(it);  // queued entries for this id are skipped lazily
  h.destroy();
}

void Routines::Resume(uint64_t id) {
  auto it = live_.find(id);
  if (it == live_.end()) return;
  auto h = it->second.handle;
  uint64_t outer = std::exchange(running_, id);
  bool outerStop = std::exchange(stopRunning_, false);
  h.resume();
  bool stopped = stopRunning_;
  running_ = outer;
  stopRunning_ = outerStop;
  if (stopped || h.done()) Destroy(id);
}

void Routines::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  Routines* r = h.promise().routines;
  // A zero wait yields to the next frame, so a routine can never spin within one frame.
  if (!(seconds > 0)) r->frameWaiters_.push_back(h.promise().id);
  else r->due_.push(Due{OnGrid(r->now_ + seconds), r->seq_++, h.promise().id});
}

void Routines::FrameAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  h.promise().routines->frameWaiters_.push_back(h.promise().id);
}

void Routines::ResumeSoon(uint64_t id) { due_.push(Due{now_, seq_++, id}); }

void Routines::RunDue(double until) {
  while (!due_.empty() && due_.top().time <= until) {
    Due d = due_.top();
    due_.pop();
    if (d.time > now_) now_ = d.time;
    Resume(d.id);
  }
  if (until > now_) now_ = until;
}

void Routines::RunDueBefore(double limit) {
  while (!due_.empty() && due_.top().time < limit) {
    Due d = due_.top();
    due_.pop();
    if (d.time > now_) now_ = d.time;
    Resume(d.id);
  }
}

double Routines::OnGrid(double t) { return std::round(t * 1e6) / 1e6; }

void Routines::RunFrameWaiters() {
  // A routine resumed here that waits a frame again goes on the next frame's list; the lists' memory is
  // kept, so a frame allocates nothing for them.
  std::vector<uint64_t> waiting = std::move(spareWaiters_);
  waiting.clear();
  waiting.swap(frameWaiters_);
  for (uint64_t id : waiting) Resume(id);
  spareWaiters_ = std::move(waiting);
}

void Routines::ReportError(uint64_t id, const std::string& what) {
  auto it = live_.find(id);
  std::string name = it != live_.end() ? it->second.name : std::string("routine");
  if (log_) log_("Routine " + name + " failed: " + what);
}

}  // namespace halvane
