// MyFunc: the free helpers every other unit builds on.
//
// Numbers of the exchange file are read with TextToInt / TextToFloat and written with IntToText /
// FloatToText; their grammar and format are part of the file format, so they are exact to the last
// digit and identical on every platform. Geometry that is written out (RotatePoint, NormalizeAngle,
// PointDistance) is computed in 80-bit extended precision (`Extended`) with IEEE operations only.
//
// Texts are UTF-16 code units; positions are 0-based and lengths count code units. No function here
// throws, allocates per character or consults the locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

// The extended type of every exact intermediate.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "t418 needs the 80-bit x87 extended format (64-bit mantissa) for long double");

// The extended value of a bit pattern (sign/exponent word, mantissa).
Extended ExtendedFromBits(std::uint16_t signExponent, std::uint64_t mantissa);

// The exact 80-bit constants, each written once as its 64-bit mantissa times a power of two (the
// biased exponent less 16383 + 63); the comments give the bit patterns.
// K = 3.14159265358979 / 180 rounded to extended: 3FF9 8EFA351294E99F32.
constexpr Extended DegToRadK() {
  return 0x8EFA351294E99F32p-69L;
}
// 1E-10 rounded to extended: 3FDD DBE6FECEBDEDD5BF. The tolerance of NormalizeAngle, and the
// geometric tolerance of the exchange library.
constexpr Extended AngleTolerance() {
  return 0xDBE6FECEBDEDD5BFp-97L;
}
// Pi rounded to extended: 4000 C90FDAA22168C235.
constexpr Extended ExtendedPi() {
  return 0xC90FDAA22168C235p-62L;
}

// --- integers ------------------------------------------------------------------------------------

// Leading spaces (U+0020 only), optional sign, optional base prefix ("$", "x", "X", "0x", "0X"
// select hexadecimal), then digits up to the end of the text. Decimal must fit the Integer range;
// hexadecimal may give up to FFFFFFFF, read as two's complement and then negated by a "-" sign
// (wrapping). Anything else, including empty text and trailing blanks, gives 0.
std::int32_t TextToInt(std::u16string_view text);
// Plain decimal, "-" for negatives.
std::u16string IntToText(std::int32_t value);

// --- reals ---------------------------------------------------------------------------------------

// Leading spaces, optional sign (not alone), digits, optional "." and digits, optional exponent
// "e"/"E" with optional sign and at least one digit; nothing after. The digits accumulate in
// extended precision, the result is scaled by the power of ten in extended precision, rounded once
// to double. Any other text gives 0.0; so does a value beyond the double range.
double TextToFloat(std::u16string_view text);
// The checked reading of a number for the arguments of a tool: true, with `value` the
// TextToFloat of `text`, when the whole text is a number of that grammar (at least one digit)
// whose value lies within the range of a double; false (value 0) for anything else, a value that
// rounds to 0 from non-zero digits included.
bool ReadNumber(std::u16string_view text, double& value);

// The shortest general text with at most 15 significant digits: 18 digits formed in extended
// precision, rounded to 15 by the 16th; fixed notation for decimal exponents -3..15, else
// scientific ("1.5E-7", "1E20"). Zero of either sign is "0"; infinities "INF"/"-INF"; NaN "NAN".
// The decimal separator is always the full stop, whatever the regional settings: the exchange file
// is read with the full stop only, by this reader and by the host alike.
std::u16string FloatToText(double value);

// The room FloatToChars needs, in code units (the longest text, "-1.48219693752374E-323", has 22).
inline constexpr std::size_t kFloatTextMax = 32;
// The same texts written straight into a caller's buffer (no allocation): FloatToChars writes at
// most kFloatTextMax units (past the end of the text too), IntToChars at most 11; both return the
// number of units of the text.
std::size_t FloatToChars(double value, char16_t* out);
std::size_t IntToChars(std::int32_t value, char16_t* out);
// The same texts as bytes (they are ASCII), one per unit, within the same room.
std::size_t FloatToChars(double value, char* out);
std::size_t IntToChars(std::int32_t value, char* out);
// Appends the text of FloatToText / IntToText to `line`.
void AppendFloatText(std::u16string& line, double value);
void AppendIntText(std::u16string& line, std::int32_t value);

// --- geometry ------------------------------------------------------------------------------------

// Rotates (x, y) about (cx, cy) by `angle` degrees (counter-clockwise), a = angle * K, with the
// correctly rounded extended cos a and sin a; each result rounded to double once.
void RotatePoint(double& outX, double& outY, double x, double y, double cx, double cy,
                 double angle);
// The extended cos a and sin a of one angle, for turning many points by it: RotatePoint with the
// turn gives exactly what it gives with the angle, without finding the angle's cosine and sine
// for each point (the call with the angle keeps them per thread, which on Windows costs a lookup
// under a lock shared by every thread).
struct ExtendedTurn {
  Extended c = 1, s = 0;
};
ExtendedTurn TurnOf(double angle);
void RotatePoint(double& outX, double& outY, double x, double y, double cx, double cy,
                 const ExtendedTurn& turn);
// Brings an angle in degrees into 0 <= a < 360 by steps of 360 (each rounded to double); values
// within AngleTolerance() of 0 or 360 give 0. Non-finite input gives 0. The steps are taken at once
// as the exact remainder by 360 (plus 360, rounded, for a negative one): the same value wherever
// the steps are exact, and still defined for magnitudes where single steps would round or stall.
double NormalizeAngle(double angle);
// sqrt((x2-x1)^2 + (y2-y1)^2) in extended precision, rounded to double.
double PointDistance(double x1, double y1, double x2, double y2);

// --- text ----------------------------------------------------------------------------------------

std::int32_t TextLength(std::u16string_view text);
// One-unit text of the unit at `index`; the caller keeps 0 <= index < TextLength(text) (outside,
// the empty text).
std::u16string CharAt(std::u16string_view text, std::int32_t index);
// Position of the first occurrence of `sub` in `text`, -1 when absent or either text is empty.
std::int32_t TextPos(std::u16string_view sub, std::u16string_view text);
// From `index` to the end; index <= 0 gives the whole text, index past the end the empty text.
std::u16string TextFrom(std::u16string_view text, std::int32_t index);
// Up to `count` units from `index` (a negative index counts as 0, count < 1 gives "").
std::u16string TextMid(std::u16string_view text, std::int32_t index, std::int32_t count);
// The units StripBlanks removes: U+3000, U+0020 and every unit below U+0020.
inline bool IsBlankUnit(char16_t c) {
  return c == 0x3000 || c <= 0x20;
}
// Removes every blank unit (IsBlankUnit).
std::u16string StripBlanks(std::u16string_view text);
// True when the text is ordinally within " ".."~" or U+FF61..U+FF9F.
bool IsHalfWidthChar(std::u16string_view text);
inline bool IsHalfWidthUnit(char16_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}
// 1 for a high surrogate first unit, 2 for a low one, 0 otherwise (also for the empty text).
std::int32_t SurrogateKind(std::u16string_view text);

// --- files, keyboard, colour ---------------------------------------------------------------------

// A regular file of that name exists (links followed); false for "" and for a name with a NUL.
bool SafeFileExists(const std::u16string& name);
// Deletes the file; true when it was deleted; never throws; false for a name with a NUL.
bool SafeDeleteFile(const std::u16string& name);

// The Escape key is held down now. Asks the platform unless a test installed its own probe.
bool EscapePressed();
// Replaces the Escape probe (tests); an empty function restores the platform's.
void SetEscapeProbe(std::function<bool()> probe);

// r + g*256 + b*65536 in 32-bit arithmetic, arguments unmasked.
std::int32_t MakeRGB(std::int32_t r, std::int32_t g, std::int32_t b);

// --- image-insertion texts -----------------------------------------------------------------------

// Splits "^@BM" + file name + "," + fields separated by commas. Defaults: name empty, fields 1-4
// and 6 zero, field 5 one, field 2 = field 1 when absent, integer fields -1 (absent); when field 7
// is present, absent or -1 fields 8 and 9 become 0.
void ParseImageText(std::u16string_view text, std::u16string& fileName, double& f1, double& f2,
                    double& f3, double& f4, double& f5, double& f6, std::int32_t& f7,
                    std::int32_t& f8, std::int32_t& f9);
