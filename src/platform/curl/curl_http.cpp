/*
 * Runs HTTP exchanges on one worker thread that drives a libcurl multi handle. Send queues a job
 * under the mutex and wakes the worker; Run gives it an easy handle, drives it, and moves it to
 * the finished queue once libcurl reports the result. Pump takes that queue and calls the
 * callbacks on its own thread, so they don't run on the worker. The two queues, the unfinished
 * count and the stop flag are shared under the mutex, while a running job belongs to the worker.
 */
#include "platform/curl/curl_http.h"

#include "platform/curl/curl_library.h"

#include <algorithm>
#include <cctype>

namespace halvane {

// libcurl holds raw pointers into a running job (callback data, error buffer), so jobs live on the
// heap and only their unique_ptr moves between queues.
struct CurlHttp::Job {
  HttpRequest request;
  Done done;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  size_t maxBytes = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
  const CurlLibrary* curl = nullptr;
  ~Job() {
    // The easy handle goes first because libcurl doesn't copy the header list and may refer to it
    // until the handle is gone.
    if (easy) curl->easy_cleanup(easy);
    if (headers) curl->slist_free_all(headers);
  }
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<CurlHttp::Job*>(user);
  const size_t n = size * count;
  // Tested before appending, so the body stays within the limit; a reply of exactly maxBytes
  // passes.
  if (job->response.body.size() + n > job->maxBytes) {
    job->tooLarge = true;
    return 0;  // ends the exchange with a write error
  }
  job->response.body.append(data, n);
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* job = static_cast<CurlHttp::Job*>(user);
  const size_t n = size * count;
  // libcurl's header data has no terminating null, so the length must be given.
  std::string line(data, n);
  const size_t colon = line.find(':');
  if (line.rfind("HTTP/", 0) == 0) {
    job->response.headers.clear();  // a new status line: an interim 100 Continue, or a redirect's
  } else if (colon != std::string::npos) {
    // "Content-Type: text/html\r\n" is stored as "content-type" and "text/html"; a repeated header
    // keeps a separate entry for each line.
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string value = line.substr(colon + 1);
    const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    value.erase(value.begin(), std::find_if(value.begin(), value.end(), notSpace));
    // base() points just past the last non-space character, so this erase drops the trailing CR
    // LF.
    value.erase(std::find_if(value.rbegin(), value.rend(), notSpace).base(), value.end());
    job->response.headers.emplace_back(std::move(name), std::move(value));
  }
  return n;
}

}  // namespace

CurlHttp::CurlHttp(const CurlLibrary& curl) : curl_(curl) {
  if (!curl_.Loaded()) return;  // every request then fails as an unreachable network does: the game plays offline
  multi_ = curl_.multi_init();
  // Started last, since Run reads multi_ as soon as it begins.
  worker_ = std::thread([this] { Run(); });
}

CurlHttp::~CurlHttp() {
  if (!multi_) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Cuts the worker's poll short; the join must then come before multi_cleanup because Run uses
  // the handle until it returns.
  curl_.multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  curl_.multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttp::Send(HttpRequest request, Done done) {
  if (beforeSend) beforeSend(request);
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  job->done = std::move(done);
  // Copied into the job, so the worker doesn't read the public field and a later change affects
  // later requests.
  job->maxBytes = maxReplyBytes;
  job->curl = &curl_;
  ++inFlight_;
  if (!multi_) {
    job->response.error = "no libcurl: " + curl_.error;
    std::lock_guard lock(mutex_);
    // Goes straight to the finished queue without touching unfinished_, so WaitAll has nothing to
    // wait for here.
    finished_.push_back(std::move(job));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ++unfinished_;
    incoming_.push_back(std::move(job));
  }
  curl_.multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttp::Pump() {
  std::deque<std::unique_ptr<Job>> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(finished_);
  }
  // The lock is released by now, so a callback may call Send; what that adds is answered by a
  // later Pump.
  for (auto& job : ready) {
    --inFlight_;
    job->done(job->response);
  }
}

void CurlHttp::WaitAll() {
  std::unique_lock lock(mutex_);
  // Waits for the worker alone; the callbacks still need a Pump afterwards.
  finishedCv_.wait(lock, [this] { return unfinished_ == 0 || stopping_; });
}

void CurlHttp::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Job>> running;
  for (;;) {
    std::deque<std::unique_ptr<Job>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      fresh.swap(incoming_);
    }
    for (auto& job : fresh) {
      CURL* easy = curl_.easy_init();
      job->easy = easy;
      const HttpRequest& r = job->request;
      curl_.easy_setopt(easy, CURLOPT_URL, r.url.c_str());
      curl_.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
      // At least 1 ms, because libcurl takes 0 as no limit of our own: 2.5 s gives 2500, 0 gives
      // 1.
      const long timeoutMs = static_cast<long>(std::max(0.001, r.timeoutSeconds) * 1000);
      curl_.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
      curl_.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
      if (r.method == "GET") {
        curl_.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      } else {
        if (r.method != "POST") curl_.easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // Must precede COPYPOSTFIELDS, which copies this many bytes; without it the body would end
        // at its first null byte.
        curl_.easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
        curl_.easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
      }
      for (const auto& [name, value] : r.headers)
        job->headers = curl_.slist_append(job->headers, (name + ": " + value).c_str());
      job->headers = curl_.slist_append(job->headers, "Expect:");  // no 100-continue round trip
      curl_.easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
      curl_.easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
      curl_.easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
      curl_.easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
      curl_.easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
      curl_.easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
      curl_.easy_setopt(easy, CURLOPT_PRIVATE, job.get());
      curl_.multi_add_handle(multi, easy);
      running.push_back(std::move(job));
    }
    int active = 0;
    curl_.multi_perform(multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl_.multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Job* done = nullptr;
      curl_.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&done));
      const CURLcode code = msg->data.result;
      if (code == CURLE_OK) {
        long status = 0;
        curl_.easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        done->response.status = static_cast<int>(status);
        if (status == 0) done->response.error = "no HTTP answer";
      } else {
        done->response.status = 0;
        done->response.body.clear();
        // The size limit is asked first, as libcurl would report it as a plain write error.
        done->response.error = done->tooLarge ? std::string("reply too large")
                               : done->error[0] ? std::string(done->error)
                                                : std::string(curl_.easy_strerror(code));
      }
      // Removing the handle invalidates msg, which is why the result was read above.
      curl_.multi_remove_handle(multi, msg->easy_handle);
      auto it = std::find_if(running.begin(), running.end(), [&](const auto& j) { return j.get() == done; });
      std::unique_ptr<Job> finished = std::move(*it);
      running.erase(it);
      curl_.easy_cleanup(finished->easy);
      // Cleared so that ~Job doesn't clean the handle up a second time.
      finished->easy = nullptr;
      std::lock_guard lock(mutex_);
      finished_.push_back(std::move(finished));
      --unfinished_;
      finishedCv_.notify_all();
    }
    curl_.multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Handles must leave the multi handle before the jobs that own them are destroyed.
  for (auto& job : running) curl_.multi_remove_handle(multi, job->easy);
  std::lock_guard lock(mutex_);
  finishedCv_.notify_all();
}

}  // namespace halvane
