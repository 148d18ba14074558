// SvgText: the small text pieces of an SVG picture: numbers, escaped texts and colours.
//
// Everything here is pure and locale-free, so the same drawing always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace view {

// Appends `value` in fixed notation with at most `decimals` digits after the point, trailing
// zeros and a trailing point removed; "-0" is written "0". Non-finite values are written "0".
void AppendNumber(std::string& out, double value, int decimals);

// Appends the UTF-8 form of `text` with the five XML specials as entities. Characters XML 1.0
// does not allow (controls other than tab, line feed and carriage return; U+FFFE, U+FFFF) are
// left out, and lone surrogates become U+FFFD, so the result is always well-formed.
void AppendEscaped(std::string& out, std::u16string_view text);

// "#rrggbb" of a packed colour red + green * 256 + blue * 65536 (higher bits ignored).
std::string HexColour(std::int32_t packed);

// The colour as it is drawn on the white background: a light one (brightness 0.299 r + 0.587 g +
// 0.114 b above 55 %, such as the host's yellow) darkened, its hue kept, to a brightness of 42 %,
// which reads on white; the others unchanged.
std::int32_t ReadableOnWhite(std::int32_t packed);

}  // namespace view
