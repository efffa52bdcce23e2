/*
 * Steps coroutines on one game clock. Starting a routine runs it to its first wait; a Wait or
 * NextFrame then files its id in a heap ordered by due time or in the list for the next frame.
 * RunDue and RunDueBefore work through the heap, RunFrameWaiters through the list, and both paths
 * go through Resume, which destroys a routine that has finished or was stopped. Ids filed for a
 * routine that is gone match no slot and are dropped when their turn comes.
 */
#include "platform/routines.h"

#include <cmath>

namespace halvane {

// Returning from here takes the coroutine to its final suspend, so Resume sees it done and
// destroys it; until then its name can still be found.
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

Routines::Entry* Routines::Find(uint64_t id) {
  const size_t slot = id & 0xffffffffu;
  if (slot >= slots_.size()) return nullptr;
  Entry& e = slots_[slot];
  return e.handle && e.generation == (id >> 32) ? &e : nullptr;
}

const Routines::Entry* Routines::Find(uint64_t id) const { return const_cast<Routines*>(this)->Find(id); }

RoutineHandle Routines::Start(Routine routine, std::string name) { return Launch(std::move(routine), nullptr, std::move(name)); }

RoutineHandle Routines::Start(Routine routine, const char* lastingName) { return Launch(std::move(routine), lastingName, {}); }

RoutineHandle Routines::Launch(Routine routine, const char* lastingName, std::string name) {
  // Ownership moves to the slot here; otherwise the Routine's destructor would destroy the frame
  // as well.
  auto h = std::exchange(routine.handle_, {});
  if (!h) return {};
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Entry& e = slots_[slot];
  ++e.generation;  // from 1, so no id is 0
  e.handle = h;
  e.lastingName = lastingName;
  e.name = std::move(name);
  ++liveCount_;
  // Slot 2 in its third use gets (3 << 32) | 2; the next use has generation 4, so the old id fails
  // in Find.
  uint64_t id = (static_cast<uint64_t>(e.generation) << 32) | slot;
  h.promise().routines = this;
  h.promise().id = id;
  Resume(id);
  return Running(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

bool Routines::Running(RoutineHandle handle) const { return handle.id && Find(handle.id); }

void Routines::Stop(RoutineHandle& handle) {
  uint64_t id = std::exchange(handle.id, 0);
  if (!id || !Find(id)) return;
  if (id == running_) {
    stopRunning_ = true;  // destroyed once it suspends
    return;
  }
  Destroy(id);
}

void Routines::StopAll() {
  std::vector<uint64_t> ids;
  for (size_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot].handle) ids.push_back((static_cast<uint64_t>(slots_[slot].generation) << 32) | slot);
  for (uint64_t id : ids) {
    RoutineHandle h{id};
    Stop(h);
  }
}

void Routines::Destroy(uint64_t id) {
  Entry* e = Find(id);
  if (!e) return;
  // The slot is emptied before the frame is destroyed, since destructors of the routine's locals
  // may call back into Start or Stop.
  auto h = std::exchange(e->handle, {});
  e->name.clear();
  e->lastingName = nullptr;
  freeSlots_.push_back(static_cast<uint32_t>(id & 0xffffffffu));
  --liveCount_;  // queued entries for this id are skipped lazily
  h.destroy();
}

void Routines::Resume(uint64_t id) {
  Entry* e = Find(id);
  if (!e) return;
  // A copy, because a routine started during the resume can grow slots_ and leave e dangling.
  auto h = e->handle;
  // Saved and restored because a routine may start another, which resumes inside this call.
  uint64_t outer = std::exchange(running_, id);
  bool outerStop = std::exchange(stopRunning_, false);
  h.resume();
  bool stopped = stopRunning_;
  running_ = outer;
  stopRunning_ = outerStop;
  if (stopped || h.done()) Destroy(id);
}

void Routines::PushDue(const Due& d) {
  due_.push_back(d);
  size_t i = due_.size() - 1;
  while (i > 0) {
    size_t parent = (i - 1) / 2;
    if (!(due_[parent] > d)) break;
    due_[i] = due_[parent];
    i = parent;
  }
  due_[i] = d;
}

void Routines::SiftDown(size_t i) {
  const size_t n = due_.size();
  const Due d = due_[i];
  for (;;) {
    size_t child = 2 * i + 1;
    if (child >= n) break;
    if (child + 1 < n && due_[child] > due_[child + 1]) ++child;
    if (!(d > due_[child])) break;
    due_[i] = due_[child];
    i = child;
  }
  due_[i] = d;
}

void Routines::PopFirstDue() {
  due_.front() = due_.back();
  due_.pop_back();
  if (!due_.empty()) SiftDown(0);
}

void Routines::ResumeFirstDue() {
  const uint64_t id = due_.front().id;
  // Nested resumes (a routine started from this one) push their waits as usual; only this routine's own
  // next wait takes the first entry's place.
  const uint64_t outer = std::exchange(firstDueOwner_, id);
  Resume(id);
  if (firstDueOwner_ == id) PopFirstDue();  // it finished, was stopped, or waits for a frame
  firstDueOwner_ = outer;
}

void Routines::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  Routines* r = h.promise().routines;
  const uint64_t id = h.promise().id;
  // A zero wait yields to the next frame, so a routine can never spin within one frame.
  if (!(seconds > 0)) {
    r->frameWaiters_.push_back(id);
    return;
  }
  Due d{OnGrid(r->now_ + seconds), r->seq_++, id};
  // The front entry is the one that woke this routine, so it is overwritten and sifted down;
  // clearing the owner tells ResumeFirstDue not to pop it.
  if (r->firstDueOwner_ == id && id != 0) {
    r->firstDueOwner_ = 0;
    r->due_.front() = d;
    r->SiftDown(0);
  } else {
    r->PushDue(d);
  }
}

void Routines::FrameAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  h.promise().routines->frameWaiters_.push_back(h.promise().id);
}

void Routines::ResumeSoon(uint64_t id) { PushDue(Due{now_, seq_++, id}); }

void Routines::RunDue(double until) {
  // The front is read afresh each pass: from time 0, a routine waiting 0.1 over and over resumes
  // at 0.1, 0.2 and 0.3 within RunDue(0.35).
  while (!due_.empty() && due_.front().time <= until) {
    if (due_.front().time > now_) now_ = due_.front().time;
    ResumeFirstDue();
  }
  if (until > now_) now_ = until;
}

// Leaves now_ at the last resumed wait, not at limit; a wait due exactly at limit stays queued.
void Routines::RunDueBefore(double limit) {
  while (!due_.empty() && due_.front().time < limit) {
    if (due_.front().time > now_) now_ = due_.front().time;
    ResumeFirstDue();
  }
}

// 0.1 + 0.2 and 0.3 differ in their last bits, yet both become 0.3 here, so seq decides their
// order.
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
  const Entry* e = Find(id);
  std::string name = !e ? "routine" : e->lastingName ? e->lastingName : e->name;
  if (log_) log_("Routine " + name + " failed: " + what);
}

}  // namespace halvane
