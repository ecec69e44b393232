// The gate as a plain function of a request: what it admits, what it stamps
// and where it sends each request.
#include "main/gate.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace tl {
namespace {

struct Seen {
  std::string where; // "files", "relay" or "" when neither handler ran
};

Request make(std::string method, std::string target, std::string host = "127.0.0.1:47811",
             std::string origin = "", bool withOrigin = false) {
  Request req;
  req.method = std::move(method);
  req.target = target;
  req.host = std::move(host);
  EXPECT_TRUE(parseTarget(target, req));
  if (withOrigin) req.headers.emplace_back("Origin", origin);
  return req;
}

struct GateCase {
  const char* name;
  Request req;
  int status;
  const char* where;      // handler reached
  bool stamped;           // the clock moved
  const char* location;   // Location header, or ""
  const char* cache;      // Cache-Control header, or ""
  const char* body;       // exact body, or nullptr to skip
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class GateTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTable, Decides) {
  const auto& c = GetParam();
  std::atomic<std::int64_t> clock{0};
  Seen seen;
  Gate gate(
      clock, [&](const Request&, Response& r) { seen.where = "files"; r.own("F"); },
      [&](const Request&, Response& r) { seen.where = "relay"; r.own("R"); });
  Response res = gate(c.req);
  EXPECT_EQ(res.status, c.status);
  EXPECT_EQ(seen.where, c.where);
  if (c.stamped) {
    EXPECT_GE(clock.load(), platform::nowSeconds() - 5);
  } else {
    EXPECT_EQ(clock.load(), 0);
  }
  EXPECT_EQ(res.header("Location"), c.location);
  EXPECT_EQ(res.header("Cache-Control"), c.cache);
  if (c.body) {
    EXPECT_EQ(res.content(), c.body);
  }
}

const char* kNotHere = "not here\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GateTable,
    ::testing::Values(
        GateCase{"page_served", make("GET", "/threadloom/"), 200, "files", true, "", "no-cache", "F"},
        GateCase{"page_with_query", make("GET", "/threadloom/?q=1"), 200, "files", true, "", "no-cache", "F"},
        GateCase{"relay", make("POST", "/sayalong/sayalong-tts.php"), 200, "relay", true, "", "no-cache", "R"},
        GateCase{"relay_climbing_out", make("GET", "/sayalong/../threadloom/app.js"), 200, "relay", true, "", "no-cache", "R"},
        GateCase{"ping", make("GET", "/ping"), 204, "", true, "", "", ""},
        GateCase{"ping_post", make("POST", "/ping"), 204, "", true, "", "", ""},
        GateCase{"ping_head", make("HEAD", "/ping"), 204, "", true, "", "", ""},
        GateCase{"ping_foreign_origin", make("GET", "/ping", "127.0.0.1:47811", "https://evil.example", true), 204, "", true, "", "", ""},
        GateCase{"ping_with_query", make("GET", "/ping?x=1"), 204, "", true, "", "", ""},
        GateCase{"localhost_host", make("GET", "/threadloom/", "localhost:47811"), 403, "", false, "", "", kNotHere},
        GateCase{"host_without_port", make("GET", "/threadloom/", "127.0.0.1"), 403, "", false, "", "", kNotHere},
        GateCase{"host_trailing_dot", make("GET", "/ping", "127.0.0.1.:47811"), 403, "", false, "", "", kNotHere},
        GateCase{"empty_host", make("GET", "/ping", ""), 403, "", false, "", "", kNotHere},
        GateCase{"foreign_origin", make("GET", "/threadloom/", "127.0.0.1:47811", "https://evil.example", true), 403, "", true, "", "", kNotHere},
        GateCase{"null_origin", make("GET", "/sayalong/sayalong.js", "127.0.0.1:47811", "null", true), 403, "", true, "", "", kNotHere},
        GateCase{"own_origin", make("POST", "/sayalong/x", "127.0.0.1:47811", "http://127.0.0.1:47811", true), 200, "relay", true, "", "no-cache", "R"},
        GateCase{"empty_origin", make("GET", "/threadloom/", "127.0.0.1:47811", "", true), 200, "files", true, "", "no-cache", "F"},
        GateCase{"origin_with_slash", make("GET", "/threadloom/", "127.0.0.1:47811", "http://127.0.0.1:47811/", true), 403, "", true, "", "", kNotHere},
        GateCase{"root", make("GET", "/"), 302, "", true, "/threadloom/", "no-cache", nullptr},
        GateCase{"root_with_query", make("GET", "/?x=1"), 302, "", true, "/threadloom/", "no-cache", nullptr},
        GateCase{"pages_without_slash", make("GET", "/threadloom"), 302, "", true, "/threadloom/", "no-cache", nullptr},
        GateCase{"relay_without_slash", make("GET", "/sayalong"), 302, "", true, "/threadloom/", "no-cache", nullptr},
        GateCase{"favicon", make("GET", "/favicon.ico"), 302, "", true, "/threadloom/", "no-cache", nullptr},
        GateCase{"capital_page_path", make("GET", "/Threadloom/"), 302, "", true, "/threadloom/", "no-cache", nullptr},
        GateCase{"redirect_head_has_no_body", make("HEAD", "/"), 302, "", true, "/threadloom/", "no-cache", ""},
        GateCase{"odd_method", make("BREW", "/threadloom/"), 200, "files", true, "", "no-cache", "F"},
        GateCase{"decoded_prefix_routes", make("GET", "/%74hreadloom/"), 200, "files", true, "", "no-cache", "F"}),
    [](const auto& info) { return info.param.name; });

TEST(Gate, RedirectBodyLinksTheTargetForGet) {
  std::atomic<std::int64_t> clock{0};
  Gate gate(clock, [](const Request&, Response&) {}, [](const Request&, Response&) {});
  Response res = gate(make("GET", "/elsewhere?keep=no"));
  EXPECT_EQ(res.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(res.content().find("href=\"/threadloom/\""), std::string_view::npos);
  EXPECT_EQ(res.header("Location"), "/threadloom/"); // the query is not carried over
}

} // namespace
} // namespace tl
