// Decoding the widget's synthesis request and encoding the one sent on.
#include "sayalong/speech.h"

#include <gtest/gtest.h>

#include <string>

namespace tl::sayalong {
namespace {

struct DecodeCase {
  const char* name;
  std::string body;
  bool ok;
  std::string text, lang, voice;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, Reads) {
  const auto& c = GetParam();
  std::optional<Speech> got = decode(c.body);
  ASSERT_EQ(got.has_value(), c.ok);
  if (!got) return;
  EXPECT_EQ(got->text, c.text);
  EXPECT_EQ(got->lang, c.lang);
  EXPECT_EQ(got->voice, c.voice);
}

const std::string kFFFD = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(
        DecodeCase{"plain", R"({"text":"Hi","lang":"en","voice":"corvel"})", true, "Hi", "en", "corvel"},
        DecodeCase{"empty_body", "", false, "", "", ""},
        DecodeCase{"only_spaces", "   ", false, "", "", ""},
        DecodeCase{"array", R"([{"text":"Hi"}])", false, "", "", ""},
        DecodeCase{"string", R"("Hi")", false, "", "", ""},
        DecodeCase{"number", "1", false, "", "", ""},
        DecodeCase{"top_level_null_is_empty", "null", true, "", "", ""},
        DecodeCase{"empty_object", "{}", true, "", "", ""},
        DecodeCase{"text_as_number", R"({"text":1,"lang":"en"})", false, "", "", ""},
        DecodeCase{"lang_as_bool", R"({"text":"a","lang":true})", false, "", "", ""},
        DecodeCase{"voice_as_object", R"({"voice":{"key":"corvel"}})", false, "", "", ""},
        DecodeCase{"text_as_array", R"({"text":["a"]})", false, "", "", ""},
        DecodeCase{"null_member_stays_empty", R"({"text":null,"lang":"en"})", true, "", "en", ""},
        DecodeCase{"null_keeps_an_earlier_value", R"({"text":"a","text":null})", true, "a", "", ""},
        DecodeCase{"capitalised_names", R"({"Text":"Hi","LANG":"en","vOiCe":"corvel"})", true, "Hi", "en", "corvel"},
        DecodeCase{"later_member_wins", R"({"text":"a","Text":"b","text":"c"})", true, "c", "", ""},
        DecodeCase{"other_members_ignored", R"({"x":[1,{"y":null}],"text":"a","page":"/p/","n":1e5})", true,
                   "a", "", ""},
        DecodeCase{"nested_names_are_not_ours", R"({"x":{"text":"no"},"text":"yes"})", true, "yes", "", ""},
        DecodeCase{"escaped_name", R"({"te\u0078t":"a"})", true, "a", "", ""},
        DecodeCase{"cut_json", R"({"text":"Hi","lang":)", false, "", "", ""},
        DecodeCase{"trailing_garbage", R"({"text":"Hi"} x)", false, "", "", ""},
        DecodeCase{"two_values", R"({} {})", false, "", "", ""},
        DecodeCase{"object_then_many_spaces", std::string(R"({"text":"Hi"})") + std::string(70000, ' '), true,
                   "Hi", "", ""},
        DecodeCase{"invalid_utf8_becomes_fffd", "{\"text\":\"a\xFF" "b\xC3\"}", true, "a" + kFFFD + "b" + kFFFD,
                   "", ""},
        DecodeCase{"encoded_surrogate_bytes_become_three_fffd", "{\"text\":\"\xED\xA0\x80\"}", true,
                   kFFFD + kFFFD + kFFFD, "", ""},
        DecodeCase{"lone_surrogate_escape_becomes_fffd", R"({"text":"a\ud800b"})", true, "a" + kFFFD + "b", "", ""},
        DecodeCase{"high_then_plain_escape", R"({"text":"\ud800\u0041"})", true, kFFFD + "A", "", ""},
        DecodeCase{"lone_low_surrogate", R"({"text":"\udc00"})", true, kFFFD, "", ""},
        DecodeCase{"surrogate_pair_decodes", R"({"text":"\ud83d\ude00"})", true, "\xF0\x9F\x98\x80", "", ""},
        DecodeCase{"escaped_quote_and_backslash", R"({"text":"a\"\\u"})", true, "a\"\\u", "", ""},
        DecodeCase{"raw_control_character", "{\"text\":\"a\nb\"}", false, "", "", ""},
        DecodeCase{"html_and_separators_kept", "{\"text\":\"<b>&\xE2\x80\xA8\"}", true, "<b>&\xE2\x80\xA8", "", ""},
        DecodeCase{"deep_nesting_in_an_ignored_member",
                   "{\"x\":" + std::string(20000, '[') + std::string(20000, ']') + ",\"text\":\"a\"}", false, "", "", ""},
        DecodeCase{"moderate_nesting_is_fine",
                   "{\"x\":" + std::string(100, '[') + std::string(100, ']') + ",\"text\":\"a\"}", true, "a", "",
                   ""}));

TEST(Encode, FiveMembersInOrderWithNoSpaces) {
  Speech s{"Hello, world", "en", "corvel"};
  EXPECT_EQ(encode(s, "verisift.example"),
            R"({"lang":"en","page":"/threadloom/","site":"verisift.example","text":"Hello, world","voice":"corvel"})");
  EXPECT_EQ(encode(Speech{}, "d"), R"({"lang":"","page":"/threadloom/","site":"d","text":"","voice":""})");
}

TEST(Encode, EscapesStrings) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"a<b>&c", R"("a\u003cb\u003e\u0026c")"},
      {"\"\\/", R"("\"\\/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
      {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
      {"a\xFF" "b", "\"a\xEF\xBF\xBD" "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},
      {"\xE2\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}, // overlong "/"
  };
  for (const auto& r : rows) EXPECT_EQ(quote(r.in), r.out) << r.in;
}

// What the widget sends arrives at the service with the same three values.
TEST(Encode, RoundTripsThroughDecode) {
  Speech s{"Line one\nline \"two\" <b>&amp;\xE2\x80\xA8", "zh-CN", "grandma"};
  std::optional<Speech> back = decode(encode(s, "verisift.example"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->text, s.text);
  EXPECT_EQ(back->lang, s.lang);
  EXPECT_EQ(back->voice, s.voice);
}

} // namespace
} // namespace tl::sayalong
