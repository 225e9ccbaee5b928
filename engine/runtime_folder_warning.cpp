// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/runtime_folder_warning.h"

#include <QString>
#include <QtGlobal>

namespace Module1 {

namespace {

// Filters Qt's log output by message text, dropping one warning and forwarding all else to the
// handler that was installed before.
QtMessageHandler g_qtMessages = nullptr;

void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext &context,
                                 const QString &message)
{
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_qtMessages(type, context, message);
}

} // namespace

void hideRuntimeFolderWarning()
{
    // A second install would return this filter as the previous handler, and it would then call
    // itself without end.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES") && !g_qtMessages)
        g_qtMessages = qInstallMessageHandler(withoutRuntimeFolderWarning);
}

} // namespace Module1
