// The run frame's pieces that a transformation sees: the Escape poll, and the form a tool gets.
#include "frame/Frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Probe.h"
#include "util/MyFunc.h"

namespace {

// A store read from `lines` and prepared as the frame prepares it, with "hd" already written.
void Prepare(TJGdata& g, std::initializer_list<const char16_t*> lines) {
  for (const char16_t* l : lines) g.ParseLine(l);
  g.S_Init();
  g.SendMem(u"hd");
}

TEST(Frame, EscapeAbandonsTheAnswerAsTheReEmissionDoes) {
  const struct {
    const char* name;
    bool down;
    std::vector<std::u16string> answer;
  } rows[] = {
      {"key up: nothing written", false, {u"hd"}},
      {"key down: the closing commands only", true, {u"lg3", u"ly4"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetEscapeProbe([&r] { return r.down; });
    TJGdata g;
    Prepare(g, {u"lg3", u"ly4", u"0 0 10 0"});
    EXPECT_EQ(frame::PollEscape(g), r.down);
    EXPECT_EQ(OutputLines(g), r.answer);
    SetEscapeProbe({});
  }
  // What S_EntAll leaves when the key is held: the same lines.
  SetEscapeProbe([] { return true; });
  TJGdata g;
  Prepare(g, {u"lg3", u"ly4", u"0 0 10 0"});
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  SetEscapeProbe({});
  EXPECT_EQ(OutputLines(g), (std::vector<std::u16string>{u"lg3", u"ly4"}));
}

TEST(Frame, EveryToolGetsTheSameFormUnderItsOwnTitle) {
  const platform::FormLayout a = frame::ToolLayout(u"t418-move - 図面移動");
  const platform::FormLayout b = frame::ToolLayout(u"t418 - 図面回転");
  EXPECT_EQ(a.caption, u"t418-move - 図面移動");
  ASSERT_EQ(a.controls.size(), b.controls.size());
  for (std::size_t i = 0; i < a.controls.size(); ++i) {
    EXPECT_EQ(a.controls[i].name, b.controls[i].name);
    EXPECT_EQ(a.controls[i].caption, b.controls[i].caption);
  }
}

}  // namespace
