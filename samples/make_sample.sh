#!/bin/sh
# Writes the bundled sample drawing: an exchange file as the host writes it before starting the
# tool, with a few hundred entities of every kind in four layer groups, Japanese texts and names,
# image-insertion texts, dimensions, blocks and every solid kind, encoded in CP932.
#
# Deterministic: the coordinates come from a fixed-seed Park-Miller generator in exact integer
# arithmetic, so the same script always gives the same bytes.
# Usage: samples/make_sample.sh [OUTPUT [GROUPS [LAYERS]]]
#   OUTPUT defaults to samples/drawing.txt beside this script; GROUPS (1 to 4, default 4) layer
#   groups of LAYERS (default 3) layers each, 30 entities a layer and 4 image texts a group.
set -eu
out=${1:-"$(dirname "$0")/drawing.txt"}
LC_ALL=C awk -v ngroups="${2:-4}" -v nlayers="${3:-3}" '
function rnd(n) { seed = (seed * 16807) % 2147483647; return seed % n }
# A coordinate with three decimals, from -span to span.
function coord(span) { return sprintf("%.3f", (rnd(2 * span * 1000) - span * 1000) / 1000) }
function word() { return words[rnd(nwords) + 1] }
BEGIN {
  seed = 20240601
  nwords = split("平面図 立面図 断面図 詳細図 玄関 居間 台所 浴室 寝室 和室 階段 廊下 " \
                 "収納 ポーチ バルコニー 駐車場 基礎 柱 梁 壁 窓 扉 屋根 庭", words, " ")
  printf "file=C:\\図面\\サンプル 住宅.jww\n"
  printf "hk 0\n"
  printf "hs 100 100 50 50 1 1 1 1 1 1 1 1 1 1 1 1\n"
  printf "hzs 594 420\n"
  printf "hcw 2 2.5 3 3.5 4 5 6 7 8 10\n"
  printf "hch 2 2.5 3 3.5 4 5 6 7 8 10\n"
  printf "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\n"
  printf "hcc 1 2 3 4 5 6 7 8 9 2\n"
  printf "hn -300 -200 300 200\n"
  printf "hp1ln 0 0\n"
  split("0 1 2 A", groups, " ")
  split("平面 立面 設備 注記", gnames, " ")
  for (g = 1; g <= ngroups; ++g) {
    printf "lg%s %d\n", groups[g], g == 4 ? 1 : 2
    printf "lgn%s\n", gnames[g]
    for (l = 0; l < nlayers; ++l) {
      printf "ly%d 2\n", l
      printf "lyn\"%s %d層\n", word(), l + 1
      printf "lc%d\n", 1 + rnd(9)
      printf "lt%d\n", 1 + rnd(9)
      printf "lw%d\n", rnd(3)
      # The walls of one room: a rectangle of four lines.
      x1 = coord(250); y1 = coord(150); x2 = x1 + 20 + rnd(60); y2 = y1 + 15 + rnd(40)
      printf "%s %s %s %s\n%s %s %s %s\n", x1, y1, x2, y1, x2, y1, x2, y2
      printf "%s %s %s %s\n%s %s %s %s\n", x2, y2, x1, y2, x1, y2, x1, y1
      if (rnd(3) == 0) printf "z1\n"
      printf "%s %s %s %s\n", coord(300), coord(200), coord(300), coord(200)
      printf "pl\n"
      x = coord(200); y = coord(150)
      for (k = 0; k < 4; ++k) {
        nx = coord(200); ny = coord(150)
        printf "%s %s %s %s\n", x, y, nx, ny
        x = nx; y = ny
      }
      printf "#\n"
      printf "ci %s %s %d\n", coord(250), coord(150), 1 + rnd(50)
      printf "ci %s %s %d.5\n", coord(250), coord(150), 1 + rnd(50)
      printf "ci %s %s %d %d %d 1 %d\n", coord(250), coord(150), 1 + rnd(40), rnd(180), 180 + rnd(180), rnd(360)
      printf "ci %s %s %d 0 360 0.%d %d.25\n", coord(250), coord(150), 1 + rnd(40), 1 + rnd(9), rnd(360)
      printf "cn%d\n", 1 + rnd(10)
      printf "cc%d\n", rnd(9)
      printf "cn\"$ＭＳ 明朝\n"
      printf "ch %s %s %d 0 \"%s\n", coord(250), coord(150), 10 + rnd(40), word()
      printf "cs %s %s 0 %d \"%s　%sの%s\n", coord(250), coord(150), 5 + rnd(20), word(), word(), word()
      printf "cn0 %d.5 %d 0.5 %d\n", 1 + rnd(5), 1 + rnd(5), 1 + rnd(9)
      printf "cv %s %s 12 5 \"縦書き %s\n", coord(250), coord(150), word()
      printf "pn%d\n", 1 + rnd(9)
      printf "pt %s %s\n", coord(300), coord(200)
      printf "pt %s %s 1 %d %d\n", coord(300), coord(200), rnd(360), rnd(8)
      printf "pt %s %s 2.5 %d.5 -%d\n", coord(300), coord(200), rnd(360), 1 + rnd(6)
      printf "msg\n"
      x = coord(250); y = coord(150)
      printf "%s %s %s %s\n", x, y, x + 10 + rnd(90), y
      printf "cs %s %s %d 0 \"%d\n", x, y + 2, 10, 10 + rnd(900)
      printf "#\n"
      printf "msg\n"
      printf "%s %s %s %s\n", x, y, x, y + 25
      printf "cs %s %s 0 %d \"\n", x - 2, y, 10
      printf "#\n"
      printf "BL %s %s 部品%d\n", coord(250), coord(150), 1 + rnd(20)
      printf "lc10 %d\n", rnd(16777216)
      printf "sl %s %s %s %s\n", coord(100), coord(100), coord(100), coord(100)
      printf "sl %s %s %s %s %s %s\n", coord(100), coord(100), coord(100), coord(100), coord(100), coord(100)
      printf "lc%d\n", 1 + rnd(9)
      printf "sl %s %s %s %s %s %s %s %s\n", coord(100), coord(100), coord(100), coord(100), coord(100), coord(100), coord(100), coord(100)
      printf "sl 1 1 1 1 1 1 %s %s\n", coord(100), coord(100)
      printf "sc %s %s %d 1 %.4f 0 6.2832 %d\n", coord(200), coord(150), 2 + rnd(30), rnd(62832) / 10000, rnd(2) ? 0 : 100
      printf "se %s %s %d 0.5 %.4f 0.5 3.1416 0\n", coord(200), coord(150), 2 + rnd(30), rnd(62832) / 10000
      printf "so %s %s 20 1 %.4f 0 6.2832 %d\n", coord(200), coord(150), rnd(62832) / 10000, 1 + rnd(15)
      printf "sg %s %s 20 1 1.5708 %.4f 1 %d.5\n", coord(200), coord(150), rnd(62832) / 10000, 1 + rnd(15)
    }
    printf "ch %s %s 40 30 \"^@BM写真%d.bmp,100,75,0,0,1,%d\n", coord(200), coord(150), g, rnd(360)
    printf "ch %s %s 40 30 \"^@BM配置図%d.jpg,200,150,10,5,1,%d,%d,%d,%d\n", coord(200), coord(150), g, rnd(360), rnd(3), rnd(4), rnd(4)
    printf "ch %s %s 40 0 \"^@BM外観%d.bmp,64\n", coord(200), coord(150), g
    printf "ch %s %s 40 0 \"^@BMコメントのみ%d.bmp\n", coord(200), coord(150), g
  }
  printf "lg2\n"
  printf "ly1\n"
  printf "bz\n"
}' | iconv -f UTF-8 -t CP932 | sed 's/$/\r/' >"$out"
