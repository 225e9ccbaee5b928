#pragma once

#include "stage/picture.h"

#include <QString>
#include <QtGlobal>

#include <optional>

/// The longest file a picture may be: room for the largest picture the loader
/// takes at 32 bits a pixel, with its palette and headers.
constexpr qint64 MaxPictureFileBytes = 64 * 1024 * 1024;

/// Loads the picture file at `path`, telling its kind from the content, never
/// from a name extension. BMP, GIF (first frame) and JPEG give an opaque bitmap
/// picture; ICO gives an icon picture with every size it holds. A missing file,
/// one that is not a regular file (a FIFO, a device), another kind, or a
/// truncated or damaged one gives nothing.
std::optional<Picture> LoadPicture(const QString &path);
