// The floor of a whole run: the least work any rotation of an exchange file must do, with no
// record semantics. Reads the whole file, splits it into lines and blank-separated fields (a field
// starting with a double quote runs to the end of its line), converts every field that is a
// number with std::from_chars, rotates each pair of numbers of a line by 0.5 radians, writes
// every number back with std::to_chars (15 significant digits) and every other field as it was,
// each line ended by CR LF, and writes the file. scripts/bench.sh runs it beside the tool.
//
// Usage: floor IN OUT
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace {

void AppendNumber(std::string& out, double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15).ptr;
  out.append(text, end);
}

bool ReadAll(const char* path, std::string& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: floor IN OUT\n");
    return 2;
  }
  std::string in;
  if (!ReadAll(argv[1], in)) return 1;
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  const double c = std::cos(0.5), s = std::sin(0.5);
  const std::string_view all(in);
  std::size_t i = 0;
  while (i < all.size()) {
    std::size_t e = all.find_first_of("\r\n", i);
    if (e == std::string_view::npos) e = all.size();
    const std::string_view line = all.substr(i, e - i);
    bool first = true, pending = false;
    double x = 0.0;
    for (std::size_t p = 0; p < line.size();) {
      while (p < line.size() && line[p] == ' ') ++p;
      if (p >= line.size()) break;
      std::size_t q = p;
      if (line[p] == '"')
        q = line.size();
      else
        while (q < line.size() && line[q] != ' ') ++q;
      if (!first) out.push_back(' ');
      first = false;
      double v;
      const auto r = std::from_chars(line.data() + p, line.data() + q, v);
      if (r.ec == std::errc() && r.ptr == line.data() + q) {
        if (!pending) {
          x = v;
          pending = true;
        } else {
          AppendNumber(out, c * x - s * v);
          out.push_back(' ');
          AppendNumber(out, s * x + c * v);
          pending = false;
        }
      } else {
        out.append(line.substr(p, q - p));
      }
      p = q;
    }
    if (pending) AppendNumber(out, x);
    out += "\r\n";
    i = e;
    if (i < all.size() && all[i] == '\r') ++i;
    if (i < all.size() && all[i] == '\n') ++i;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
