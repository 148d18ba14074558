// Everything a tool on the run frame uses, in one include: the frame (RunTool, refusals, checked
// arguments), the named answers, the toolkit (walking, transforming, erasing, the extent) and the
// geometry and number helpers.
//
//   #include "frame/Tool.h"
//   void Mirror(TJGdata& g, const frame::Args& args) {
//     const std::size_t axis = frame::ChoiceArgument(args, 0, "AXIS", {u"x", u"y"});
//     jww::Transform(g, PlaneMap::Reflection(axis == 0 ? 0.0 : 90.0));
//     jww::AnswerDrawing(g);
//   }
//   int main(int argc, char** argv) { return frame::RunTool(argc, argv, u"mirror", Mirror); }
#pragma once

#include <string>
#include <vector>

#include "exchange/JwwAnswer.h"
#include "exchange/JwwGaibu.h"
#include "exchange/JwwToolkit.h"
#include "frame/Frame.h"
#include "util/Geometry.h"
#include "util/MyFunc.h"

namespace frame {
// The command-line arguments a transformation gets, after the program name.
using Args = std::vector<std::u16string>;
}  // namespace frame
