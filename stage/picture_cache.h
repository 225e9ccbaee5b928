// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "stage/picture.h"

#include <QString>

#include <optional>

/// LoadPicture, remembering what it decoded. A remembered picture is handed out
/// only while its file is the same file, unchanged: same device and inode, same
/// size, same modification and change times. Any difference (a story author saving over a
/// scene, a file replaced by another) reads the file again, so a replaced
/// picture shows at the very next statement that names it. A file that cannot
/// be loaded is never remembered.
std::optional<Picture> LoadPictureCached(const QString &path);

/// The decoded pictures held only by the cache stay below this many bytes; the
/// ones used longest ago go first. A scene and a sprite: what a replay or the
/// next statement shows again soon; a week's scenes kept would cost megabytes.
inline constexpr qsizetype PictureCacheBytes = 1024 * 1024;

/// Sets that bound for the rest of the program (0 or less: PictureCacheBytes
/// again). An author's watch plays the same event again on every save and would
/// otherwise decode every scene of it again each time.
void setPictureCacheBytes(qsizetype bytes);

/// Holds the bound again after the stage has let go of pictures: one a surface
/// held when the next was loaded counted for nothing then, and is only the
/// cache's once the surface has taken the new one. The picture statements call
/// it once their surfaces hold what they loaded.
void trimPictureCache();

/// Forgets every remembered picture.
void clearPictureCache();
