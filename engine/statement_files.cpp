// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/statement_files.h"

#include "engine/sound.h"

#include <QDir>

#include <vector>

namespace Module1 {

QList<StatementFile> statementFiles(Command command, const WorkingValues &values,
                                    std::span<const SpriteLoad> loads, FileReach reach)
{
    QList<StatementFile> files;
    const StatementLayout &layout = statementLayout(command);
    switch (command) {
    case Command::Scene:
        // "00" names no scene: the stage keeps what it shows.
        if (!isEmptyPictureName(values.text))
            files.append({layout.fields[0], scenePictureFile(values.text),
                          QT_TRANSLATE_NOOP("Statements", "the scene picture")});
        break;
    case Command::View:
        if (isEmptyPictureName(values.text))
            break;
        files.append({layout.fields[0], viewPictureFile(values.text),
                      QT_TRANSLATE_NOOP("Statements", "the view picture")});
        if (reach == FileReach::Possible || values.number == 1)
            files.append({layout.fields[1], viewMaskFile(values.text),
                          QT_TRANSLATE_NOOP("Statements", "the view mask")});
        break;
    case Command::Sound:
        // An E with no name, or one that leaves snd/, only stops the sound playing.
        if (const std::optional<QString> file = soundFile(values.text))
            files.append({layout.fields[0], QDir::cleanPath(*file),
                          QT_TRANSLATE_NOOP("Statements", "the sound")});
        break;
    case Command::SpriteSet:
        for (const SpriteLoad &load : loads) {
            FieldLayout slot = spriteCharacterField(load.slot);
            slot.width = spriteCharacterField(load.slot).width + spritePoseField(load.slot).width;
            files.append(
                {slot, load.file, QT_TRANSLATE_NOOP("Statements", "the sprite"), load.slot});
        }
        break;
    default:
        break;
    }
    return files;
}

QList<StatementFile> statementFiles(const QString &line, WorkingValues &values, FileReach reach)
{
    const StatementLayout *layout = statementLayoutOf(line);
    if (!layout)
        return {};
    if (layout->command != Command::SpriteSet) {
        decodeFields(*layout, line, values);
        return statementFiles(layout->command, values, {}, reach);
    }
    std::vector<SpriteLoad> loads;
    walkSpriteSet(line, values, [&](const SpriteLoad &load) { loads.push_back(load); });
    return statementFiles(layout->command, values, loads, reach);
}

} // namespace Module1
