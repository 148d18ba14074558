// A deterministic generator of exchange files, for benchmarks, tools and large-input tests.
//
// The drawing has a full header (file name, axis angle, scales, paper, text types, colour values,
// names and states of layer groups and layers) followed by entities of every kind the reader
// stores: lines (loose and in polylines), circles, arcs, texts of all ten kinds, dimensions,
// points, marks, blocks, two-, three- and four-point solids and the four circular solids, with
// attribute, text-type, attribute-bit and indicated-point records between them. Coordinates carry
// up to 15 significant digits, as a rotated drawing has them. The content is ASCII only (no
// byte-order mark), so it reads the same in any ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of an exchange file holding exactly `entityCount` stored entities (what the reader
// appends to the drawing-order list), CR LF after every line. The same arguments always give the
// same bytes, on every platform.
std::string GenerateExchangeFile(std::size_t entityCount, std::uint32_t seed);
