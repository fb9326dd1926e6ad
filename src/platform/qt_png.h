// Writing pictures as PNG files quickly: --render's picture is written once per run, and
// the general-purpose writer's filter search costs more than laying out a whole book.
#pragma once

#include <QImage>

#include <string>

namespace lectorn {

// Writes image as 8-bit RGB (alpha dropped) with no row filter and fast deflate: text
// pages compress well that way. False when the file cannot be written.
bool SavePng(const QImage& image, const std::string& path);

} // namespace lectorn
