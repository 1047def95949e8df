// FieldPng: Qt's PNG writer over the field's pixels, without a copy of them.
#include "picture/field_png.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <stdexcept>

#include "common/file_bytes.h"

namespace quondel {

// Encodes the field's pixels as PNG in memory. FieldPng limits the size to the image and passes
// the full row length as stride, so a narrower picture still finds each row's start;
// SaveFieldPicture encodes before it touches the file.
std::vector<std::uint8_t> FieldPng(const FieldImage& field, int width, int height) {
  return PixelsPng(field.data(), std::clamp(width, 0, field.width()), std::clamp(height, 0, field.height()),
                   field.width());
}

std::vector<std::uint8_t> PixelsPng(const std::uint32_t* rows, int width, int height, int stride) {
  // QImage only refers to these words, so they must outlive it; its stride is in bytes, four per
  // word.
  const QImage pixels(reinterpret_cast<const uchar*>(rows), width, height, stride * 4, QImage::Format_RGB32);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!pixels.save(&buffer, "PNG")) throw std::runtime_error("The picture could not be encoded as PNG");
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

void SaveFieldPicture(const FieldImage& field, int width, int height, const std::string& path) {
  ReplaceFileBytes(path, FieldPng(field, width, height));
}

}  // namespace quondel
