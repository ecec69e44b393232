#include "sayalong.h"

#include <utility>

namespace tl::sayalong {

namespace {
std::string base;
}

void setup(std::string baseUrl) { base = std::move(baseUrl); }

// Until the relay is built every path below the relay folder is unknown.
void sayalong(const Request&, Response& res) { errorAnswer(res, 404, "404 page not found"); }

} // namespace tl::sayalong
