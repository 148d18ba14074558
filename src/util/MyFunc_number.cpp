// Interim number conversions: correct grammar, approximate last digits. Replaced by the exact
// extended-precision implementation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/MyFunc.h"

std::int32_t TextToInt(std::u16string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) neg = t[i++] == u'-';
  bool hex = false;
  if (i < t.size() && (t[i] == u'$' || t[i] == u'x' || t[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= t.size()) return 0;
  std::uint64_t v = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i];
    unsigned d;
    if (c >= u'0' && c <= u'9')
      d = c - u'0';
    else if (hex && c >= u'a' && c <= u'f')
      d = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F')
      d = c - u'A' + 10;
    else
      return 0;
    v = v * (hex ? 16u : 10u) + d;
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (hex) {
    std::uint32_t u = static_cast<std::uint32_t>(v);
    if (neg) u = 0u - u;
    return static_cast<std::int32_t>(u);
  }
  if (neg)
    return v > 2147483648ull ? 0 : static_cast<std::int32_t>(0 - static_cast<std::int64_t>(v));
  return v > 2147483647ull ? 0 : static_cast<std::int32_t>(v);
}

std::size_t IntToChars(std::int32_t value, char16_t* out) {
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%d", value);
  for (int k = 0; k < n; ++k) out[k] = static_cast<char16_t>(buf[k]);
  return static_cast<std::size_t>(n);
}

std::u16string IntToText(std::int32_t value) {
  char16_t buf[16];
  return std::u16string(buf, IntToChars(value, buf));
}

void AppendIntText(std::u16string& line, std::int32_t value) {
  char16_t buf[16];
  line.append(buf, IntToChars(value, buf));
}

double TextToFloat(std::u16string_view t) {
  std::string s;
  for (char16_t c : t) {
    if (c > 0x7F) return 0.0;
    s.push_back(static_cast<char>(c));
  }
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return 0.0;
  std::size_t j = i;
  if (s[j] == '+' || s[j] == '-') ++j;
  if (j == s.size()) return 0.0;
  bool digits = false;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
    ++j;
    digits = true;
  }
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      ++j;
      digits = true;
    }
  }
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t k = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    if (j == k) return 0.0;
  }
  if (j != s.size()) return 0.0;
  if (!digits) return 0.0;
  const double v = std::strtod(s.c_str() + i, nullptr);
  return std::isfinite(v) ? v : 0.0;
}

std::size_t FloatToChars(double value, char16_t* out) {
  char buf[48];
  std::size_t n = 0;
  if (value == 0) {
    out[0] = u'0';
    return 1;
  }
  if (std::isnan(value)) {
    std::memcpy(out, u"NAN", 6);
    return 3;
  }
  if (std::isinf(value)) {
    if (value < 0) {
      std::memcpy(out, u"-INF", 8);
      return 4;
    }
    std::memcpy(out, u"INF", 6);
    return 3;
  }
  std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde[+-]xx
  const bool neg = buf[0] == '-';
  const char* p = buf + (neg ? 1 : 0);
  char digs[16];
  int nd = 0;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digs[nd++] = *p;
  while (nd > 1 && digs[nd - 1] == '0') --nd;
  const int e = std::atoi(p + 1) + 1;  // magnitude = 0.D * 10^e
  if (neg) out[n++] = u'-';
  if (e >= -3 && e <= 15) {
    if (e > 0) {
      for (int k = 0; k < e; ++k) out[n++] = k < nd ? static_cast<char16_t>(digs[k]) : u'0';
      if (nd > e) {
        out[n++] = DecimalSeparator();
        for (int k = e; k < nd; ++k) out[n++] = static_cast<char16_t>(digs[k]);
      }
    } else {
      out[n++] = u'0';
      out[n++] = DecimalSeparator();
      for (int k = 0; k < -e; ++k) out[n++] = u'0';
      for (int k = 0; k < nd; ++k) out[n++] = static_cast<char16_t>(digs[k]);
    }
  } else {
    out[n++] = static_cast<char16_t>(digs[0]);
    if (nd > 1) {
      out[n++] = DecimalSeparator();
      for (int k = 1; k < nd; ++k) out[n++] = static_cast<char16_t>(digs[k]);
    }
    out[n++] = u'E';
    n += IntToChars(e - 1, out + n);
  }
  return n;
}

std::u16string FloatToText(double value) {
  char16_t buf[kFloatTextMax];
  return std::u16string(buf, FloatToChars(value, buf));
}

void AppendFloatText(std::u16string& line, double value) {
  char16_t buf[kFloatTextMax];
  line.append(buf, FloatToChars(value, buf));
}
