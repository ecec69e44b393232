// The upstream client on WinHTTP: the system's proxy settings and
// certificate store. WinHTTP pools connections per session, so one session
// per client gives connection reuse. Its time limits are per step; each step
// gets what is left of the request's whole limit, so the sum stays within it.
#include "upstream.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>

namespace tl::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::wstring wide(std::string_view s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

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

bool late(Clock::time_point deadline) { return Clock::now() >= deadline; }

void limitSteps(HINTERNET request, Clock::time_point deadline) {
  int ms = left(deadline);
  WinHttpSetTimeouts(request, ms, ms, ms, ms);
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
  Handle request(WinHttpOpenRequest(connection.h, verb.c_str(), target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (!request) return out;

  // No cookie store and no automatic sign-in, like a plain client.
  DWORD features = WINHTTP_DISABLE_COOKIES;
  WinHttpSetOption(request.h, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
  DWORD logon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
  WinHttpSetOption(request.h, WINHTTP_OPTION_AUTOLOGON_POLICY, &logon, sizeof logon);

  std::wstring lines;
  for (const auto& [name, value] : headers) lines += wide(name) + L": " + wide(value) + L"\r\n";
  if (!lines.empty() &&
      !WinHttpAddRequestHeaders(request.h, lines.c_str(), static_cast<DWORD>(lines.size()),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE))
    return out;

  const bool withBody = method != "GET";
  limitSteps(request.h, deadline);
  if (!WinHttpSendRequest(request.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                          withBody ? const_cast<char*>(body.data()) : WINHTTP_NO_REQUEST_DATA,
                          withBody ? static_cast<DWORD>(body.size()) : 0,
                          withBody ? static_cast<DWORD>(body.size()) : 0, 0))
    return out;
  if (late(deadline)) return out;
  limitSteps(request.h, deadline);
  if (!WinHttpReceiveResponse(request.h, nullptr) || late(deadline)) return out;

  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return out;

  // Index 0 asks for the first Content-Type of the final answer.
  DWORD index = 0;
  DWORD bytes = 0;
  WinHttpQueryHeaders(request.h, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes, &index);
  if (GetLastError() == ERROR_INSUFFICIENT_BUFFER && bytes > 0) {
    std::wstring type(bytes / sizeof(wchar_t), L'\0');
    index = 0;
    if (WinHttpQueryHeaders(request.h, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_HEADER_NAME_BY_INDEX, type.data(),
                            &bytes, &index)) {
      type.resize(bytes / sizeof(wchar_t));
      out.contentType = narrow(type);
    }
  }

  // Read up to the cap; what lies beyond it is never read.
  char chunk[65536];
  while (out.body.size() < cap) {
    if (late(deadline)) return Exchange{};
    limitSteps(request.h, deadline);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, cap - out.body.size()));
    DWORD got = 0;
    if (!WinHttpReadData(request.h, chunk, want, &got)) return Exchange{};
    if (got == 0) break;
    out.body.append(chunk, got);
  }
  if (status < 100 || status > 999) return Exchange{};
  out.answered = true;
  out.status = static_cast<int>(status);
  return out;
}

} // namespace tl::platform
