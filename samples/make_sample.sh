#!/bin/sh
# Writes the bundled sample drawing: the exchange file the CAD writes before it starts the tool,
# for a small one-storey house drawn at 1/100, in millimetres, encoded in CP932 with CR LF ends.
#
# Layer group 0 (1階平面図) holds the plan: grid lines, walls with their openings (windows, doors
# with their swing arcs, sliding doors), columns as four-point solids (the central one stands on
# the origin, the point the tool turns about), the kitchen counter as a polyline, trees as round
# solids, dimensions with their texts (one left empty: the CAD then shows the measured length),
# room names and notes in Japanese, a vertical text, points, a mark and a block insertion. Layer
# group 1 (図枠) holds the title block, a north arrow and one image-insertion text (a photograph).
# Texts' sizes are paper millimetres (the text types of "hcw" and "hch").
#
# The same script always gives the same bytes.
# Usage: samples/make_sample.sh [OUTPUT]   (default samples/drawing.txt beside this script)
set -eu
out=${1:-"$(dirname "$0")/drawing.txt"}
LC_ALL=C awk '
function line(x1, y1, x2, y2) { printf "%s %s %s %s\n", x1, y1, x2, y2 }
function rect(x1, y1, x2, y2) {
  line(x1, y1, x2, y1); line(x2, y1, x2, y2); line(x2, y2, x1, y2); line(x1, y2, x1, y1)
}
# A text of the current type: start point, direction (the length it takes, along the text), text.
function text(kind, x, y, dx, dy, s) { printf "%s %s %s %s %s \"%s\n", kind, x, y, dx, dy, s }
# One face of a wall: the segment from a to b at c, horizontal (h) or vertical, with the openings
# on that wall line left out.
function face(h, c, a, b, centre,   i, n, cut, from, lo, hi) {
  n = 0
  for (i = 1; i <= nopen; ++i) {
    if (oh[i] != h || oc[i] != centre || ob[i] <= a || oa[i] >= b) continue
    cut[++n] = i
  }
  # The openings of one wall never overlap; sort them along it.
  for (i = 1; i <= n; ++i)
    for (j = i + 1; j <= n; ++j)
      if (oa[cut[j]] < oa[cut[i]]) { t = cut[i]; cut[i] = cut[j]; cut[j] = t }
  from = a
  for (i = 1; i <= n; ++i) {
    lo = oa[cut[i]]; hi = ob[cut[i]]
    if (lo > from) seg(h, c, from, lo)
    from = hi
  }
  if (b > from) seg(h, c, from, b)
}
function seg(h, c, a, b) { if (h) line(a, c, b, c); else line(c, a, c, b) }
# A room: the inner faces of its walls, 60 inside the wall centre lines x1..x2, y1..y2.
function room(x1, y1, x2, y2) {
  face(1, y1 + 60, x1 + 60, x2 - 60, y1)
  face(0, x2 - 60, y1 + 60, y2 - 60, x2)
  face(1, y2 - 60, x1 + 60, x2 - 60, y2)
  face(0, x1 + 60, y1 + 60, y2 - 60, x1)
}
function opening(h, c, a, b, kind) { ++nopen; oh[nopen] = h; oc[nopen] = c; oa[nopen] = a; ob[nopen] = b; ok[nopen] = kind }
# Across the wall at the ends of an opening, and what fills it.
function fill(i,   h, c, a, b, m) {
  h = oh[i]; c = oc[i]; a = oa[i]; b = ob[i]
  if (h) { line(a, c - 60, a, c + 60); line(b, c - 60, b, c + 60) }
  else   { line(c - 60, a, c + 60, a); line(c - 60, b, c + 60, b) }
  if (ok[i] == "window") {
    # Two sashes, each over half the opening and a little more.
    m = (a + b) / 2
    if (h) { line(a, c - 15, m + 40, c - 15); line(m - 40, c + 15, b, c + 15) }
    else   { line(c - 15, a, c - 15, m + 40); line(c + 15, m - 40, c + 15, b) }
  } else if (ok[i] == "sliding") {
    m = (a + b) / 2
    if (h) { line(a, c - 20, m + 30, c - 20); line(m - 30, c + 20, b, c + 20) }
    else   { line(c - 20, a, c - 20, m + 30); line(c + 20, m - 30, c + 20, b) }
  }
}
# A hinged door: the leaf standing open from the hinge, and the arc its edge sweeps.
function door(hx, hy, r, closed, open) {
  line(hx, hy, hx + r * cosd(open), hy + r * sind(open))
  printf "ci %s %s %s %s %s 1 0\n", hx, hy, r, closed < open ? closed : open, closed < open ? open : closed
}
function cosd(a) { return a == 0 ? 1 : a == 90 ? 0 : a == 180 ? -1 : 0 }
function sind(a) { return a == 90 ? 1 : a == 270 ? -1 : 0 }
function column(x, y) { printf "sl %s %s %s %s %s %s %s %s\n", x - 60, y - 60, x + 60, y - 60, x + 60, y + 60, x - 60, y + 60 }
# A horizontal dimension from x1 to x2, its line at y, extension lines from the wall at y0.
function hdim(x1, x2, y, y0, s) {
  line(x1, y0, x1, y - 150); line(x2, y0, x2, y - 150)
  print "msg"; line(x1, y, x2, y)
  text("cs", (x1 + x2) / 2 - 250, y + 80, 500, 0, s); print "#"
}
function vdim(y1, y2, x, x0, s) {
  line(x0, y1, x - 150, y1); line(x0, y2, x - 150, y2)
  print "msg"; line(x, y1, x, y2)
  text("cs", x - 80, (y1 + y2) / 2 - 250, 0, 500, s); print "#"
}
BEGIN {
  print "file=C:\\図面\\サンプル住宅 平面図.jww"
  print "hk 0"
  print "hs 100 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1"
  print "hzs 420 297"
  print "hcw 2 2.5 3 3.5 4 5 6 7 8 10"
  print "hch 2 2.5 3 3.5 4 5 6 7 8 10"
  print "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1"
  print "hcc 2 2 2 2 2 2 2 2 2 2"
  print "hn -6000 -5000 8000 6500"
  print "hp1ln 0 0"

  # Openings: wall line (h: horizontal at y = c; v: vertical at x = c), from a to b along it.
  opening(1, -2730, -3185, -1365, "window")   # 居間, south
  opening(0, -3640, -1365, -455, "window")    # 居間, west
  opening(1, -2730, 2275, 4095, "window")     # 和室, south
  opening(0, 5460, -2275, -455, "window")     # 和室, east
  opening(1, 4550, -3185, -1365, "window")    # 寝室, north
  opening(0, -3640, 2730, 3640, "window")     # 寝室, west
  opening(1, 4550, 455, 1365, "window")       # 浴室, north
  opening(0, 5460, 455, 1365, "door")         # 玄関
  opening(1, 1820, -1000, -190, "door")       # 居間 to 寝室
  opening(0, 1820, 455, 1365, "door")         # 居間 to 廊下
  opening(0, 1820, 2000, 2710, "door")        # 廊下 to 洗面所
  opening(1, 2730, 500, 1300, "opening")      # 洗面所 to 浴室
  opening(0, 1820, -2275, -455, "sliding")    # 居間 to 和室
  opening(0, 3640, 2275, 3185, "sliding")     # 収納
  opening(0, 3640, 200, 1620, "opening")      # 玄関 to 廊下

  print "lg0"
  print "lgn1階平面図"
  # Grid lines through the wall centres, dash-dotted.
  print "ly0"; print "lyn\"通り芯"
  print "lc1"; print "lt5"; print "lw1"
  split("-3640 0 1820 3640 5460", gx, " "); split("-2730 0 1820 4550", gy, " ")
  for (i = 1; i <= 5; ++i) line(gx[i], -3300, gx[i], 5100)
  for (i = 1; i <= 4; ++i) line(-4200, gy[i], 6000, gy[i])

  print "ly1"; print "lyn\"壁"
  print "lc2"; print "lt1"; print "lw2"
  # The outer face of the outer walls, then the inner faces room by room.
  face(1, -2790, -3700, 5520, -2730); face(0, 5520, -2790, 4610, 5460)
  face(1, 4610, -3700, 5520, 4550);  face(0, -3700, -2790, 4610, -3640)
  room(-3640, -2730, 1820, 1820)   # 居間・食堂
  room(1820, -2730, 5460, 0)       # 和室
  room(-3640, 1820, 0, 4550)       # 寝室
  room(0, 1820, 1820, 2730)        # 洗面所
  room(0, 2730, 1820, 4550)        # 浴室
  room(1820, 0, 3640, 4550)        # 廊下
  room(3640, 0, 5460, 1820)        # 玄関
  room(3640, 1820, 5460, 4550)     # 収納

  print "ly2"; print "lyn\"建具"
  print "lc3"; print "lw1"
  for (i = 1; i <= nopen; ++i) fill(i)
  door(5520, 455, 910, 90, 0)      # 玄関: opens outwards
  door(-190, 1880, 810, 180, 90)   # 寝室
  door(1760, 455, 910, 90, 180)    # 居間
  door(1760, 2000, 710, 90, 180)   # 洗面所

  print "ly3"; print "lyn\"柱"
  printf "lc10 %d\n", 64 + 64 * 256 + 64 * 65536
  column(-3640, -2730); column(1820, -2730); column(5460, -2730); column(5460, 0)
  column(-3640, 1820); column(1820, 1820); column(-3640, 4550); column(0, 4550)
  column(1820, 4550); column(3640, 4550); column(5460, 4550); column(3640, 0)
  column(0, 0)   # 大黒柱, on the origin

  print "ly4"; print "lyn\"設備"
  print "lc6"; print "lw1"
  # The kitchen counter as one polyline, the sink as a circle, the bath as a rectangle.
  print "pl"
  line(-3580, 1160, -1200, 1160); line(-1200, 1160, -1200, 1760)
  line(-1200, 1760, -3580, 1760); print "#"
  print "ci -1800 1460 180"
  rect(300, 3000, 1500, 3900)
  print "ci 1400 2400 200 0 360 0.7 0"   # washbasin, an ellipse

  print "ly5"; print "lyn\"外構"
  print "lc3"
  print "sc 6400 -1200 450 1 0 0 6.2832 0"   # trees: whole round solids
  print "sc 6400 3600 350 1 0 0 6.2832 0"
  print "lc7"; print "lt2"
  line(-4600, -4600, 7600, -4600)             # site boundary, south
  print "lt1"
  print "pn6"
  print "pt 6100 900"                          # the porch step: two points
  print "pt 6100 100"

  print "ly6"; print "lyn\"寸法"
  print "lc6"; print "lw1"; print "cn2"
  hdim(-3640, 1820, -3800, -2790, "5460")
  hdim(1820, 5460, -3800, -2790, "3640")
  hdim(-3640, 5460, -4300, -3800, "")          # the whole width: the CAD shows the length
  vdim(-2730, 1820, -4400, -3700, "4550")
  vdim(1820, 4550, -4400, -3700, "2730")

  print "ly7"; print "lyn\"室名"
  print "lc2"; print "cn5"
  text("ch", -2300, -600, 1700, 0, "居間・食堂")
  text("ch", 2700, -1500, 1300, 0, "和室")
  text("ch", -2400, 3000, 900, 0, "寝室")
  text("ch", 200, 1950, 800, 0, "洗面")
  text("ch", 500, 4050, 800, 0, "浴室")
  text("ch", 4100, 700, 900, 0, "玄関")
  text("ch", 4100, 3000, 900, 0, "収納")
  text("cv", 2730, 3900, 400, 0, "廊下")
  print "cn3"
  text("ch", 2750, -2000, 900, 0, "(6帖)")
  text("ch", -3400, 1250, 1200, 0, "流し台")
  text("ch", 150, -350, 900, 0, "大黒柱")
  print "pn2"
  print "pt 150 -150 1 45 3"                   # a mark beside the central column
  print "BL -2200 -1800 食卓セット"             # furniture, a block of the CAD

  print "lg1"
  print "lgn図枠"
  print "ly0"; print "lyn\"表題欄"
  print "lc2"; print "lw2"
  rect(7000, -4500, 12900, -2300)
  print "lw1"
  line(7000, -3800, 12900, -3800); line(7000, -3050, 12900, -3050); line(8300, -4500, 8300, -2300)
  print "cn3"
  text("ch", 7150, -2800, 1000, 0, "図面名")
  text("ch", 7150, -3550, 700, 0, "縮尺")
  text("ch", 7150, -4300, 1000, 0, "工事名")
  print "cn4"
  text("ch", 8450, -2850, 1800, 0, "1階平面図")
  text("ch", 8450, -3600, 1800, 0, "1/100 (A3)")
  text("ch", 8450, -4350, 3800, 0, "サンプル住宅 新築工事")
  print "cn3"
  text("ch", 7000, -2000, 3600, 0, "注記: 寸法は壁芯、単位は mm")
  print "ly1"; print "lyn\"方位"
  print "lc2"
  print "ci 9000 4300 500"
  line(9000, 3800, 9000, 4900)
  print "sl 9000 4900 8850 4450 9150 4450"     # the arrow head, a three-point solid
  print "cn4"
  text("ch", 8920, 5000, 200, 0, "N")
  print "ly2"; print "lyn\"写真"
  print "lc2"
  text("ch", 7000, 600, 3000, 0, "^@BM外観写真.jpg,3000,2250,0,0,1,0")

  print "lg0"
  print "ly0"
}' | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$out"
