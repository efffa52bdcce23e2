#pragma once
// Timed routines: cooperative C++20 coroutines stepped by the game frame.
// A wait resumes at its exact due game time, so a routine's step rate does not depend on the frame rate.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace halvane {

class Routines;

// The return type of every timed routine.
class Routine {
 public:
  struct promise_type {
    Routines* routines = nullptr;
    uint64_t id = 0;
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();
  };
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class Routines;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

// A running routine as its starter knows it; 0 means none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routines {
 public:
  Routines() = default;
  Routines(const Routines&) = delete;
  ~Routines();

  // Runs the routine at once up to its first wait, like the engine's start of a routine.
  RoutineHandle Start(Routine routine, std::string name = {});
  // The same with a name that lasts as long as the program (a literal): many routines start every second
  // (a pop-up per gate pass), and a name kept as a string was an allocation each.
  RoutineHandle Start(Routine routine, const char* lastingName);
  void Stop(RoutineHandle& handle);  // safe on a finished or empty handle; clears it
  void StopAll();
  bool Running(RoutineHandle handle) const;
  size_t Count() const { return liveCount_; }

  // Game time in seconds since start; waits are measured against it.
  double Time() const { return now_; }
  // Advances game time to `until`, resuming every wait that falls due, in due order, each at its own due time.
  void RunDue(double until);
  // Resumes, in due order, every wait due strictly before `limit` (what falls due ahead of a physics step).
  void RunDueBefore(double limit);
  // Moves game time on to `t` without resuming anything (the moment of a physics step).
  void AdvanceTo(double t) {
    if (t > now_) now_ = t;
  }
  // Due times lie on a grid of a microsecond, so the same waits fall due at the same moments however the
  // frames that led there summed their seconds.
  static double OnGrid(double t);
  // Resumes the routines waiting for the next frame (once per frame, after the due waits).
  void RunFrameWaiters();

  struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
  };
  struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
  };

  // Resumes a routine that was suspended on something asynchronous (see AsyncResult).
  void ResumeSoon(uint64_t id);
  void Log(std::function<void(const std::string&)> sink) { log_ = std::move(sink); }
  void ReportError(uint64_t id, const std::string& what);

 private:
  // A routine's slot; its id is the slot and the slot's generation, so a handle to a finished routine never
  // names the one that took its slot, and finding a routine is an index, not a hash.
  struct Entry {
    std::coroutine_handle<Routine::promise_type> handle;  // null: a free slot
    std::string name;
    const char* lastingName = nullptr;  // instead of name, when the starter gave a literal
    uint32_t generation = 0;
  };
  struct Due {
    double time;
    uint64_t seq;
    uint64_t id;
    bool operator>(const Due& o) const { return time != o.time ? time > o.time : seq > o.seq; }
  };
  RoutineHandle Launch(Routine routine, const char* lastingName, std::string name);
  Entry* Find(uint64_t id);
  const Entry* Find(uint64_t id) const;
  void Resume(uint64_t id);
  void Destroy(uint64_t id);
  // Resumes the routine whose wait is first in the queue. A routine that waits again (nearly every one)
  // takes its own place in the queue, one sift instead of a pop and a push.
  void ResumeFirstDue();
  void PushDue(const Due& d);
  void PopFirstDue();
  void SiftDown(size_t i);

  double now_ = 0;
  uint64_t seq_ = 0;
  uint64_t running_ = 0;        // id of the routine being resumed now
  bool stopRunning_ = false;    // the running routine was stopped from inside itself
  uint64_t firstDueOwner_ = 0;  // the routine resumed from the queue's first entry, while that entry stands
  std::vector<Entry> slots_;
  std::vector<uint32_t> freeSlots_;
  size_t liveCount_ = 0;
  std::vector<Due> due_;        // a binary min-heap on (time, seq); entries of stopped routines are skipped
  std::vector<uint64_t> frameWaiters_;
  std::vector<uint64_t> spareWaiters_;  // the last frame's list, kept for its memory
  std::vector<uint64_t> soon_;
  std::function<void(const std::string&)> log_;
};

inline Routines::WaitAwaiter Wait(double seconds) { return {seconds}; }
inline Routines::FrameAwaiter NextFrame() { return {}; }

// The result of an asynchronous call, completed later on the main thread; a routine can co_await it.
template <class T>
class AsyncResult {
 public:
  struct State {
    std::optional<T> value;
    Routines* routines = nullptr;
    uint64_t waiter = 0;
    std::vector<std::function<void(const T&)>> continuations;
  };
  AsyncResult() : state_(std::make_shared<State>()) {}
  void Complete(T value) const {
    state_->value = std::move(value);
    for (auto& c : state_->continuations) c(*state_->value);
    state_->continuations.clear();
    if (state_->waiter && state_->routines) state_->routines->ResumeSoon(std::exchange(state_->waiter, 0));
  }
  bool Done() const { return state_->value.has_value(); }
  const T& Value() const { return *state_->value; }
  void Then(std::function<void(const T&)> fn) const {
    if (Done()) fn(*state_->value);
    else state_->continuations.push_back(std::move(fn));
  }

  bool await_ready() const noexcept { return Done(); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    state_->routines = h.promise().routines;
    state_->waiter = h.promise().id;
  }
  T await_resume() const { return *state_->value; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace halvane
