#pragma once

#include "stage/picture.h"

#include <QString>

#include <optional>

/// Loads the picture file at `path`, telling its kind from the content, never
/// from a name extension. BMP, GIF (first frame) and JPEG give an opaque bitmap
/// picture; ICO gives an icon picture with every size it holds. A missing file,
/// another kind, or a truncated or damaged one gives nothing.
std::optional<Picture> LoadPicture(const QString &path);
