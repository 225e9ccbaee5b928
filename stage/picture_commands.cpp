#include "stage/picture_commands.h"

namespace Module1 {

qint16 view_On = 0;
qint16 view_Type = 0;

void ShowScene(StageLayers &, const QString &) {}
void ShowCharacter(StageLayers &, qint16, qint16, qint16, qint16 &) {}
void ShowView(StageLayers &, const QString &, qint16) {}
void SetSprites(StageLayers &, const QString &, WorkingValues &) {}

} // namespace Module1
