// The rotation run of the main form and the rotation of the stored drawing.
#include <cmath>
#include <vector>

#include "app/Rotation.h"
#include "app/Unit1.h"
#include "exchange/JwwToolkit.h"
#include "platform/system/Process.h"
#include "util/Geometry.h"
#include "util/MyFunc.h"

RotationRequest ReadRotationArguments(const std::vector<std::u16string>& args) {
  RotationRequest r;
  if (!args.empty()) r.angle = TextToFloat(args[0]);
  if (args.size() >= 2 && TextToInt(args[1]) == 1) r.allGroups = true;
  return r;
}

double RotateRadians(double ka, double angle) {
  return TurnRadians(ka, angle);
}

void RotateImageText(std::u16string& st, double angle) {
  // Other texts leave here before the parse and rewrite below, so their characters stay exactly as
  // they were.
  if (!IsImageText(st)) return;
  ImageText image = ReadImageText(st);
  // The sum wraps into 0 <= a < 360: a picture at 350 turned by 20 ends at 10.
  image.angle = TurnDegrees(image.angle, angle);
  st = WriteImageText(image);
}

void RotateDrawing(TJGdata& jg, double angle, bool allGroups) {
  // Must come before the map is built: a NaN or infinite angle has no usable sine or cosine and
  // would spoil the turned coordinates.
  if (!std::isfinite(angle)) angle = 0.0;
  const PlaneMap turn = PlaneMap::Rotation(angle);
  if (allGroups)
    jww::Transform(jg, turn, jww::All{});
  else
    jww::Transform(jg, turn, jww::InLayerGroup{jg.CurLGrp});
}

void TForm1::GaibuSyori() {
  const RotationRequest r = ReadRotationArguments(platform::CommandLineArguments());
  // Turns the store in place, so it has to precede the output below, which is written from the
  // stored entities.
  RotateDrawing(*JG, r.angle, r.allGroups);
  JG->SendMem(u"hd");
  JG->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
}
