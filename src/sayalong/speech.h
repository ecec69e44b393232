// The synthesis request: what the widget sends and what goes on to the
// voice service. Decoding is lenient where the widget may be (member names
// in any case, null for absent, invalid UTF-8 and lone surrogates read as
// U+FFFD) and strict where a wrong request would be spoken (only an object,
// only strings). Encoding is compact and exact.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tl::sayalong {

struct Speech {
  std::string text; // each empty when absent or null
  std::string lang;
  std::string voice;
};

// Decodes a JSON object (or null, which leaves all three empty). Member
// names match "text", "lang" and "voice" without regard to case; a later
// member of one name replaces an earlier one; others are ignored. Nothing
// when the body is not one JSON value, not an object or null, or one of
// the three is neither a string nor null.
std::optional<Speech> decode(std::string_view body);

// {"lang":…,"page":"/threadloom/","site":domain,"text":…,"voice":…} with no
// spaces; strings escaped as JSON requires and, beyond that, "<", ">", "&",
// U+2028 and U+2029 as \u escapes, invalid UTF-8 as U+FFFD.
std::string encode(const Speech& speech, std::string_view domain);

// One JSON string literal, quotes included, escaped as for `encode`.
std::string quote(std::string_view s);

} // namespace tl::sayalong
