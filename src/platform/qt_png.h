// Writing pictures as PNG files quickly: --render's picture is written once per run, and
// the general-purpose writer's filter search costs more than laying out a whole book.
#pragma once

#include <QImage>

#include <string>

namespace lectorn {

// Writes image with 8-bit samples (alpha dropped): palette indices when it has at most 256
// colours, else RGB; no row filter and fast deflate, which suit pages of text. False when
// the file cannot be written.
bool SavePng(const QImage& image, const std::string& path);

} // namespace lectorn
