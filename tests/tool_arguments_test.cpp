// What a tool reads from its arguments and answers by name: the checked numbers and their
// refusals, and the answers "hd" with the drawing and "hq".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/JwwAnswer.h"
#include "frame/Frame.h"
#include "support/Probe.h"
#include "util/MyFunc.h"

namespace {

// Each row's text must be read to its end: leading spaces and a plus sign pass, while a trailing
// space, a comma or an exponent without digits is refused. So are 1E400 and 1E-400, too large and
// too small for a double.
TEST(ReadNumber, TheWholeTextIsANumberOrItIsRefused) {
  const struct {
    const char16_t* text;
    bool ok;
    double value;
  } rows[] = {
      {u"1.5", true, 1.5},     {u"-7.5", true, -7.5},   {u"  +2", true, 2},   {u"1E-9", true, 1e-9},
      {u"0", true, 0},         {u"-0.000", true, -0.0}, {u".5", true, 0.5},   {u"5.", true, 5},
      {u"1e308", true, 1e308}, {u"", false, 0},         {u" ", false, 0},     {u"abc", false, 0},
      {u"1.5x", false, 0},     {u"1,5", false, 0},      {u"1.5 ", false, 0},  {u"+", false, 0},
      {u".", false, 0},        {u"1E", false, 0},       {u"1E400", false, 0}, {u"1E-400", false, 0},
      {u"$10", false, 0},      {u"0x1A", false, 0},     {u"--1", false, 0},   {u"1e+", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::u16string_view(r.text).size());
    // Starting at 99 shows that a refusal writes too: for "abc" the value must come back as 0, not
    // stay 99. The comparison treats -0.0 and 0 as equal, so the sign of a zero is not checked.
    double v = 99;
    EXPECT_EQ(ReadNumber(r.text, v), r.ok);
    EXPECT_EQ(v, r.value);
    if (r.ok) {
      EXPECT_EQ(v, TextToFloat(r.text));
    }
  }
}

// Runs f and returns the refusal's text, or "(accepted)" when nothing is thrown. Only
// frame::Refusal is caught; another exception leaves the helper and fails the test.
std::string RefusalOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const frame::Refusal& r) {
    return r.what();
  }
  return "(accepted)";
}

TEST(ToolArguments, RefusalsNameTheArgumentAndTheText) {
  // Positions passed in count from 0 but messages count from 1, so index 1 is reported as argument
  // 2, and index 7 of these five as a missing argument 8.
  const std::vector<std::u16string> args{u"0.25", u"abc", u"3", u"2.5", u"x"};
  EXPECT_EQ(frame::NumberArgument(args, 0, "DX"), 0.25);
  EXPECT_EQ(RefusalOf([&] { frame::NumberArgument(args, 1, "DY"); }),
            "argument 2 (DY): \"abc\" is not a number");
  EXPECT_EQ(RefusalOf([&] { frame::NumberArgument(args, 7, "DZ"); }), "argument 8 (DZ) is missing");
  EXPECT_EQ(frame::IntegerArgument(args, 2, "GROUP", 0, 15), 3);
  EXPECT_EQ(RefusalOf([&] { frame::IntegerArgument(args, 3, "LAYER", 0, 15); }),
            "argument 4 (LAYER): \"2.5\" is not a whole number from 0 to 15");
  // A whole number outside the bounds gets the same message as a fraction: 3 is refused for 4 to
  // 9.
  EXPECT_EQ(RefusalOf([&] { frame::IntegerArgument(args, 2, "N", 4, 9); }),
            "argument 3 (N): \"3\" is not a whole number from 4 to 9");
  // The result is the index in the list of choices, so "y" in {x, y} gives 1.
  EXPECT_EQ(frame::ChoiceArgument({u"y"}, 0, "AXIS", {u"x", u"y"}), 1u);
  EXPECT_EQ(RefusalOf([&] {
              frame::ChoiceArgument(args, 4, "AXIS", {u"h", u"v"});
            }),
            "argument 5 (AXIS): \"x\" is not one of h, v");
  EXPECT_EQ(RefusalOf([&] { frame::ExpectArguments(args, 1, 2, "usage: t DX DY"); }),
            "usage: t DX DY");
  // Both bounds are inclusive: five arguments satisfy 5 to 5.
  EXPECT_EQ(RefusalOf([&] { frame::ExpectArguments(args, 5, 5, "usage"); }), "(accepted)");
}

TEST(Answers, ByNameAsTheReEmissionWritesThem) {
  const auto read = [](TJGdata& g) {
    for (const char16_t* l : {u"lg2", u"ly3", u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"ci 5 5 1"})
      g.ParseLine(l);
    g.S_Init();
  };
  // Each call gets a freshly read drawing, so no output carries over between the compared answers.
  const auto lines = [&](const std::function<void(TJGdata&)>& call) {
    TJGdata g;
    read(g);
    call(g);
    return OutputLines(g);
  };
  const auto polylines = [](TJGdata& g) {
    g.SendMem(u"hd");
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
  };
  EXPECT_EQ(lines([](TJGdata& g) { jww::AnswerDrawing(g); }), lines(polylines));
  EXPECT_EQ(lines([](TJGdata& g) { jww::AnswerDrawing(g, {.curves = jww::Curves::kAsLines}); }),
            lines([](TJGdata& g) {
              g.SendMem(u"hd");
              g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
            }));
  EXPECT_EQ(lines([](TJGdata& g) {
              // The distinct values show which parameter each override reaches: layer group first,
              // colour third, solid RGB last; the others stay -1.
              jww::AnswerDrawing(g, {.overrides = {.layerGroup = 4, .colour = 10, .solidRgb = 7}});
            }),
            lines([](TJGdata& g) {
              g.SendMem(u"hd");
              g.S_EntAllp(4, -1, 10, -1, -1, -1, -1, 7);
            }));
  // The "hd" already sent must not remain once no change is answered.
  EXPECT_EQ(lines([](TJGdata& g) {
              g.SendMem(u"hd");
              jww::AnswerNoChange(g);
            }),
            std::vector<std::u16string>{});
  // The first answer's lines: the polyline written as one, after the circle.
  const std::vector<std::u16string> first = lines(polylines);
  // Asserted, not expected, so that a short answer stops the test before first[0] is read.
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], u"hd");
}

}  // namespace
