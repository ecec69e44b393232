// The upstream client on WinHTTP: the system's proxy settings and
// certificate store. WinHTTP pools connections per session, so one session
// per client gives connection reuse. Its own time limits are per step and a
// slow drip of bytes renews them, so a watcher closes the request handle when
// the whole limit is up, which ends any call still waiting on it.
#include "upstream.h"
#include "wide.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tl::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Closes a WinHTTP handle when it goes out of scope.
struct Handle {
  HINTERNET h = nullptr;
  Handle() = default;
  explicit Handle(HINTERNET x) : h(x) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
  explicit operator bool() const { return h != nullptr; }
};

// Milliseconds left before `deadline`; at least 1, as 0 would mean "none".
int left(Clock::time_point deadline) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(ms, 1, 0x7fffffff));
}


// Owns a request handle and closes it at the deadline at the latest, from a
// thread of its own if the request is still running then.
class Watched {
 public:
  Watched(HINTERNET h, Clock::time_point deadline) : h_(h) {
    if (h_) watcher_ = std::thread([this, deadline] {
      std::unique_lock<std::mutex> hold(lock_);
      if (!done_.wait_until(hold, deadline, [this] { return finished_; })) close();
    });
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;
  ~Watched() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      finished_ = true;
      close();
    }
    done_.notify_all();
    if (watcher_.joinable()) watcher_.join();
  }
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // Whether the watcher has closed the handle; once it has, the handle must
  // not be touched again, so callers look after every call that can wait.
  bool expired() {
    std::lock_guard<std::mutex> hold(lock_);
    return closed_;
  }

 private:
  void close() { // with lock_ held
    if (!closed_ && h_) WinHttpCloseHandle(h_);
    closed_ = true;
  }

  HINTERNET h_;
  std::mutex lock_;
  std::condition_variable done_;
  bool finished_ = false;
  bool closed_ = false;
  std::thread watcher_;
};

void limitSteps(HINTERNET request, Clock::time_point deadline) {
  int ms = left(deadline);
  WinHttpSetTimeouts(request, ms, ms, ms, ms);
  // Waiting for the answer's head has a limit of its own, beside the four.
  DWORD head = static_cast<DWORD>(ms);
  WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &head, sizeof head);
}

} // namespace

struct Upstream::Impl {
  std::chrono::milliseconds limit;
  HINTERNET session = nullptr;
};

Upstream::Upstream(std::chrono::milliseconds limit) : impl_(std::make_unique<Impl>()) {
  impl_->limit = limit;
  // The system's proxy, with automatic discovery where the system has it.
  impl_->session = WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0);
  if (!impl_->session)
    impl_->session = WinHttpOpen(L"", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0);
  if (impl_->session) {
    DWORD redirects = 10;
    WinHttpSetOption(impl_->session, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);
    // Every connection thread of the relay may be waiting on the service.
    DWORD conns = 128;
    WinHttpSetOption(impl_->session, WINHTTP_OPTION_MAX_CONNS_PER_SERVER, &conns, sizeof conns);
  }
}

Upstream::~Upstream() {
  if (impl_->session) WinHttpCloseHandle(impl_->session);
}

Exchange Upstream::request(std::string_view method, const std::string& url,
                           const std::vector<std::pair<std::string, std::string>>& headers,
                           std::string_view body, std::size_t cap) const {
  Exchange out;
  if (!impl_->session) return out;
  const Clock::time_point deadline = Clock::now() + impl_->limit;

  std::wstring wurl = wide(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (wurl.empty() || !WinHttpCrackUrl(wurl.c_str(), static_cast<DWORD>(wurl.size()), 0, &parts)) return out;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return out;
  if (parts.dwHostNameLength == 0) return out;
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty()) target = L"/";

  Handle connection(WinHttpConnect(impl_->session, host.c_str(), parts.nPort, 0));
  if (!connection) return out;
  std::wstring verb = wide(method);
  Watched request(WinHttpOpenRequest(connection.h, verb.c_str(), target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0),
                  deadline);
  if (!request) return out;

  // No cookie store and no automatic sign-in, like a plain client.
  DWORD features = WINHTTP_DISABLE_COOKIES;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  DWORD logon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_AUTOLOGON_POLICY, &logon, sizeof logon);

  std::wstring lines;
  for (const auto& [name, value] : headers) lines += wide(name) + L": " + wide(value) + L"\r\n";
  if (!lines.empty() &&
      !WinHttpAddRequestHeaders(request.get(), lines.c_str(), static_cast<DWORD>(lines.size()),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
    return out;

  const bool withBody = method != "GET";
  limitSteps(request.get(), deadline);
  if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          withBody ? const_cast<char*>(body.data()) : WINHTTP_NO_REQUEST_DATA,
                          withBody ? static_cast<DWORD>(body.size()) : 0,
                          withBody ? static_cast<DWORD>(body.size()) : 0, 0) ||
      request.expired())
    return out;
  limitSteps(request.get(), deadline);
  if (!WinHttpReceiveResponse(request.get(), nullptr) || request.expired()) return out;

  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return out;

  // Index 0 asks for the first Content-Type of the final answer.
  DWORD index = 0;
  DWORD bytes = 0;
  WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes,
                      &index);
  if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && bytes > 0) {
    std::wstring type(bytes / sizeof(wchar_t), L'\0');
    index = 0;
    if (WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, type.data(),
                            &bytes, &index)) {
      type.resize(bytes / sizeof(wchar_t));
      out.contentType = narrow(type);
    }
  }

  // Read what has arrived, as it arrives, up to the cap; what lies beyond
  // it is never read.
  std::string chunk;
  while (out.body.size() < cap) {
    limitSteps(request.get(), deadline);
    DWORD ready = 0;
    if (!WinHttpQueryDataAvailable(request.get(), &ready) || request.expired()) return Exchange{};
    if (ready == 0) break;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(ready, cap - out.body.size()));
    chunk.resize(want);
    DWORD got = 0;
    if (!WinHttpReadData(request.get(), chunk.data(), want, &got) || request.expired()) return Exchange{};
    if (got == 0) break;
    out.body.append(chunk.data(), got);
  }
  if (status < 100 || status > 999) return Exchange{};
  out.answered = true;
  out.status = static_cast<int>(status);
  return out;
}

} // namespace tl::platform
