// Argument reduction by pi/2 in integer arithmetic, Taylor series in double-extended arithmetic.
#include "util/ExtendedTrig.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// --- double-extended arithmetic: hi + lo with |lo| <= ulp(hi) / 2 --------------------------------

struct Pair {
  Extended hi;
  Extended lo;
};

// a + b = s + e exactly (any order of magnitudes).
Pair TwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  const Extended bb = s - a;
  const Extended e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// |a| >= |b| or a == 0.
Pair FastTwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  return {s, b - (s - a)};
}

// Splits a 64-bit mantissa into two halves whose products are exact.
Pair Split(Extended a) {
  const Extended t = 4294967297.0L * a;  // 2^32 + 1
  const Extended hi = t - (t - a);
  return {hi, a - hi};
}

// a * b = p + e exactly (barring underflow).
Pair TwoProd(Extended a, Extended b) {
  const Extended p = a * b;
  const Pair x = Split(a), y = Split(b);
  const Extended e = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
  return {p, e};
}

Pair Add(Pair a, Pair b) {
  const Pair s = TwoSum(a.hi, b.hi);
  const Pair t = TwoSum(a.lo, b.lo);
  Pair r = FastTwoSum(s.hi, s.lo + t.hi);
  return FastTwoSum(r.hi, r.lo + t.lo);
}

Pair Mul(Pair a, Pair b) {
  const Pair p = TwoProd(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// --- constants -----------------------------------------------------------------------------------

// 2/pi = sum of word[k] * 2^(-64 (k + 1)); 24 words cover every |a| < 2^1024.
constexpr std::uint64_t kTwoOverPi[24] = {
    0xA2F9836E4E441529ull, 0xFC2757D1F534DDC0ull, 0xDB6295993C439041ull, 0xFE5163ABDEBBC561ull,
    0xB7246E3A424DD2E0ull, 0x06492EEA09D1921Cull, 0xFE1DEB1CB129A73Eull, 0xE88235F52EBB4484ull,
    0xE99C7026B45F7E41ull, 0x3991D639835339F4ull, 0x9C845F8BBDF9283Bull, 0x1FF897FFDE05980Full,
    0xEF2F118B5A0A6D1Full, 0x6D367ECF27CB09B7ull, 0x4F463F669E5FEA2Dull, 0x7527BAC7EBE5F17Bull,
    0x3D0739F78A5292EAull, 0x6BFB5FB11F8D5D08ull, 0x56033046FC7B6BABull, 0xF0CFBC209AF4361Dull,
    0xA9E391615EE61B08ull, 0x6599855F14A06840ull, 0x8DFFD8804D732731ull, 0x06061556CA73A8C9ull,
};

// pi/2 as two extended parts: half the extended pi (exact) and the rest.
constexpr Pair kHalfPi = {ExtendedPi() / 2, -0xECE675D1FC8F8CBBp-129L};

// 1/n! as two extended parts, n = 0 .. 34.
constexpr Pair kInvFactorial[35] = {
    {0x8000000000000000p-63L, 0.0L},
    {0x8000000000000000p-63L, 0.0L},
    {0x8000000000000000p-64L, 0.0L},
    {0xAAAAAAAAAAAAAAABp-66L, -0xAAAAAAAAAAAAAAABp-131L},
    {0xAAAAAAAAAAAAAAABp-68L, -0xAAAAAAAAAAAAAAABp-133L},
    {0x8888888888888889p-70L, -0xEEEEEEEEEEEEEEEFp-135L},
    {0xB60B60B60B60B60Bp-73L, 0xC16C16C16C16C16Cp-138L},
    {0xD00D00D00D00D00Dp-76L, 0xD00D00D00D00D00Dp-148L},
    {0xD00D00D00D00D00Dp-79L, 0xD00D00D00D00D00Dp-151L},
    {0xB8EF1D2AB6399C7Dp-82L, 0xAC1C88E500171DE4p-147L},
    {0x93F27DBBC4FAE397p-85L, 0xF016D3EA6678E4B6p-150L},
    {0xD7322B3FAA271C7Fp-89L, 0xE8FC9706FB8E3C40p-155L},
    {0x8F76C77FC6C4BDAAp-92L, 0x9B530F59FD097D80p-158L},
    {0xB092309D43684BE5p-96L, 0xE0CC748EBDA134EDp-163L},
    {0xC9CBA54603E4E906p-100L, -0xA41D7440B8362AE6p-166L},
    {0xD73F9F399DC0F88Fp-104L, -0xF3529E22E6A02DC3p-170L},
    {0xD73F9F399DC0F88Fp-108L, -0xF3529E22E6A02DC3p-174L},
    {0xCA963B81856A5359p-112L, 0xC0A32EEE35FFD4EFp-178L},
    {0xB413C31DCBECBBDEp-116L, -0xFFB7795D3D55687Ap-181L},
    {0x97A4DA340A0AB926p-120L, 0xA1EC3B7B9674B57Fp-185L},
    {0xF2A15D201011283Dp-125L, 0x9CAD2BF8F0BABBFEp-190L},
    {0xB8DC77B6E7AB8C5Fp-129L, 0xF146FCEE6E452185p-194L},
    {0x8671CB6DBFC294A3p-133L, -0xF36F480CC7138A88p-198L},
    {0xBB0DA098B1C0CECCp-138L, -0x8F1F645013B0CF65p-204L},
    {0xF96780CB97ABBE65p-143L, 0x9680CF953B1440CEp-209L},
    {0x9F9E66E8B2FD46A7p-147L, 0x894832EEDE217128p-213L},
    {0xC4742FE35272CD1Cp-152L, 0xF2050BA6B0149467p-217L},
    {0xE8D58E16E6751905p-157L, 0x9A18F15D427734A0p-222L},
    {0x850C5131A842E9BAp-161L, -0xE8EB8F2AD5CAF56Dp-228L},
    {0x92CFCC5A1AC56BD6p-166L, -0xE78C44C876B714CDp-234L},
    {0x9C9962823EB07306p-171L, 0xADED4C2989C574B2p-236L},
    {0xA1A6973C1FADE217p-176L, 0xF7237D35FE1C89DBp-244L},
    {0xA1A6973C1FADE217p-181L, 0xF7237D35FE1C89DBp-249L},
    {0x9CC092A6E86A8DAAp-186L, -0xFA6400AD17BB055Ep-252L},
    {0x9388118E07EBD0A0p-191L, -0xEBA96A0C5291E6EFp-257L},
};

// --- the 80-bit format ---------------------------------------------------------------------------
struct Fields {
  bool negative;
  int exponent;  // unbiased: the value is mantissa * 2^(exponent - 63)
  std::uint64_t mantissa;
};

Fields Decompose(Extended a) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &a, sizeof bytes);
  std::uint64_t m;
  std::uint16_t se;
  std::memcpy(&m, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  return {(se & 0x8000) != 0, (se & 0x7FFF) - 16383, m};
}

// 2^k for -16382 <= k <= 16383.
Extended PowerOfTwo(int k) {
  return ExtendedFromBits(static_cast<std::uint16_t>(16383 + k), 1ull << 63);
}

// Bits pos .. pos + 63 of a little-endian multi-word integer (zero beyond its ends).
std::uint64_t BitsAt(const std::uint64_t* w, int words, int pos) {
  const int k = pos >> 6, b = pos & 63;
  auto word = [&](int i) { return i >= 0 && i < words ? w[i] : 0ull; };
  if (b == 0) return word(k);
  return (word(k) >> b) | (word(k + 1) << (64 - b));
}

// pi/4 < a < 2^1024: a = (q + f) * pi/2 with q an integer and |f| <= 1/2.
// Returns q mod 4 and f * pi/2 as a pair.
int Reduce(Extended a, Pair& r) {
  const Fields fa = Decompose(a);
  const int e = fa.exponent - 63;  // a = M * 2^e
  // Words of 2/pi whose products with M are multiples of 4 are skipped.
  const int k0 = e - 2 < 0 ? 0 : (e - 2) / 64;
  // P = M * (six words of 2/pi from k0), binary point at bit sh.
  std::uint64_t p[7] = {};
  for (int j = 0; j < 6; ++j) {
    const unsigned __int128 prod = static_cast<unsigned __int128>(fa.mantissa) * kTwoOverPi[k0 + j];
    // Word j of the 2/pi window lands at P word (5 - j).
    int idx = 5 - j;
    unsigned __int128 carry = prod;
    while (carry != 0 && idx < 7) {
      const unsigned __int128 sum =
          static_cast<unsigned __int128>(p[idx]) + static_cast<std::uint64_t>(carry);
      p[idx] = static_cast<std::uint64_t>(sum);
      carry = (carry >> 64) + (sum >> 64);
      ++idx;
    }
  }
  const int sh = 64 * (k0 + 6) - e;
  int q = static_cast<int>(BitsAt(p, 7, sh) & 3);
  // The 192 fraction bits below the point, most significant word first.
  std::uint64_t f[3] = {BitsAt(p, 7, sh - 64), BitsAt(p, 7, sh - 128), BitsAt(p, 7, sh - 192)};
  bool negative = false;
  if (f[0] >> 63) {  // f >= 1/2: take f - 1 and the next quadrant
    negative = true;
    q = (q + 1) & 3;
    // 2^192 - f, three-word negation.
    f[2] = ~f[2] + 1;
    f[1] = ~f[1] + (f[2] == 0 ? 1 : 0);
    f[0] = ~f[0] + (f[2] == 0 && f[1] == 0 ? 1 : 0);
  }
  // Normalise the 192-bit fraction and take its top 128 bits as a pair.
  int lead = 0;
  while (lead < 3 && f[lead] == 0) ++lead;
  if (lead == 3) {
    r = {0, 0};
    return q;
  }
  const std::uint64_t w[3] = {f[2], f[1], f[0]};                       // little-endian for BitsAt
  const int top = 64 * (2 - lead) + (63 - std::countl_zero(f[lead]));  // index of the leading 1
  const std::uint64_t hiBits = BitsAt(w, 3, top - 63);
  const std::uint64_t loBits = BitsAt(w, 3, top - 127);
  // value = bits * 2^(pos - 192)
  Pair x = FastTwoSum(static_cast<Extended>(hiBits) * PowerOfTwo(top - 63 - 192),
                      static_cast<Extended>(loBits) * PowerOfTwo(top - 127 - 192));
  if (negative) x = {-x.hi, -x.lo};
  r = Mul(x, kHalfPi);
  return q;
}

// sin r and cos r for |r| <= pi/4 by their Taylor series (terms to r^34). From r^18 on the terms
// are below 2^-55 of the sum, so that tail runs in plain extended arithmetic.
void SeriesCosSin(Pair r, Pair& c, Pair& s) {
  const Pair r2 = Mul(r, r);
  const Pair minus = {-r2.hi, -r2.lo};
  const Extended x = r2.hi;
  Extended tail = kInvFactorial[33].hi;
  for (int n = 31; n >= 19; n -= 2) tail = kInvFactorial[n].hi - x * tail;
  Pair ts = {tail, 0};
  for (int n = 17; n >= 1; n -= 2) ts = Add(kInvFactorial[n], Mul(minus, ts));
  s = Mul(r, ts);
  tail = kInvFactorial[34].hi;
  for (int n = 32; n >= 18; n -= 2) tail = kInvFactorial[n].hi - x * tail;
  Pair tc = {tail, 0};
  for (int n = 16; n >= 0; n -= 2) tc = Add(kInvFactorial[n], Mul(minus, tc));
  c = tc;
}

}  // namespace

void ExtendedCosSin(Extended a, Extended& c, Extended& s) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  if (a == 0) {
    c = 1;
    s = a;
    return;
  }
  const Fields fa = Decompose(a);
  if (!(a == a) || fa.exponent >= 1024) {
    c = s = nan;
    return;
  }
  // cos is even and sin odd: work on |a| and give sin the sign of a at the end.
  const Extended magnitude = fa.negative ? -a : a;
  Pair r{magnitude, 0};
  int q = 0;
  if (magnitude > 0.78L) q = Reduce(magnitude, r);
  Pair pc, ps;
  SeriesCosSin(r, pc, ps);
  const Extended cr = pc.hi + pc.lo, sr = ps.hi + ps.lo;
  Extended cm, sm;  // cos and sin of |a|
  switch (q) {
    case 0:
      cm = cr;
      sm = sr;
      break;
    case 1:
      cm = -sr;
      sm = cr;
      break;
    case 2:
      cm = -cr;
      sm = -sr;
      break;
    default:
      cm = sr;
      sm = -cr;
      break;
  }
  c = cm;
  s = fa.negative ? -sm : sm;
}
