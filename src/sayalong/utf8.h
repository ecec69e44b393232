// UTF-8 decoding shared by the normalisation and the JSON code.
#pragma once

#include <cstddef>
#include <string_view>

namespace tl::sayalong::utf8 {

// Decodes one sequence at the start of `s` into `cp` and its length `len`;
// false when it is not a valid shortest-form encoding of a scalar value
// (surrogates and values past U+10FFFF included), or `s` is empty.
bool decode(std::string_view s, char32_t& cp, std::size_t& len);

// U+FFFD, which stands in for every byte that does not decode.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

} // namespace tl::sayalong::utf8
