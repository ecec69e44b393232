// The static handler over a small fixture tree, as a plain function of a
// request whose answer arrives with the gate's Cache-Control already set.
#include "main/files.h"

#include <gtest/gtest.h>

#include <string>

namespace tl {
namespace {

const tree::Entry kTree[] = {
    {"sl", {}, true},
    {"sl/sayalong.js", "widget", false},
    {"www", {}, true},
    {"www/app.js", "app", false},
    {"www/data", {}, true},
    {"www/data/theories-1.js", "t1", false},
    {"www/data/varnell.js", "vn", false},
    {"www/icon.png", "png", false},
    {"www/index.html", "<!doctype html>", false},
    {"www/style.css", "css", false},
};

Response serve(const std::string& target) {
  Files files(kTree, "www");
  Request req;
  req.method = "GET";
  req.target = target;
  EXPECT_TRUE(parseTarget(target, req));
  Response res;
  res.set("Cache-Control", "no-cache");
  files(req, res);
  return res;
}

struct FileCase {
  const char* name;
  const char* target;
  int status;
  const char* type;     // Content-Type, or "" for none
  const char* body;     // exact body, or nullptr to skip
  const char* location; // "" for none
  const char* cache;    // Cache-Control left on the answer
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FilesTable : public ::testing::TestWithParam<FileCase> {};

TEST_P(FilesTable, Answers) {
  const auto& c = GetParam();
  Response res = serve(c.target);
  EXPECT_EQ(res.status, c.status);
  EXPECT_EQ(res.header("Content-Type"), c.type);
  if (c.body) {
    EXPECT_EQ(res.content(), c.body);
  }
  EXPECT_EQ(res.header("Location"), c.location);
  EXPECT_EQ(res.header("Cache-Control"), c.cache);
  EXPECT_EQ(res.header("Last-Modified"), "");
  EXPECT_EQ(res.header("ETag"), "");
}

const char* kHtml = "text/html; charset=utf-8";
const char* kJs = "text/javascript; charset=utf-8";
const char* kText = "text/plain; charset=utf-8";
const char* k404 = "404 page not found\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FilesTable,
    ::testing::Values(
        FileCase{"shell", "/threadloom/", 200, kHtml, "<!doctype html>", "", "no-cache"},
        FileCase{"shell_with_query", "/threadloom/?x=1", 200, kHtml, "<!doctype html>", "", "no-cache"},
        FileCase{"script", "/threadloom/app.js", 200, kJs, "app", "", "no-cache"},
        FileCase{"style", "/threadloom/style.css", 200, "text/css; charset=utf-8", "css", "", "no-cache"},
        FileCase{"icon", "/threadloom/icon.png", 200, "image/png", "png", "", "no-cache"},
        FileCase{"data_script", "/threadloom/data/varnell.js", 200, kJs, "vn", "", "no-cache"},
        FileCase{"index_redirects", "/threadloom/index.html", 301, "", "", "./", "no-cache"},
        FileCase{"index_keeps_query", "/threadloom/index.html?a=b", 301, "", "", "./?a=b", "no-cache"},
        FileCase{"data_index_redirects", "/threadloom/data/index.html", 301, "", "", "./", "no-cache"},
        FileCase{"folder_needs_slash", "/threadloom/data", 301, "", "", "data/", "no-cache"},
        FileCase{"folder_slash_keeps_query", "/threadloom/data?v=2", 301, "", "", "data/?v=2", "no-cache"},
        FileCase{"file_loses_slash", "/threadloom/app.js/", 301, "", "", "../app.js", "no-cache"},
        FileCase{"widget_not_in_pages", "/threadloom/sl/sayalong.js", 404, kText, k404, "", ""},
        FileCase{"missing", "/threadloom/nothing.js", 404, kText, k404, "", ""},
        FileCase{"climb_stays_inside", "/threadloom/../../sl/sayalong.js", 404, kText, k404, "", ""},
        FileCase{"climb_to_a_page_file", "/threadloom/data/../../app.js", 200, kJs, "app", "", "no-cache"},
        FileCase{"dot_segments", "/threadloom/./data/./varnell.js", 200, kJs, "vn", "", "no-cache"},
        FileCase{"doubled_slashes", "/threadloom//app.js", 200, kJs, "app", "", "no-cache"},
        FileCase{"escaped_prefix_letter", "/%74hreadloom/", 404, kText, k404, "", "no-cache"},
        FileCase{"escaped_name_letter", "/threadloom/%61pp.js", 200, kJs, "app", "", "no-cache"},
        FileCase{"nul_in_name", "/threadloom/app.js%00", 404, kText, k404, "", ""},
        FileCase{"capital_name", "/threadloom/App.js", 404, kText, k404, "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(Files, ListsTheDataFolderSortedAsLinks) {
  Response res = serve("/threadloom/data/");
  ASSERT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Type"), kHtml);
  std::string body(res.content());
  auto a = body.find("<a href=\"theories-1.js\">theories-1.js</a>");
  auto b = body.find("<a href=\"varnell.js\">varnell.js</a>");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_EQ(body.find("app.js"), std::string::npos); // only the folder's own entries
}

TEST(Files, FileAnswersBorrowTheTreeBytes) {
  Response res = serve("/threadloom/app.js");
  ASSERT_TRUE(res.borrowed);
  EXPECT_EQ(res.content().data(), kTree[3].data.data());
}

} // namespace
} // namespace tl
