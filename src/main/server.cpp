#include "server.h"

// This Boost's Asio takes C++20 coroutines only from GCC; clang has them as
// well (the sanitizer build).
#if defined(__clang__) && defined(__cpp_impl_coroutine) && __has_include(<coroutine>)
#define BOOST_ASIO_HAS_CO_AWAIT 1
#define BOOST_ASIO_HAS_STD_COROUTINE 1
#endif

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "edge.h"
#include "pool.h"
#include "platform/platform.h"
#include "web/tree.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace tl {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;
using boost::system::error_code;

namespace {

// After an answer on a connection that is closing with unread input, what
// the client still sends is read and dropped for this long, so that the
// close does not reset the connection before the client has read the answer.
constexpr auto kLinger = std::chrono::seconds(2);
constexpr auto kLingerTick = std::chrono::milliseconds(20);
// A call thread leaves after this long without work, so an idle server
// holds none.
constexpr auto kCallSpare = std::chrono::seconds(10);
constexpr std::string_view kRetryAfter = "2";
// How long a loop whose work has run out looks for more before it sleeps
// (Loop::lookOn): long enough for a client on the same machine to send its
// next request after an answer (20 µs missed it after the larger files),
// short beside the work of a page.
constexpr auto kLookOn = std::chrono::microseconds(50);

// The Date header, formatted once a second per thread.
std::string_view dateNow() {
  thread_local std::int64_t last = -1;
  thread_local std::string text;
  std::int64_t now = platform::nowSeconds();
  if (now != last) {
    last = now;
    text = httpDate(now);
  }
  return text;
}

// Whether a connection's socket is known to hold no unread input, with
// nothing run on its loop since it was found so. Then its next bytes come
// with a readiness event still to be reported, and the connection waits for
// it without first trying a read that would find nothing: one call fewer an
// answer, as the next request of a keep-alive client mostly comes after its
// answer. Any other work on the loop (a suspended send, a call answered off
// the loop) may take that event with no wait to give it to, so it clears this.
struct Quiet {
  bool drained = false;
};

// Reads from the socket until the edge's reader has what it needs; false
// when the connection failed (the client is gone: no answer).
awaitable<bool> pull(tcp::socket& sock, edge::Reader& in, edge::Reader::Step& step, Quiet& quiet) {
  while ((step = in.step()) == edge::Reader::Step::more) {
    error_code ec;
    std::span<char> room = in.space();
    std::size_t n = 0;
    if (platform::onWindows()) {
      n = co_await sock.async_read_some(asio::buffer(room.data(), room.size()),
                                        asio::redirect_error(use_awaitable, ec));
    } else {
      if (quiet.drained) {
        co_await sock.async_wait(tcp::socket::wait_read, asio::redirect_error(use_awaitable, ec));
        if (ec) co_return false;
      }
      n = sock.read_some(asio::buffer(room.data(), room.size()), ec); // the socket does not block
      if (ec == asio::error::would_block) {
        quiet.drained = true;
        continue;
      }
      quiet.drained = !ec && n < room.size();
    }
    if (ec == asio::error::eof) {
      in.ended();
    } else if (ec) {
      co_return false;
    } else {
      in.got(n);
    }
  }
  co_return true;
}

// Writes the status line and the fields of `res` into `head`, which keeps its
// storage from answer to answer.
void writeHead(std::string& head, const Response& res, bool bodyless, bool keepAlive, unsigned version) {
  char number[24];
  auto put = [&](std::size_t n) {
    head.append(number, std::to_chars(number, number + sizeof number, n).ptr);
  };
  // A server answers with its own version, whatever the client's.
  head.assign("HTTP/1.1 ");
  put(static_cast<unsigned>(res.status));
  head += ' ';
  auto reason = http::obsolete_reason(static_cast<http::status>(res.status));
  head.append(reason.data(), reason.size());
  head.append("\r\nDate: ").append(dateNow());
  for (const auto& [name, value] : res.headers) head.append("\r\n").append(name).append(": ").append(value);
  if (!bodyless) {
    head.append("\r\nContent-Length: ");
    put(res.content().size());
  }
  if (!keepAlive) head.append("\r\nConnection: close");
  if (keepAlive && version < 11) head.append("\r\nConnection: keep-alive");
  head.append("\r\n\r\n");
}

// Bodies of the embedded tree from this size on are sent from its image
// (tree::Image) by the system, without a copy through the process; below
// it, one gathered write costs less than the extra calls.
constexpr std::size_t kSendFileFrom = 16384;

// The head, then the file's bytes, as fast as the socket takes them (the
// session made it non-blocking, as sendSome needs).
awaitable<bool> sendFile(tcp::socket& sock, std::intptr_t file, platform::Sending s, Quiet& quiet) {
  error_code ec;
  for (;;) {
    if (!platform::sendSome(static_cast<std::intptr_t>(sock.native_handle()), file, s)) co_return false;
    if (s.done()) co_return true;
    quiet.drained = false;
    co_await sock.async_wait(tcp::socket::wait_write, asio::redirect_error(use_awaitable, ec));
    if (ec) co_return false;
  }
}

// One gathered write of the head and the body, which is sent from where it
// lies: a large file of the embedded tree from the tree's image, any other
// body from memory. Off Windows what the socket takes at once goes without
// a trip through the loop; the rest, if any, as the socket drains.
awaitable<bool> write(tcp::socket& sock, std::string& head, const Response& res, bool headOnly,
                      bool keepAlive, unsigned version, Quiet& quiet) {
  bool bodyless = res.status == 204 || res.status == 304 || (res.status >= 100 && res.status < 200);
  writeHead(head, res, bodyless, keepAlive, version);
  std::string_view body = headOnly || bodyless ? std::string_view() : res.content();
  if (res.borrowed && body.size() >= kSendFileFrom) {
    const tree::Image& image = tree::image();
    std::int64_t at = image.offset(body);
    if (at >= 0)
      co_return co_await sendFile(sock, image.file(), {head, static_cast<std::uint64_t>(at), body.size()}, quiet);
  }
  std::array<asio::const_buffer, 2> parts{asio::buffer(head), asio::buffer(body.data(), body.size())};
  error_code ec;
  if (!platform::onWindows()) {
    std::size_t n = sock.write_some(parts, ec); // the socket does not block
    if (ec && ec != asio::error::would_block) co_return false;
    if (n >= head.size()) {
      parts = {asio::buffer(body.data() + (n - head.size()), body.size() - (n - head.size())), asio::const_buffer()};
    } else {
      parts[0] += n;
    }
    if (parts[0].size() + parts[1].size() == 0) co_return true;
  }
  quiet.drained = false;
  co_await asio::async_write(sock, parts, asio::redirect_error(use_awaitable, ec));
  co_return !ec;
}

// Closes a connection that may still have unread input: stop sending, read
// and drop what the client still sends until it stops or the linger time is
// up, then close. The reads do not wait: what has come is taken every tick,
// so the bound holds whatever the platform makes of receive time-outs.
awaitable<void> linger(tcp::socket& sock) {
  error_code ec;
  sock.shutdown(tcp::socket::shutdown_send, ec);
  sock.non_blocking(true, ec);
  asio::steady_timer tick(sock.get_executor());
  std::array<char, 4096> sink;
  for (auto until = std::chrono::steady_clock::now() + kLinger; std::chrono::steady_clock::now() < until;) {
    sock.read_some(asio::buffer(sink), ec);
    if (ec == asio::error::would_block) {
      tick.expires_after(kLingerTick);
      co_await tick.async_wait(asio::redirect_error(use_awaitable, ec));
    }
    if (ec) break;
  }
  sock.close(ec);
}

// One connection's task: its requests are read and answered by `answer` one
// after the other, keep-alive until either side closes.
template <typename Answer>
awaitable<void> session(tcp::socket sock, Answer answer) {
  error_code ec;
  sock.set_option(tcp::no_delay(true), ec);
  // Reads and writes are tried at once and waited for only when the socket
  // has nothing or takes no more (see pull and write).
  if (!platform::onWindows()) {
    sock.non_blocking(true, ec);
    if (ec) co_return;
  }
  edge::Reader in;
  std::string head;
  Quiet quiet;
  for (;;) {
    edge::Reader::Step step;
    if (!co_await pull(sock, in, step, quiet) || step == edge::Reader::Step::gone) co_return;
    edge::Taken& taken = in.taken();
    if (step == edge::Reader::Step::head && taken.refusal == 0) {
      if (taken.expectContinue) {
        static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        quiet.drained = false;
        co_await asio::async_write(sock, asio::buffer(kContinue), asio::redirect_error(use_awaitable, ec));
        if (ec) co_return;
      }
      if (!co_await pull(sock, in, step, quiet)) co_return;
    }
    Response res;
    if (taken.refusal == 0) {
      bool waited = false;
      res = co_await answer(taken.req, waited);
      if (waited) quiet.drained = false;
    } else {
      // Malformed framing, a refused head or a body cut short: the edge's
      // own answer, then close.
      errorAnswer(res, taken.refusal, taken.refusal == 501 ? "not implemented" : "bad request");
    }
    if (!co_await write(sock, head, res, taken.headOnly, taken.keepAlive, taken.version, quiet)) co_return;
    if (!taken.keepAlive) {
      co_await linger(sock);
      co_return;
    }
    in.next();
  }
}

// An event loop and the one thread that runs it.
struct Loop {
  // One thread runs it: the loop's own work then skips the locks that
  // several would need (the acceptor and the call pool still post to it).
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};

  bool start() {
    try {
      // The loop's system parts (its event wait, wake-up and timer
      // descriptors) are made now: made at the first connection, they would
      // fail just when descriptors have run out.
      asio::steady_timer made(io);

      std::thread([this] { run(); }).detach();
      return true;
    } catch (...) {
      return false; // no thread to be had: the server goes on with the loops it has
    }
  }

  // Whatever escapes a piece of work (a failure to allocate, say) ends that
  // piece alone.
  void run() {
    for (;;) try {
        for (;;) {
          io.run_one(); // sleeps until work comes
          lookOn();
        }
      } catch (...) {
      }
  }

  // Once its work has run out, the loop keeps looking for more for a moment
  // before it sleeps. A client that sends its requests back to back mostly
  // has the next one in within that moment, and it is taken at once: waking
  // a sleeping thread took longer than the answer itself. A steady run of
  // requests then costs about the CPU time the wake-ups did; a lone one
  // costs the moment more. A loop at rest stays asleep: it looks on only
  // after work.
  void lookOn() {
    using clock = std::chrono::steady_clock;
    for (auto until = clock::now() + kLookOn; clock::now() < until;)
      if (io.poll() > 0) until = clock::now() + kLookOn;
  }
};

// The answer when a request cannot be taken on now (every call thread busy
// and the queue full, or no descriptor left): the client may try again soon.
Response busy() {
  Response res;
  res.set("Retry-After", kRetryAfter);
  errorAnswer(res, 503, "busy");
  return res;
}

} // namespace

struct Server::State {
  asio::io_context io; // the listening socket's, never run: accepts block
  tcp::acceptor acceptor{io};
  Handle handle;
  Waits waits;
  Pool calls{kCallThreads, kCallQueue, kCallSpare};
  std::vector<std::unique_ptr<Loop>> loops;
  std::size_t next = 0;
  bool spare = false; // a descriptor is held back for running out

  // Runs the handler where the request says: on the loop, or on the call
  // pool for one that may wait on the outside, then back on the loop. A
  // request the pool cannot take now is answered 503 at once.
  // `waited` tells whether it went off the loop.
  awaitable<Response> answer(const Request& req, bool& waited) {
    if (!waits || !waits(req)) co_return handle(req);
    waited = true;
    co_return co_await asio::async_initiate<decltype(use_awaitable), void(Response)>(
        [this, &req](auto done) {
          auto ex = asio::get_associated_executor(done);
          // The pool's work is copyable; the completion is not.
          auto back = std::make_shared<decltype(done)>(std::move(done));
          bool taken = calls.add([this, &req, ex, back] {
            Response res;
            try {
              res = handle(req);
            } catch (...) {
              res = busy(); // no memory for this one now
            }
            try {
              asio::post(ex, [back, res = std::move(res)]() mutable { (*back)(std::move(res)); });
            } catch (...) {
              // No memory to hand the answer back: the connection waits
              // until the client gives up.
            }
          });
          if (!taken) asio::post(ex, [back]() mutable { (*back)(busy()); });
        },
        use_awaitable);
  }

  // Takes one connection and starts its task on the next loop. False when
  // the listening socket has failed.
  bool accept() {
    Loop& loop = *loops[next++ % loops.size()];
    tcp::socket sock(loop.io);
    error_code ec;
    if (!spare) spare = platform::holdSpare();
    acceptor.accept(sock, ec);
    if (ec == asio::error::no_descriptors && spare) {
      // Out of descriptors: the one held back takes the client, which is
      // told to come back rather than left waiting in the queue.
      platform::freeSpare();
      spare = false;
      acceptor.accept(sock, ec);
      if (!ec) {
        platform::keepPrivate(static_cast<std::intptr_t>(sock.native_handle()));
        asio::co_spawn(loop.io, refuse(std::move(sock)), asio::detached);
        return true;
      }
    }
    if (ec) {
      if (!acceptor.is_open() || ec == asio::error::bad_descriptor) return false;
      // Out of descriptors with none held back, or an aborted handshake:
      // wait a moment, go on.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return true;
    }
    platform::keepPrivate(static_cast<std::intptr_t>(sock.native_handle()));
    // A descriptor freed between the failed hold and the accept went to this
    // client. Were it served, it could hold the last descriptor for as long
    // as it stays, and every client after it would wait unanswered in the
    // queue: it is told to come back, and its descriptor is held back again
    // once its answer has gone. (Windows has no descriptor limit to hold
    // one back for.)
    if (!spare && !platform::onWindows() && !(spare = platform::holdSpare())) {
      asio::co_spawn(loop.io, refuse(std::move(sock)), asio::detached);
      return true;
    }
    asio::co_spawn(loop.io, session(std::move(sock), [this](const Request& req, bool& waited) { return answer(req, waited); }),
                   asio::detached);
    return true;
  }

  // The answer to a client taken on the descriptor held back: 503 without
  // reading its request, then the bounded close.
  static awaitable<void> refuse(tcp::socket sock) {
    std::string head;
    Quiet quiet;
    co_await write(sock, head, busy(), false, false, 11, quiet);
    co_await linger(sock);
  }
};

Server::Server() : state_(std::make_unique<State>()) {}
Server::~Server() = default;

bool Server::listen(std::uint16_t port) {
  error_code ec;
  tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), port);
  auto& acc = state_->acceptor;
  acc.open(at.protocol(), ec);
  if (ec) return false;
  platform::keepPrivate(static_cast<std::intptr_t>(acc.native_handle()));
  // SO_REUSEADDR on POSIX lets a restart bind past TIME_WAIT; on Windows the
  // same option would let two processes share the port, which must fail.
  if (!platform::onWindows()) acc.set_option(asio::socket_base::reuse_address(true), ec);
  acc.bind(at, ec);
  if (ec) return false;
  acc.listen(asio::socket_base::max_listen_connections, ec);
  return !ec;
}

std::uint16_t Server::port() const {
  error_code ec;
  return state_->acceptor.local_endpoint(ec).port();
}

void Server::serve(Handle handle, Waits waits) {
  State& s = *state_;
  s.handle = std::move(handle);
  s.waits = std::move(waits);
  // A loop, each on a thread of its own, for every three cores this process
  // may use: the clients (the browser) share the machine, and much of an
  // answer's work is the system's, done on the sending loop's core. Fewer
  // loops each find more connections ready at a wait; with one for every two
  // cores they woke more often per answer and spent more time per answer.
  // This thread accepts.
  unsigned loops = std::max(1u, platform::usableCores() / 3);
  // A heap for each loop and one that the call threads share: they mostly
  // wait, and a heap each would keep 64 MiB of address space per thread.
  platform::capHeaps(loops + 1);
  for (unsigned i = 0; i < loops; ++i) {
    auto loop = std::make_unique<Loop>();
    if (loop->start()) s.loops.push_back(std::move(loop));
  }
  if (s.loops.empty()) return;
  for (;;) {
    try {
      if (!s.accept()) return;
    } catch (...) {
      // No memory to start this connection's task: it is dropped (its
      // socket closes on the way out), the server goes on.
    }
  }
}

} // namespace tl
