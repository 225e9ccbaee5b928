// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

/// 思い出: the endings the player has reached, each with its name and when,
/// oldest first, as the endings-seen file holds them. Opened from the title
/// screen's settings menu, over it; a file that could not be read is said in
/// the window, which then lists what could be.
class EndingsSeenWindow : public QDialog
{
    Q_OBJECT

public:
    explicit EndingsSeenWindow(QWidget *titleScreen);

    QListWidget *list() const { return m_list; }
    /// What is wrong with the file, empty when nothing is (hidden then).
    QLabel *problem() const { return m_problem; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_list = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_close = nullptr;
};
