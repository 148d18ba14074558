// The SVG picture of a drawing: what each record kind draws, where and in which colour, what
// draws nothing without stopping the rest, the layer groups, the view box and the text escapes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"
#include "view/DrawingSvg.h"
#include "view/SvgText.h"

namespace {

std::string Svg(std::initializer_list<std::u16string_view> lines, bool aroundOrigin = false) {
  TJGdata g;
  for (std::u16string_view l : lines) g.ParseLine(l);
  view::SvgOptions o;
  o.aroundOrigin = aroundOrigin;
  return view::DrawingToSvg(g, o);
}

// The drawn elements of a picture, one per line (titles, groups and the background left out).
std::vector<std::string> Drawn(const std::string& svg) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < svg.size()) {
    std::size_t end = svg.find('\n', pos);
    if (end == std::string::npos) end = svg.size();
    const std::string line = svg.substr(pos, end - pos);
    pos = end + 1;
    for (const char* tag : {"<line", "<path", "<circle", "<ellipse", "<polygon", "<text", "<g t"}) {
      if (line.rfind(tag, 0) == 0) out.push_back(line);
    }
  }
  return out;
}

std::string Attribute(const std::string& svg, const std::string& name) {
  const std::size_t at = svg.find(' ' + name + "=\"");
  if (at == std::string::npos) return "(none)";
  const std::size_t start = at + name.size() + 3;
  return svg.substr(start, svg.find('"', start) - start);
}

struct KindCase {
  const char* what;
  std::initializer_list<std::u16string_view> lines;
  std::vector<std::string> expected;  // substrings of the one element drawn
};

TEST(SvgView, EachKindDrawsItsElementInItsColour) {
  const KindCase cases[] = {
      {"line, y negated",
       {u"lc3", u"0 0 10 5"},
       {"<line x1=\"0\" y1=\"0\" x2=\"10\" y2=\"-5\" stroke=\"#00c000\""}},
      {"circle", {u"lc6", u"ci 1 2 3"}, {"<circle cx=\"1\" cy=\"-2\" r=\"3\" stroke=\"#0000ff\""}},
      {"quarter arc, counter-clockwise",
       {u"ci 0 0 10 0 90 1 0"},
       {"<path d=\"M10 0A10 10 0 0 0 0 -10\"", "stroke=\"#00c0c0\""}},
      {"flat tilted arc", {u"ci 0 0 10 0 90 0.5 90"}, {"<path d=\"M0 -10A10 5 -90 0 0 -5 0\""}},
      {"arc over the zero angle, large",
       {u"ci 0 0 10 270 180 1 0"},
       {"<path d=\"M0 10A10 10 0 1 0 -10 0\""}},
      {"mirrored arc turns the other way",
       {u"ci 0 0 10 0 90 -1 0"},
       {"<path d=\"M10 0A10 10 0 0 1 0 10\""}},
      {"whole tilted ellipse",
       {u"ci 0 0 10 0 360 0.5 30"},
       {"<ellipse cx=\"0\" cy=\"0\" rx=\"10\" ry=\"5\" transform=\"rotate(-30 0 0)\""}},
      {"text at its place and direction, type size and colour",
       {u"cn3", u"ch 1 2 0 10 \"abc"},
       {"<text transform=\"translate(1 -2) rotate(-90)\" font-size=\"3\" fill=\"#000000\">abc"}},
      {"text size on the paper times its layer group's scale",
       {u"hs 1 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1", u"lg1", u"cn0 4 2 0.5 2", u"ch 0 0 1 0 \"ab"},
       {"scale(2 1)", "font-size=\"100\"", "letter-spacing=\"12.5\""}},
      {"free-size text stretched to its width",
       {u"cn0 4 2 0 5", u"ch 0 0 1 0 \"ab"},
       {"scale(2 1)", "font-size=\"2\"", "fill=\"#c000c0\""}},
      {"vertical text",
       {u"cv 0 0 1 0 \"縦書き"},
       {"writing-mode=\"vertical-rl\"", ">縦書き</text>"}},
      {"XML specials escaped",
       {u"ch 0 0 1 0 \"a<b&c\"'>"},
       {">a&lt;b&amp;c&quot;&apos;&gt;</text>"}},
      {"image-insertion text as a labelled frame",
       {u"ch 5 5 1 0 \"^@BMpic.bmp,100,50,0,0,1,30"},
       {"<g transform=\"translate(5 -5) rotate(-30)\"><rect x=\"0\" y=\"-50\" width=\"100\" "
        "height=\"50\"",
        ">pic.bmp</text></g>"}},
      {"image text without a size draws as text",
       {u"ch 0 0 1 0 \"^@BMonly.bmp"},
       {"<text", ">^@BMonly.bmp</text>"}},
      {"point in the point colour",
       {u"lc3", u"pn5", u"pt 1 1"},
       {"<circle cx=\"1\" cy=\"-1\"", "fill=\"#c000c0\""}},
      {"mark turned and filled",
       {u"pn6", u"pt 1 1 1 45 -3"},
       {"<path d=\"M", "transform=\"translate(1 -1) rotate(-45)\"", "fill=\"#0000ff\""}},
      // The host's yellow #c0c000 is darkened to read on white.
      {"two-point solid as a thick stroke", {u"lc4", u"sl 0 0 5 5"}, {"<line", "#797900"}},
      {"three-point solid in its own colour",
       {u"lc10 255", u"sl 0 0 1 0 1 1"},
       {"<polygon points=\"0,0 1,0 1,-1\" fill=\"#ff0000\""}},
      {"four-point solid in the host colour",
       {u"lc4", u"sl 0 0 1 0 1 1 0 1"},
       {"<polygon points=\"0,0 1,0 1,-1 0,-1\" fill=\"#797900\""}},
      {"whole circular solid",
       {u"lc10 65280", u"sc 0 0 5 1 0 0 6.2832 0"},
       {"<circle cx=\"0\" cy=\"0\" r=\"5\" fill=\"#00b600\""}},
      {"sector solid closes at the centre",
       {u"sc 0 0 10 1 0 0 1.5707963267948966 0"},
       {"<path d=\"M10 0A10 10 0 0 0 0 -10L0 0Z\""}},
      {"segment solid closes by the chord",
       {u"se 0 0 10 1 0 0 1.5707963267948966 100"},
       {"<path d=\"M10 0A10 10 0 0 0 0 -10Z\""}},
      {"ring solid cuts out its inside",
       {u"so 0 0 10 1 0 0 6.2832 4"},
       {"fill-rule=\"evenodd\"", "M4 0A4 4"}},
      {"ring sector",
       {u"sg 0 0 10 1 0 0 1.5707963267948966 4"},
       {"<path d=\"M10 0A10 10 0 0 0 0 -10L0 -4A4 4 0 0 1 4 0Z\""}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> drawn = Drawn(Svg(c.lines));
    ASSERT_EQ(drawn.size(), 1u);
    for (const std::string& e : c.expected)
      EXPECT_NE(drawn[0].find(e), std::string::npos) << drawn[0];
  }
}

TEST(SvgView, DimensionDrawsItsLineAndTextOrItsLength) {
  const std::vector<std::string> given = Drawn(Svg({u"msg", u"0 0 30 0", u"cs 0 1 1 0 \"12"}));
  ASSERT_EQ(given.size(), 2u);
  EXPECT_EQ(given[0].rfind("<line x1=\"0\" y1=\"0\" x2=\"30\"", 0), 0u) << given[0];
  EXPECT_NE(given[1].find(">12</text>"), std::string::npos) << given[1];
  const std::vector<std::string> measured = Drawn(Svg({u"msg", u"0 0 3 4", u"cs 0 0 1 0 \" "}));
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_NE(measured[1].find(">5</text>"), std::string::npos) << measured[1];
}

TEST(SvgView, LineTypesAndWidthsScaleWithThePicture) {
  // 800 pixels over 104 units (100 and a margin of 2 on each side): one pixel is 0.13 units.
  const std::string svg = Svg({u"lt2", u"lw3", u"0 0 100 0"});
  EXPECT_EQ(Attribute(svg, "stroke-width"), "0.39");
  EXPECT_EQ(Attribute(svg, "stroke-dasharray"), "3.12 1.56");
  EXPECT_EQ(Attribute(Svg({u"lt1", u"0 0 100 0"}), "stroke-dasharray"), "(none)");
}

TEST(SvgView, PolylineIsOnePath) {
  const std::vector<std::string> drawn =
      Drawn(Svg({u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 1", u"#", u"5 5 6 6"}));
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].rfind("<path d=\"M0 0L1 0L1 -1L0 -1\"", 0), 0u) << drawn[0];
  EXPECT_EQ(drawn[1].rfind("<line", 0), 0u) << drawn[1];
}

TEST(SvgView, WhatTheHostWouldNotDrawDrawsNothingAndTheRestIsDrawn) {
  const std::initializer_list<std::u16string_view> nothing[] = {
      {u"0 0 0 0"},                             // coinciding end points
      {u"ci 0 0 0"},                            // no radius
      {u"ci 0 0 -5"},                           // negative radius
      {u"ci 0 0 5 0 90 0 0"},                   // no flatness
      {u"ch 0 0 0 0 \"abc"},                    // no direction
      {u"ch 0 0 1 0 \"　 "},                    // blanks only
      {u"cn0 0 0 0 2", u"ch 0 0 1 0 \"a"},      // no height
      {u"ch 0 0 1 0 \"^@BMpic.bmp,0,50"},       // picture without width
      {u"sl 0 0 1 0 0 0"},                      // three corners, two of them one
      {u"sc 0 0 5 1 0 0 6.3 7"},                // unknown solid code
      {u"se 0 0 5 1 0 0 6.3 5"},                // a code the segment solid does not take
      {u"so 0 0 5 1 0 0 6.3 5"},                // inner radius as large as the outer one
      {u"sg 0 0 5 1 0 0 6.3 0"},                // no inner radius
      {u"msg", u"1 1 1 1", u"cs 0 0 1 0 \"x"},  // dimension of no length
      {u"BL 0 0 block"},                        // block insertion
      {u"xyz 1 2"},                             // unknown record
  };
  for (const auto& lines : nothing) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(*lines.begin())));
    TJGdata g;
    for (std::u16string_view l : lines) g.ParseLine(l);
    g.ParseLine(u"#");
    g.ParseLine(u"10 10 20 20");
    const std::vector<std::string> drawn = Drawn(view::DrawingToSvg(g, {}));
    ASSERT_EQ(drawn.size(), 1u) << drawn.front();
    EXPECT_EQ(drawn[0].rfind("<line x1=\"10\" y1=\"-10\"", 0), 0u);
  }
}

TEST(SvgView, BrokenOrderEntriesAndStrangeLayersAreSkipped) {
  TJGdata g;
  g.ParseLine(u"0 0 1 1");
  g.EntNo.push_back({3, 99});  // an arc that does not exist
  g.EntNo.push_back({42, 0});  // no such kind
  g.EntN += 2;
  g.A_LGrp(20);
  g.A_Line(5, 5, 6, 6);
  const std::vector<std::string> drawn = Drawn(view::DrawingToSvg(g, {}));
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].rfind("<line x1=\"0\"", 0), 0u) << drawn[0];
}

TEST(SvgView, OneGroupPerLayerGroupAndLayerNamedByItsTitle) {
  const std::string svg = Svg({u"lg1", u"lgn平面", u"ly2", u"lyn\"壁 <1>", u"0 0 1 1", u"ly0",
                               u"2 2 3 3", u"lg0", u"ly5", u"4 4 5 5"});
  const std::size_t g0 = svg.find(
      "<g id=\"lg0\">\n<title>layer group 0</title>\n"
      "<g id=\"lg0-ly5\">\n<title>layer 5</title>\n<line x1=\"4\"");
  const std::size_t g1 = svg.find(
      "<g id=\"lg1\">\n<title>平面</title>\n<g id=\"lg1-ly0\">\n"
      "<title>layer 0</title>\n<line x1=\"2\"");
  const std::size_t l2 =
      svg.find("<g id=\"lg1-ly2\">\n<title>壁 &lt;1&gt;</title>\n<line x1=\"0\"");
  ASSERT_NE(g0, std::string::npos) << svg;
  ASSERT_NE(g1, std::string::npos) << svg;
  ASSERT_NE(l2, std::string::npos) << svg;
  EXPECT_LT(g0, g1);
  EXPECT_LT(g1, l2);
}

TEST(SvgView, ViewBoxIsTheExtentWithYUp) {
  const std::string svg = Svg({u"0 0 10 20"});
  EXPECT_EQ(Attribute(svg, "viewBox"), "-0.4 -20.4 10.8 20.8");
  EXPECT_EQ(Attribute(svg, "width"), "415");
  EXPECT_EQ(Attribute(svg, "height"), "800");
  // Around the origin: a square that holds every turn of the drawing.
  const std::string turned = Svg({u"0 0 30 40"}, true);
  EXPECT_EQ(Attribute(turned, "viewBox"), "-51 -51 102 102");
  EXPECT_EQ(Attribute(Svg({u"0 0 -40 30"}, true), "viewBox"), "-51 -51 102 102");
  // An empty drawing shows its paper.
  EXPECT_EQ(Attribute(Svg({u"hzs 400 300"}), "viewBox"), "-208 -158 416 316");
}

TEST(SvgView, FixedViewAndSharedViewAndOriginMark) {
  TJGdata g;
  g.ParseLine(u"10 10 20 30");
  view::SvgOptions o;
  // A fixed view shows exactly its rectangle, whatever the drawing holds.
  o.view = view::Box{-5, -10, 45, 90};
  EXPECT_EQ(Attribute(view::DrawingToSvg(g, o), "viewBox"), "-5 -90 50 100");
  // The view holding another drawing too: the union of both extents with the margin.
  o.view.reset();
  o.alsoShow = view::Box{-30, 0, 0, 10};
  EXPECT_EQ(Attribute(view::DrawingToSvg(g, o), "viewBox"), "-31 -31 52 32");
  TJGdata other;
  other.ParseLine(u"-30 0 0 10");
  o.alsoShow = view::DrawingExtent(g);
  EXPECT_EQ(Attribute(view::DrawingToSvg(other, o), "viewBox"), "-31 -31 52 32");
  EXPECT_FALSE(view::DrawingExtent(TJGdata()).has_value());
  // The origin mark: last, over the drawing, centred on (0, 0), its size fixed in pixels (800
  // pixels over 52 units: 7 pixels are 0.455 units).
  o.originMark = true;
  const std::string svg = view::DrawingToSvg(other, o);
  const std::size_t mark = svg.find("<g id=\"origin\">");
  ASSERT_NE(mark, std::string::npos) << svg;
  EXPECT_GT(mark, svg.find("<line"));
  EXPECT_NE(svg.find("M-0.455 0A0.455 0.455 0 1 0 0.455 0", mark), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke=\"#e00000\"", mark), std::string::npos);
  EXPECT_EQ(view::DrawingToSvg(other, {}).find("origin"), std::string::npos);
}

TEST(SvgView, HostColours) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {1, 12632064}, {2, 0},  {9, 16744703}, {102, 255}, {116, 8421504},
      {0, 0},        {10, 0}, {117, 0},      {-1, 0},
  };
  for (auto [col, rgb] : cases) EXPECT_EQ(view::HostColourRGB(col), rgb) << col;
  EXPECT_EQ(view::HexColour(8388863), "#ff0080");
}

TEST(SvgView, LightColoursAreDarkenedOnWhite) {
  // Packed red + green * 256 + blue * 65536, and the colour drawn.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0x00c0c0, "#797900"},  // the host's yellow #c0c000: too light, darkened with its hue
      {0xff80ff, "#974c97"},  // light pink, likewise
      {0xffffff, "#6b6b6b"},  // white would not show on white: grey
      {0xc0c000, "#00c0c0"},  // the host's cyan reads on white: kept
      {0x00c000, "#00c000"},  // green kept
      {0x000000, "#000000"},
  };
  for (auto [packed, drawn] : cases) {
    EXPECT_EQ(view::HexColour(view::ReadableOnWhite(packed)), drawn) << view::HexColour(packed);
  }
}

TEST(SvgView, NumbersAndTextsAreWrittenPlainly) {
  std::string s;
  for (double v : {0.0, -0.0, -0.00001, 1.5, 2.25, 1e300 * 1e300}) {
    view::AppendNumber(s, v, 3);
    s += ' ';
  }
  EXPECT_EQ(s, "0 0 0 1.5 2.25 0 ");
  std::string t;
  view::AppendEscaped(t, u"a\x01\tb\xFFFE\xD800");
  EXPECT_EQ(t, "a\tb\xEF\xBF\xBD");
}

}  // namespace
